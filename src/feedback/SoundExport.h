// SoundExport: writes the game's synthesised sounds out as WAV files, so they can be listened
// to and measured with ordinary audio tools (`brawnlane --export-sounds DIR`).
#pragma once

#include <string>
#include <vector>

namespace Brawnlane {

struct ExportedSound {
    /// The audio manager's field the sound plays on ("PickupDiscAudio").
    std::string Source;
    std::string File;
    float Seconds = 0;
    float Peak = 0;
};

/// Builds the game scene on a throw-away save store and writes the clip of each of the audio
/// manager's sources into `dir` (created if missing). False with the reason in `error`: the
/// scene does not build, a source has no clip, or a file cannot be written.
bool ExportSounds(const std::string& dir, std::vector<ExportedSound>& out, std::string& error);

}  // namespace Brawnlane
