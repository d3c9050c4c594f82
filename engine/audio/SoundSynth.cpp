/*
 * Turns sound descriptions into clips, from asset text to finished samples. The registered loader
 * reads and validates a SynthDesc and hands it to Make, which renders the voices one by one with
 * RenderVoice, adds each to the mix at its delay and clamps the sum. Within a voice, each sample
 * passes through oscillator, noise blend, optional low-pass and envelope. Random values come only
 * from the description's seed, so the same description gives the same sound again. Validation has
 * to come before rendering, which divides by values such as Frequency without checking them.
 */
#include "engine/audio/SoundSynth.h"

#include <cmath>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {
constexpr double kTwoPi = 6.283185307179586;

// A xorshift generator. State must not be 0: the shifts would leave it at 0 and Next would return
// -1 forever, which is why RenderVoice replaces a zero seed with 1.
struct Rng {
    std::uint32_t State;
    float Next() {  // -1..1
        State ^= State << 13;
        State ^= State >> 17;
        State ^= State << 5;
        return float(State & 0xFFFFFF) / float(0x7FFFFF) - 1.0f;
    }
};
}  // namespace

void SynthVoice::Reflect(TypeBuilder<SynthVoice>& t) {
    t.Field("Wave", &SynthVoice::Wave)
        .Field("Frequency", &SynthVoice::Frequency)
        .Field("FrequencyEnd", &SynthVoice::FrequencyEnd)
        .Field("Delay", &SynthVoice::Delay)
        .Field("Attack", &SynthVoice::Attack)
        .Field("Decay", &SynthVoice::Decay)
        .Field("Sustain", &SynthVoice::Sustain)
        .Field("Hold", &SynthVoice::Hold)
        .Field("Release", &SynthVoice::Release)
        .Field("Volume", &SynthVoice::Volume)
        .Field("Noise", &SynthVoice::Noise)
        .Field("Duty", &SynthVoice::Duty)
        .Field("VibratoDepth", &SynthVoice::VibratoDepth)
        .Field("VibratoRate", &SynthVoice::VibratoRate)
        .Field("ArpeggioTime", &SynthVoice::ArpeggioTime)
        .Field("ArpeggioRatio", &SynthVoice::ArpeggioRatio)
        .Field("LowPass", &SynthVoice::LowPass)
        .Field("LowPassEnd", &SynthVoice::LowPassEnd);
}

void SynthDesc::Reflect(TypeBuilder<SynthDesc>& t) {
    t.Field("SampleRate", &SynthDesc::SampleRate)
        .Field("Volume", &SynthDesc::Volume)
        .Field("Voices", &SynthDesc::Voices)
        .Field("Seed", &SynthDesc::Seed);
}

std::string SynthVoice::Validate(int rate) const {
    const float nyquist = float(rate) / 2;
    // The conditions here are written as a negated "in range" test so that NaN, which fails every
    // comparison, is refused too. At 44100 Hz the upper bound is 22050.
    if (!(Frequency > 0 && Frequency < nyquist))
        return "Frequency must lie between 0 and " + std::to_string(int(nyquist)) + " Hz";
    if (FrequencyEnd != 0 && !(FrequencyEnd > 0 && FrequencyEnd < nyquist))
        return "FrequencyEnd must be 0 or lie between 0 and " + std::to_string(int(nyquist)) +
               " Hz";
    using Check = std::pair<const char*, float>;
    const Check nonNegative[] = {{"Delay", Delay},
                                 {"Attack", Attack},
                                 {"Decay", Decay},
                                 {"Hold", Hold},
                                 {"Release", Release},
                                 {"VibratoRate", VibratoRate},
                                 {"ArpeggioTime", ArpeggioTime},
                                 {"LowPass", LowPass},
                                 {"LowPassEnd", LowPassEnd}};
    for (const auto& [name, v] : nonNegative)
        if (!(v >= 0)) return std::string(name) + " must not be negative";
    const Check unit[] = {{"Sustain", Sustain}, {"Volume", Volume}, {"Noise", Noise}};
    for (const auto& [name, v] : unit)
        if (!(v >= 0 && v <= 1)) return std::string(name) + " must lie in 0..1";
    if (!(Duty >= 0.05f && Duty <= 0.95f)) return "Duty must lie in 0.05..0.95";
    if (!(VibratoDepth >= 0 && VibratoDepth <= 24)) return "VibratoDepth must lie in 0..24";
    if (!(ArpeggioRatio > 0 && ArpeggioRatio <= 16)) return "ArpeggioRatio must lie in 0..16";
    if (LowPassEnd > 0 && LowPass <= 0) return "LowPassEnd needs a LowPass to sweep from";
    if (Length() <= 0) return "the envelope is empty (Attack + Decay + Hold + Release is 0)";
    return {};
}

