// SilentAudioBackend: plays nothing, but keeps each voice "playing" for its clip's length in
// game time, so the game behaves the same with and without a sound device (a sound that must
// not restart while it plays still does not).
#pragma once

#include <unordered_map>

#include "engine/audio/AudioBackend.h"

namespace Engine {

class SilentAudioBackend : public AudioBackend {
public:
    const char* GetName() const override { return "silent"; }
    VoiceHandle Play(const AudioClipRef& clip, float volume, bool loop,
                     VoiceHandle previous) override;
    void Stop(VoiceHandle voice) override;
    bool IsPlaying(VoiceHandle voice) const override;
    void SetVolume(VoiceHandle, float) override {}
    float GetPosition(VoiceHandle voice) const override;
    void StopAll() override { _voices.clear(); }

private:
    struct Voice {
        double Start;
        float Length;
        bool Loop;
    };
    std::unordered_map<std::uint64_t, Voice> _voices;
};

}  // namespace Engine
