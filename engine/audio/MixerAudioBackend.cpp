#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "engine/core/Log.h"

namespace Engine {

struct MixerAudioBackend::ChannelState {
    std::uint64_t Serial = 0;
    AudioClipRef Clip;
    Mix_Chunk* Chunk = nullptr;
    std::atomic<std::uint64_t> Bytes{0};
    /// Frames of the fade-out still to play; -1 while the channel plays normally. Set by the
    /// main thread when a restart cuts the voice, counted down by the audio thread.
    std::atomic<int> FadeLeft{-1};
    int FadeFrames = 1;
    int Channels = 2;
};

struct MixerAudioBackend::MixTap {
    std::atomic<int> Peak{0};
    std::atomic<bool> Capturing{false};
    /// Set while the audio thread is inside the tap, so the main thread can wait it out
    /// before touching the capture buffer.
    std::atomic<bool> Busy{false};
    std::vector<float> Captured;
    std::atomic<std::size_t> Count{0};
    int Channels = 2;

    /// Stops the capture and returns once the audio thread no longer writes to it.
    void Halt() {
        Capturing = false;
        while (Busy.load())
            std::this_thread::yield();
    }
};

namespace {

constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 256;
/// How long a voice cut by a restart takes to fade out: long enough not to click, short
/// enough that a pickup repeated many times a second stays crisp.
constexpr float kRestartFadeSeconds = 0.004f;

// Runs on the audio thread on each channel's 16-bit samples before they are mixed: counts what
// the channel mixed and, once a restart cut its voice, ramps it down to silence.
void ChannelEffect(int, void* stream, int len, void* udata) {
    auto& state = *static_cast<MixerAudioBackend::ChannelState*>(udata);
    state.Bytes += static_cast<std::uint64_t>(len);
    int left = state.FadeLeft.load();
    if (left < 0) return;
    auto* s = static_cast<Sint16*>(stream);
    const int frames = len / int(sizeof(Sint16)) / state.Channels;
    for (int f = 0; f < frames; ++f) {
        const float gain = left > 0 ? float(left) / float(state.FadeFrames) : 0.0f;
        for (int c = 0; c < state.Channels; ++c) {
            Sint16& v = s[f * state.Channels + c];
            v = static_cast<Sint16>(float(v) * gain);
        }
        if (left > 0) --left;
    }
    state.FadeLeft = left;
}

// Runs on the audio thread after mixing: the loudest 16-bit sample, and the first channel's
// samples while a capture runs.
void TapMix(void* udata, Uint8* stream, int len) {
    auto& tap = *static_cast<MixerAudioBackend::MixTap*>(udata);
    const auto* s = reinterpret_cast<const Sint16*>(stream);
    const int n = len / 2;
    int loudest = 0;
    for (int i = 0; i < n; ++i)
        loudest = std::max(loudest, std::abs(int(s[i])));
    int seen = tap.Peak.load();
    while (loudest > seen && !tap.Peak.compare_exchange_weak(seen, loudest)) {
    }
    tap.Busy = true;
    if (tap.Capturing.load()) {
        std::size_t at = tap.Count.load();
        for (int i = 0; i < n && at < tap.Captured.size(); i += tap.Channels)
            tap.Captured[at++] = float(s[i]) / 32767.0f;
        tap.Count = at;
    }
    tap.Busy = false;
}

}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    // Small buffers keep hits and pickups in time with the picture.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = std::string("no audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto b = std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend());
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    b->_frequency = frequency > 0 ? frequency : 44100;
    b->_bytesPerFrame = std::max(1, int(SDL_AUDIO_BITSIZE(format) / 8) * std::max(1, channels));
    b->_deviceChannels = std::max(1, channels);
    b->_sixteenBit = format == AUDIO_S16SYS;
    b->_tap = std::make_unique<MixTap>();
    b->_tap->Channels = b->_deviceChannels;
    Mix_AllocateChannels(kInitialChannels);
    for (int i = 0; i < kInitialChannels; ++i)
        b->_channels.push_back(b->NewChannelState());
    if (b->_sixteenBit) Mix_SetPostMix(TapMix, b->_tap.get());
    Log::Info("audio: {} Hz, {} channel(s), driver {}", b->_frequency, channels,
              SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
    return b;
}

MixerAudioBackend::~MixerAudioBackend() {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (auto& [id, c] : _chunks)
        Mix_FreeChunk(c.Data);
    _chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioBackend::ChunkFor(const AudioClipRef& clip) {
    auto it = _chunks.find(clip->GetId());
    if (it != _chunks.end()) return it->second.Data;
    // Chunks of clips nobody holds, and that no channel plays, go first.
    for (auto c = _chunks.begin(); c != _chunks.end();) {
        const bool inUse = std::any_of(_channels.begin(), _channels.end(),
                                       [&](const auto& s) { return s->Chunk == c->second.Data; });
        if (c->second.Clip.expired() && !inUse) {
            Mix_FreeChunk(c->second.Data);
            c = _chunks.erase(c);
        } else {
            ++c;
        }
    }
    const std::vector<std::uint8_t> wav = clip->ToWav();
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
    if (!chunk) {
        Log::Error("sound \"{}\" cannot be played: {}", clip->GetName(), Mix_GetError());
        return nullptr;
    }
    _chunks[clip->GetId()] = {clip, chunk};
    return chunk;
}

bool MixerAudioBackend::Owns(VoiceHandle v) const {
    return v && v.Channel >= 0 && v.Channel < int(_channels.size()) &&
           _channels[std::size_t(v.Channel)]->Serial == v.Serial;
}

void MixerAudioBackend::GrowChannels() {
    const int n = int(_channels.size());
    if (n >= kMaxChannels) return;
    const int grown = std::min(kMaxChannels, n * 2);
    Mix_AllocateChannels(grown);
    for (int i = n; i < grown; ++i)
        _channels.push_back(NewChannelState());
}

std::unique_ptr<MixerAudioBackend::ChannelState> MixerAudioBackend::NewChannelState() const {
    auto s = std::make_unique<ChannelState>();
    s->Channels = _deviceChannels;
    s->FadeFrames = std::max(1, int(kRestartFadeSeconds * float(_frequency)));
    return s;
}

int MixerAudioBackend::PlayOnFreeChannel(Mix_Chunk* chunk, int loops) {
    int ch = Mix_PlayChannel(-1, chunk, loops);
    if (ch < 0) {
        GrowChannels();
        ch = Mix_PlayChannel(-1, chunk, loops);
    }
    return ch;
}

VoiceHandle MixerAudioBackend::Play(const AudioClipRef& clip, float volume, bool loop,
                                    VoiceHandle previous) {
    if (!clip) return {};
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return {};
    const int loops = loop ? -1 : 0;
    // A restart plays the clip anew on another channel while the cut voice fades out on its
    // own: jumping a channel from the middle of a sound to its start would click.
    const bool restart = IsPlaying(previous);
    const int ch = PlayOnFreeChannel(chunk, loops);
    if (restart) FadeOut(previous.Channel);
    if (ch < 0 || ch >= int(_channels.size())) {
        Log::Warning("sound \"{}\" not played: {}", clip->GetName(), Mix_GetError());
        return {};
    }
    ChannelState& s = *_channels[std::size_t(ch)];
    s.Serial = VoiceHandle::NextSerial();
    s.Clip = clip;
    s.Chunk = chunk;
    s.Bytes = 0;
    s.FadeLeft = -1;
    // Starting a channel normally drops its effects; unregistering first makes sure the
    // effect never runs twice.
    Mix_UnregisterEffect(ch, ChannelEffect);
    Mix_RegisterEffect(ch, ChannelEffect, nullptr, &s);
    Mix_Volume(ch, int(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    return {ch, s.Serial};
}

void MixerAudioBackend::FadeOut(int channel) {
    ChannelState& s = *_channels[std::size_t(channel)];
    s.Serial = 0;
    if (!_sixteenBit) {
        Mix_HaltChannel(channel);
        return;
    }
    s.FadeLeft = s.FadeFrames;
    // Silent after the fade; the channel is freed once the mixer has played it out (a mix
    // buffer or two later).
    Mix_ExpireChannel(channel, int(kRestartFadeSeconds * 1000) + 60);
}

void MixerAudioBackend::Stop(VoiceHandle v) {
    if (!Owns(v)) return;
    if (Mix_GetChunk(v.Channel) == _channels[std::size_t(v.Channel)]->Chunk)
        Mix_HaltChannel(v.Channel);
    _channels[std::size_t(v.Channel)]->Serial = 0;
}

bool MixerAudioBackend::IsPlaying(VoiceHandle v) const {
    // A finished channel still reports its last chunk: playing needs both.
    return Owns(v) && Mix_Playing(v.Channel) &&
           Mix_GetChunk(v.Channel) == _channels[std::size_t(v.Channel)]->Chunk;
}

void MixerAudioBackend::SetVolume(VoiceHandle v, float volume) {
    if (Owns(v)) Mix_Volume(v.Channel, int(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

float MixerAudioBackend::GetPosition(VoiceHandle v) const {
    if (!IsPlaying(v)) return 0;
    const ChannelState& s = *_channels[std::size_t(v.Channel)];
    const double seconds = double(s.Bytes.load()) / _bytesPerFrame / _frequency;
    const double length = s.Clip ? s.Clip->GetLength() : 0;
    return float(length > 0 ? std::fmod(seconds, length) : seconds);
}

void MixerAudioBackend::SetPaused(bool paused) {
    if (paused == _paused) return;
    _paused = paused;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

void MixerAudioBackend::StopAll() {
    Mix_HaltChannel(-1);
    for (auto& s : _channels)
        s->Serial = 0;
}

float MixerAudioBackend::GetMixedPeak() const {
    return float(_tap->Peak.load()) / 32767.0f;
}

void MixerAudioBackend::ResetMixedPeak() {
    _tap->Peak = 0;
}

void MixerAudioBackend::StartCapture(float seconds) {
    _tap->Halt();
    _tap->Captured.assign(std::size_t(std::max(0.0f, seconds) * float(_frequency)), 0.0f);
    _tap->Count = 0;
    _tap->Capturing = _sixteenBit;
}

std::vector<float> MixerAudioBackend::StopCapture() {
    _tap->Halt();
    return {_tap->Captured.begin(), _tap->Captured.begin() + std::ptrdiff_t(_tap->Count.load())};
}

}  // namespace Engine
