// AudioBackend: what plays sound: SDL_mixer on a real (or dummy) device, or a silent stand-in
// that keeps the same timeline when no device opens. Voices are handles to one playing of a
// clip; a handle stays valid until its clip ends, is stopped, or its channel is reused.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"

namespace Engine {

struct VoiceHandle {
    int Channel = -1;
    /// Unique across backends; 0 is no voice.
    std::uint64_t Serial = 0;
    explicit operator bool() const { return Serial != 0; }
    bool operator==(const VoiceHandle&) const = default;

    static std::uint64_t NextSerial() {
        static std::atomic<std::uint64_t> next{1};
        return next++;
    }
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* GetName() const = 0;
    /// Starts `clip` from its beginning at `volume` (0..1) on a free channel. If `previous`
    /// still plays, it is cut: it fades out within a few milliseconds (no click) and its
    /// handle stops playing. No voice on failure.
    virtual VoiceHandle Play(const AudioClipRef& clip, float volume, bool loop,
                             VoiceHandle previous) = 0;
    virtual void Stop(VoiceHandle voice) = 0;
    virtual bool IsPlaying(VoiceHandle voice) const = 0;
    virtual void SetVolume(VoiceHandle voice, float volume) = 0;
    /// Seconds into the clip the voice has played; 0 when it is not playing.
    virtual float GetPosition(VoiceHandle voice) const = 0;
    virtual void StopAll() = 0;
    /// Holds every voice where it is (the time scale stopped the game) or lets them go on.
    /// The silent backend follows game time, which already stands still then.
    virtual void SetPaused(bool /*paused*/) {}
};

}  // namespace Engine
