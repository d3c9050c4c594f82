#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"

namespace Engine {

struct MixerAudioBackend::ChannelState {
    std::uint64_t Serial = 0;
    AudioClipRef Clip;
    Mix_Chunk* Chunk = nullptr;
    std::atomic<std::uint64_t> Bytes{0};
};

namespace {

constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 256;

// Runs on the audio thread: counts what the channel mixed, touches nothing else.
void CountMixed(int, void*, int len, void* state) {
    static_cast<MixerAudioBackend::ChannelState*>(state)->Bytes += static_cast<std::uint64_t>(len);
}

// Runs on the audio thread after mixing: the loudest 16-bit sample.
void RecordPeak(void* udata, Uint8* stream, int len) {
    auto* peak = static_cast<std::atomic<int>*>(udata);
    const auto* s = reinterpret_cast<const Sint16*>(stream);
    int loudest = 0;
    for (int i = 0; i < len / 2; ++i)
        loudest = std::max(loudest, std::abs(int(s[i])));
    int seen = peak->load();
    while (loudest > seen && !peak->compare_exchange_weak(seen, loudest)) {
    }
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
    Mix_AllocateChannels(kInitialChannels);
    for (int i = 0; i < kInitialChannels; ++i)
        b->_channels.push_back(std::make_unique<ChannelState>());
    if (format == AUDIO_S16SYS) Mix_SetPostMix(RecordPeak, &b->_peak);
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
        _channels.push_back(std::make_unique<ChannelState>());
}

VoiceHandle MixerAudioBackend::Play(const AudioClipRef& clip, float volume, bool loop,
                                    VoiceHandle previous) {
    if (!clip) return {};
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return {};
    const int loops = loop ? -1 : 0;
    int ch = -1;
    if (Owns(previous) && Mix_Playing(previous.Channel) &&
        Mix_GetChunk(previous.Channel) == _channels[std::size_t(previous.Channel)]->Chunk) {
        ch = Mix_PlayChannel(previous.Channel, chunk, loops);
    } else {
        ch = Mix_PlayChannel(-1, chunk, loops);
        if (ch < 0) {
            GrowChannels();
            ch = Mix_PlayChannel(-1, chunk, loops);
        }
    }
    if (ch < 0 || ch >= int(_channels.size())) {
        Log::Warning("sound \"{}\" not played: {}", clip->GetName(), Mix_GetError());
        return {};
    }
    ChannelState& s = *_channels[std::size_t(ch)];
    s.Serial = VoiceHandle::NextSerial();
    s.Clip = clip;
    s.Chunk = chunk;
    s.Bytes = 0;
    // Starting a channel normally drops its effects; unregistering first makes sure the
    // counter never runs twice.
    Mix_UnregisterEffect(ch, CountMixed);
    Mix_RegisterEffect(ch, CountMixed, nullptr, &s);
    Mix_Volume(ch, int(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    return {ch, s.Serial};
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
    return float(_peak.load()) / 32767.0f;
}

void MixerAudioBackend::ResetMixedPeak() {
    _peak = 0;
}

}  // namespace Engine
