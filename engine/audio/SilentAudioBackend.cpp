/*
 * Simulates playback with a table of start times keyed by voice serial. Play adds an entry, and
 * IsPlaying and GetPosition compare it with the game clock, so voices run out without any
 * per-frame update.
 */
#include "engine/audio/SilentAudioBackend.h"

#include <cmath>

#include "engine/core/Time.h"

namespace Engine {

VoiceHandle SilentAudioBackend::Play(const AudioClipRef& clip, float, bool loop,
                                     VoiceHandle previous) {
    if (!clip) return {};
    // A restart forgets the old voice at once, so its handle stops reporting as playing.
    _voices.erase(previous.Serial);
    // Finished voices are forgotten now and then.
    if (_voices.size() > 64)
        for (auto it = _voices.begin(); it != _voices.end();)
            it = IsPlaying({0, it->first}) ? std::next(it) : _voices.erase(it);
    const VoiceHandle v{0, VoiceHandle::NextSerial()};
    _voices[v.Serial] = {Time::TimeSinceStart(), clip->GetLength(), loop};
    return v;
}

void SilentAudioBackend::Stop(VoiceHandle voice) {
    _voices.erase(voice.Serial);
}

float SilentAudioBackend::GetPosition(VoiceHandle voice) const {
    auto it = _voices.find(voice.Serial);
    if (it == _voices.end()) return 0;
    const double elapsed = Time::TimeSinceStart() - it->second.Start;
    // Game time starts again with each scene: a voice from before has ended.
    if (elapsed < 0) return 0;
    // A looping 2 s clip reads 1 s after 5 s. Zero length is caught first, since fmod by zero
    // gives NaN.
    if (it->second.Loop)
        return it->second.Length > 0 ? float(std::fmod(elapsed, double(it->second.Length))) : 0;
    return elapsed < it->second.Length ? float(elapsed) : 0;
}

bool SilentAudioBackend::IsPlaying(VoiceHandle voice) const {
    auto it = _voices.find(voice.Serial);
    if (it == _voices.end()) return false;
    const double elapsed = Time::TimeSinceStart() - it->second.Start;
    // A looping voice lasts until it is erased or the clock falls behind its start.
    return elapsed >= 0 && (it->second.Loop || elapsed < it->second.Length);
}

}  // namespace Engine