// Returns the first problem found, or an empty string when the description is usable. SampleRate
// is checked before the voices because their frequency limits depend on it.
std::string SynthDesc::Validate() const {
    if (SampleRate < 8000 || SampleRate > 96000) return "SampleRate must lie in 8000..96000";
    if (!(Volume >= 0 && Volume <= 1)) return "Volume must lie in 0..1";
    if (Voices.empty()) return "Voices is empty: a clip needs at least one voice";
    for (std::size_t i = 0; i < Voices.size(); ++i) {
        if (std::string why = Voices[i].Validate(SampleRate); !why.empty())
            return "Voices[" + std::to_string(i) + "]: " + why;
        // This also bounds the buffer Make allocates, which reaches to the end of the last voice.
        if (Voices[i].Delay + Voices[i].Length() > SoundSynth::kMaxLength)
            return "Voices[" + std::to_string(i) + "] ends after " +
                   std::to_string(int(SoundSynth::kMaxLength)) + " s";
    }
    return {};
}

std::vector<float> SoundSynth::RenderVoice(const SynthVoice& v, int rate, std::uint32_t seed) {
    const float length = v.Length();
    const auto n = static_cast<std::size_t>(std::ceil(length * float(rate)));
    std::vector<float> out(n);
    Rng rng{seed ? seed : 1u};
    double phase = 0;
    // Drawn before the loop so that the Noise waveform has a value to hold during its first cycle.
    float held = rng.Next();
    float filtered = 0;
    // Both sweeps are exponential over the voice's length: each sample multiplies by a fixed
    // ratio, which keeps the loop free of pow() (clips are made at start-up).
    const double steps = std::max<double>(1, double(length) * rate);
    const double endFreq = v.FrequencyEnd > 0 ? v.FrequencyEnd : v.Frequency;
    // Going from 400 to 800 Hz, the ratio multiplies up to 2 over the whole voice and the halfway
    // point is about 566 Hz. Without an end frequency the ratio is 1.
    const double freqStep = std::pow(endFreq / v.Frequency, 1.0 / steps);
    double sweptFreq = v.Frequency;
    const bool filter = v.LowPass > 0;
    const double endCut = v.LowPassEnd > 0 ? v.LowPassEnd : v.LowPass;
    const double cutStep = filter ? std::pow(endCut / v.LowPass, 1.0 / steps) : 1.0;
    double cut = v.LowPass;
    const double nyquist = rate / 2.0;
    for (std::size_t i = 0; i < n; ++i) {
        const float t = float(i) / float(rate);
        double freq = sweptFreq;
        // The step follows the read, so the first sample uses Frequency itself, and the bound
        // keeps a rounded-up last sample from stepping past the end.
        if (std::size_t(i) < std::size_t(steps)) sweptFreq *= freqStep;
        // Arpeggio and vibrato change only this sample's copy, leaving the sweep undisturbed. The
        // arpeggio is a single jump that lasts to the end of the voice.
        if (v.ArpeggioTime > 0 && t >= v.ArpeggioTime) freq *= v.ArpeggioRatio;
        // Depth is in semitones: 12 swings the pitch between half and double.
        if (v.VibratoDepth > 0)
            freq *= std::exp2(v.VibratoDepth / 12.0 * std::sin(kTwoPi * v.VibratoRate * t));
        // Phase is counted in cycles and accumulated, so a change of frequency bends the wave
        // without a jump.
        phase += freq / rate;
        if (phase >= 1) {
            // Arpeggio and vibrato can push the frequency above the sample rate, so more than one
            // whole cycle may have to come off.
            phase -= std::floor(phase);
            // Noise gets a new value when a cycle completes, so Frequency sets how coarse it
            // sounds.
            held = rng.Next();
        }
        const float p = float(phase);
        float wave = 0;
        switch (v.Wave) {
            case Waveform::Sine:
                wave = std::sin(float(kTwoPi) * p);
                break;
            case Waveform::Square:
                wave = p < v.Duty ? 1.0f : -1.0f;
                break;
            case Waveform::Triangle:
                wave = 4.0f * std::abs(p - 0.5f) - 1.0f;
                break;
            case Waveform::Saw:
                wave = 2.0f * p - 1.0f;
                break;
            case Waveform::Noise:
                wave = held;
                break;
        }
        if (v.Noise > 0) wave = wave * (1 - v.Noise) + rng.Next() * v.Noise;
        if (filter) {
            // One-pole low-pass: the output moves a fraction k towards the input. A 1000 Hz cutoff
            // at 44100 Hz gives k of about 0.13. The cutoff is limited to nyquist only here, so
            // the sweep itself may start above it.
            const float k = 1.0f - std::exp(float(-kTwoPi * std::min(cut, nyquist) / rate));
            filtered += k * (wave - filtered);
            cut *= cutStep;
        } else {
            filtered = wave;
        }

        // Strict comparisons skip stages of zero length, so Attack and Decay are never zero where
        // they divide. With Attack 0.1, Decay 0.2 and Sustain 0.5, the level at 0.2 s is 0.75.
        float env;
        if (t < v.Attack)
            env = t / v.Attack;
        else if (t < v.Attack + v.Decay)
            env = 1.0f - (1.0f - v.Sustain) * (t - v.Attack) / v.Decay;
        else if (t < v.Attack + v.Decay + v.Hold)
            env = v.Sustain;
        else
            env = v.Release > 0
                      ? v.Sustain *
                            std::max(0.0f, 1.0f - (t - v.Attack - v.Decay - v.Hold) / v.Release)
                      : 0.0f;
        out[i] = filtered * env * v.Volume;
    }
    return out;
}

