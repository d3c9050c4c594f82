// SoundSynth: makes sound effects from a few parameters, the way retro effect generators do:
// each voice is a waveform whose pitch can sweep, jump (arpeggio) and wobble (vibrato), shaped
// by an attack-decay-hold-release envelope, with noise mixed in and an optional low-pass
// filter whose cut-off can sweep; the voices of a clip start at their delays and are mixed.
//
//     { "type": "AudioClip", "Volume": 0.8, "Voices": [
//         { "Wave": "Square", "Frequency": 880, "ArpeggioTime": 0.06, "ArpeggioRatio": 1.5,
//           "Attack": 0.002, "Decay": 0.05, "Sustain": 0.5, "Hold": 0.05, "Release": 0.1 } ] }
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/EnumNames.h"

namespace Engine {

/// Noise is pitched: a new random level at every period of Frequency.
enum class Waveform { Sine, Square, Triangle, Saw, Noise };

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::Waveform, {Engine::Waveform::Sine, "Sine"},
                  {Engine::Waveform::Square, "Square"}, {Engine::Waveform::Triangle, "Triangle"},
                  {Engine::Waveform::Saw, "Saw"}, {Engine::Waveform::Noise, "Noise"});

namespace Engine {

struct SynthVoice {
    Waveform Wave = Waveform::Sine;
    /// Hz at the start.
    float Frequency = 440;
    /// Hz at the end of the voice (an exponential sweep); 0 keeps Frequency.
    float FrequencyEnd = 0;
    /// Seconds before the voice starts.
    float Delay = 0;
    // Envelope, seconds (Sustain is a level 0..1 held for Hold seconds).
    float Attack = 0.005f;
    float Decay = 0.05f;
    float Sustain = 0.6f;
    float Hold = 0.1f;
    float Release = 0.1f;
    float Volume = 0.8f;
    /// Share of white noise mixed into the wave (0..1).
    float Noise = 0;
    /// Share of each period a square wave is high (0.05..0.95).
    float Duty = 0.5f;
    /// Pitch wobble in semitones and wobbles per second.
    float VibratoDepth = 0;
    float VibratoRate = 6;
    /// After ArpeggioTime seconds the pitch is multiplied by ArpeggioRatio (0: no jump).
    float ArpeggioTime = 0;
    float ArpeggioRatio = 1;
    /// Cut-off of a low-pass filter in Hz; 0: none.
    float LowPass = 0;
    /// Cut-off at the end of the voice (an exponential sweep from LowPass, which a whoosh
    /// opens and a thud closes); 0 keeps LowPass.
    float LowPassEnd = 0;

    /// Seconds from the voice's start to the end of its release.
    float Length() const { return Attack + Decay + Hold + Release; }
    /// Empty when usable; otherwise what is wrong, naming the field.
    std::string Validate(int sampleRate) const;
    static void Reflect(TypeBuilder<SynthVoice>& t);
};

struct SynthDesc {
    int SampleRate = 44100;
    /// Scales the mix of the voices.
    float Volume = 1;
    std::vector<SynthVoice> Voices;
    /// Seed of the noise, so a clip always sounds the same.
    int Seed = 1;

    std::string Validate() const;
    static void Reflect(TypeBuilder<SynthDesc>& t);
};

class SoundSynth {
public:
    /// The clip of a description; null (error logged) when the description is invalid.
    static std::shared_ptr<AudioClip> Make(const SynthDesc& desc, std::string name = "synth");
    /// One voice alone, from its start (without its delay).
    static std::vector<float> RenderVoice(const SynthVoice& voice, int sampleRate,
                                          std::uint32_t seed = 1);
    /// Longest clip a description may make, in seconds.
    static constexpr float kMaxLength = 10;
};

}  // namespace Engine
