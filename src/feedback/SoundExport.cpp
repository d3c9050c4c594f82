/*
 * Builds the game scene in memory, collects the sources of its audio manager and writes their
 * clips to disk one by one. The preference store is swapped before the scene is built, because
 * building it reads saved settings. The first failure ends the run; files already written and
 * entries already added to the result stay.
 */
#include "src/feedback/SoundExport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/Scene.h"
#include "engine/platform/PreferenceStore.h"
#include "src/GameBoot.h"
#include "src/feedback/AudioManager.h"

namespace Brawnlane {

using namespace Engine;

bool ExportSounds(const std::string& dir, std::vector<ExportedSound>& out, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = dir + ": cannot create the folder: " + ec.message();
        return false;
    }
    // The player's own record is not needed, and must not be touched, to hear the sounds.
    auto store = PreferenceStore::Open(":memory:", error);
    if (!store) return false;
    PlayerPrefs::SetStore(std::move(store));
    // Must outlive the loop below, which works with plain pointers to the scene's sources.
    Scene scene;
    if (!BuildGameScene(scene, error)) return false;
    const AudioManager* audio = AudioManager::Instance();
    if (!audio) {
        error = std::string(kGameScenePath) + ": the game scene has no AudioManager";
        return false;
    }
    // Joins the run's sounds and the result screens' sounds into one list, so both pass the same
    // checks and naming.
    std::vector<std::pair<const char*, AudioSource*>> sources;
    for (const auto& entry : audio->GetSources())
        sources.push_back(entry);
    for (const auto& entry : audio->GetResultSources())
        sources.push_back(entry);
    for (const auto& [name, source] : sources) {
        if (!source || !source->Clip) {
            error = std::string(kGameScenePath) + ": AudioManager." + name + " has no clip";
            return false;
        }
        const AudioClip& clip = *source->Clip;
        ExportedSound sound;
        sound.Source = name;
        sound.File = (std::filesystem::path(dir) / (std::string(name) + ".wav")).string();
        sound.Seconds = clip.GetLength();
        // Peak is the largest distance from zero on either side: samples 0.5 and -0.8 give 0.8.
        for (float s : clip.GetSamples())
            sound.Peak = std::max(sound.Peak, std::abs(s));
        const std::vector<std::uint8_t> wav = clip.ToWav();
        std::ofstream file(sound.File, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
        // One check covers opening, writing and flushing: a stream that failed earlier stays
        // failed, and the flush brings out errors that buffering would hide.
        if (!file.flush()) {
            error = sound.File + ": cannot be written";
            return false;
        }
        out.push_back(std::move(sound));
    }
    return true;
}

}  // namespace Brawnlane