std::shared_ptr<AudioClip> SoundSynth::Make(const SynthDesc& d, std::string name) {
    if (std::string why = d.Validate(); !why.empty()) {
        Log::Error("sound \"{}\" refused: {}", name, why);
        return nullptr;
    }
    float total = 0;
    for (const SynthVoice& v : d.Voices)
        total = std::max(total, v.Delay + v.Length());
    std::vector<float> mix(static_cast<std::size_t>(std::ceil(total * float(d.SampleRate))), 0.0f);
    std::uint32_t seed = static_cast<std::uint32_t>(d.Seed ? d.Seed : 1);
    for (const SynthVoice& v : d.Voices) {
        // Each voice gets its own seed, so noise voices in one clip do not repeat each other. The
        // multiplication may wrap, which is well defined for unsigned values.
        const std::vector<float> voice = RenderVoice(v, d.SampleRate, seed++ * 2654435761u);
        const auto start = static_cast<std::size_t>(v.Delay * float(d.SampleRate));
        // The start is rounded down and the lengths up, so the second test keeps a voice from
        // writing past the mix.
        for (std::size_t i = 0; i < voice.size() && start + i < mix.size(); ++i)
            mix[start + i] += voice[i];
    }
    // Clamping waits until all voices are summed and scaled: a sum of 1.5 at Volume 0.5 becomes
    // 0.75 and is not clipped.
    for (float& s : mix)
        s = std::clamp(s * d.Volume, -1.0f, 1.0f);
    return std::make_shared<AudioClip>(std::move(name), d.SampleRate, std::move(mix));
}

// The records are registered along with the loader because the loader uses the result of
// FindByType without a null check.
void AudioClip::RegisterLoader() {
    TypeRegistry::Get().RegisterRecord<SynthVoice>("SynthVoice");
    TypeRegistry::Get().RegisterRecord<SynthDesc>("SynthDesc");
    AssetDatabase::RegisterLoader<AudioClip>(
        "AudioClip", [](const AssetSource& src, LoadErrors& errors) -> std::shared_ptr<AudioClip> {
            ReadContext ctx;
            ctx.File = src.AssetPath;
            ctx.Errors = &errors;
            SynthDesc desc;
            const TypeInfo* info = TypeRegistry::Get().FindByType<SynthDesc>();
            if (!info->ReadObject(&desc, src.Json, ctx, {"type"})) return nullptr;
            // Make validates as well, but would only log the reason; checking here puts it among
            // the load errors for this asset.
            if (std::string why = desc.Validate(); !why.empty()) {
                ctx.Error(why);
                return nullptr;
            }
            return SoundSynth::Make(desc, src.AssetPath);
        });
}

}  // namespace Engine
