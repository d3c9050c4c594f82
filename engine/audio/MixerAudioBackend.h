// MixerAudioBackend: sound through SDL2_mixer. Each clip becomes a mixer chunk once (from an
// in-memory WAV, converted to the device's format); each voice plays on a mixer channel. A
// restart starts the chunk on a free channel and fades the cut voice out over a few
// milliseconds, so sounds restarted many times a second do not click. A per-channel effect
// counts the frames mixed, which gives each voice's position, and does that fade; a post-mix
// hook records the loudest sample mixed and can capture the mix (tests check what went out).
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace Engine {

class MixerAudioBackend : public AudioBackend {
public:
    /// Opens the audio device (SDL's audio subsystem and the mixer); null with a reason.
    static std::unique_ptr<MixerAudioBackend> Open(std::string& error);
    ~MixerAudioBackend() override;

    const char* GetName() const override { return "SDL_mixer"; }
    VoiceHandle Play(const AudioClipRef& clip, float volume, bool loop,
                     VoiceHandle previous) override;
    void Stop(VoiceHandle voice) override;
    bool IsPlaying(VoiceHandle voice) const override;
    void SetVolume(VoiceHandle voice, float volume) override;
    float GetPosition(VoiceHandle voice) const override;
    void StopAll() override;
    void SetPaused(bool paused) override;

    /// The largest absolute sample (0..1) mixed to the device since the last reset.
    float GetMixedPeak() const;
    void ResetMixedPeak();
    int GetDeviceFrequency() const { return _frequency; }
    /// Starts recording the first channel of the mix (up to `seconds`, -1..1 samples at the
    /// device frequency); StopCapture returns what was recorded.
    void StartCapture(float seconds);
    std::vector<float> StopCapture();

    struct ChannelState;
    struct MixTap;

private:
    MixerAudioBackend() = default;
    Mix_Chunk* ChunkFor(const AudioClipRef& clip);
    bool Owns(VoiceHandle voice) const;
    void GrowChannels();
    std::unique_ptr<ChannelState> NewChannelState() const;
    int PlayOnFreeChannel(Mix_Chunk* chunk, int loops);
    /// Fades the channel's voice out and lets the channel go; its handle stops playing.
    void FadeOut(int channel);

    std::vector<std::unique_ptr<ChannelState>> _channels;
    struct Chunk {
        std::weak_ptr<const AudioClip> Clip;
        Mix_Chunk* Data = nullptr;
    };
    std::unordered_map<std::uint64_t, Chunk> _chunks;
    int _frequency = 44100;
    int _bytesPerFrame = 4;
    int _deviceChannels = 2;
    bool _sixteenBit = true;
    std::unique_ptr<MixTap> _tap;
    bool _paused = false;
};

}  // namespace Engine
