// Audio: the synthesiser's waveforms, pitch and envelope; clip assets; and audio sources on
// SDL's dummy driver (really mixed, restarts without a click) and on the silent stand-in (the
// same timeline).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Scene.h"
#include "engine/platform/EngineTypeRegistration.h"
#include "tests/support/TempAssets.h"

using namespace Engine;

namespace {

/// Frequency from the rising zero crossings of samples [from, to).
float MeasuredFrequency(const std::vector<float>& s, int rate, std::size_t from, std::size_t to) {
    // N rising crossings enclose N - 1 whole periods, so the frequency is (N - 1) * rate / (last -
    // first): 5 crossings over 400 samples at 44100 give 4 * 44100 / 400 = 441 Hz. With fewer than
    // two crossings there is no period to measure and the result is 0. `to` must not exceed
    // s.size(), since the loop, unlike Peak's, doesn't clamp it.
    int crossings = 0;
    std::size_t first = 0, last = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if (s[i - 1] < 0 && s[i] >= 0) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    return crossings > 1 ? float(crossings - 1) * float(rate) / float(last - first) : 0;
}

// Largest absolute sample in [from, to). The range is cut at the end of the clip, and an empty
// range gives 0.
float Peak(const std::vector<float>& s, std::size_t from, std::size_t to) {
    float p = 0;
    for (std::size_t i = from; i < to && i < s.size(); ++i)
        p = std::max(p, std::abs(s[i]));
    return p;
}

// The parts add up to 0.01 + 0 + 0.3 + 0.05 = 0.36 s, and with Sustain at 1 and no decay the level
// stays at Volume, 0.5, from the end of the attack to the release at 0.31 s. The lengths, windows
// and peaks expected below are worked out from these numbers, so a change here moves them all.
SynthVoice Tone(Waveform wave, float freq) {
    SynthVoice v;
    v.Wave = wave;
    v.Frequency = freq;
    v.Attack = 0.01f;
    v.Decay = 0;
    v.Sustain = 1;
    v.Hold = 0.3f;
    v.Release = 0.05f;
    v.Volume = 0.5f;
    return v;
}

// 0.01 + 3 + 0.05 = 3.06 s, longer than PlayedFor waits, so the clip doesn't run out while a test
// is still checking it.
AudioClipRef LongClip() {
    SynthDesc d;
    SynthVoice v = Tone(Waveform::Sine, 440);
    v.Hold = 3;
    d.Voices = {v};
    return SoundSynth::Make(d, "long");
}

}  // namespace

TEST(SoundSynth, WavesHaveTheirPitchEnvelopeAndLength) {
    const int rate = 44100;
    for (Waveform w : {Waveform::Sine, Waveform::Square, Waveform::Triangle, Waveform::Saw}) {
        SCOPED_TRACE(std::string(EnumName(w)));
        const std::vector<float> s = SoundSynth::RenderVoice(Tone(w, 440), rate);
        // 0.36 * 44100 = 15876 samples, give or take one for rounding.
        EXPECT_NEAR(double(s.size()), 0.36 * rate, 1.0);
        // Saw and square cross zero once per period too (the saw at its middle).
        EXPECT_NEAR(MeasuredFrequency(s, rate, rate / 50, rate / 4), 440, 3);
        // The window from 20 ms to 250 ms lies after the 10 ms attack and before the release,
        // where the envelope is flat.
        EXPECT_NEAR(Peak(s, rate / 50, rate / 4), 0.5f, 0.02f);
        EXPECT_LT(Peak(s, 0, rate / 1000), 0.1f) << "the attack starts from silence";
        EXPECT_LT(std::abs(s.back()), 0.01f) << "the release ends in silence";
    }
}

TEST(SoundSynth, PitchSweepsJumpsAndNoiseFills) {
    const int rate = 44100;
    SynthVoice sweep = Tone(Waveform::Sine, 200);
    sweep.FrequencyEnd = 800;
    // The voice now lasts 0.01 + 1 + 0.05 = 1.06 s, the span over which the pitch climbs from 200
    // to 800 Hz.
    sweep.Hold = 1;
    const std::vector<float> s = SoundSynth::RenderVoice(sweep, rate);
    const float early = MeasuredFrequency(s, rate, rate / 50, rate / 10);
    const float late = MeasuredFrequency(s, rate, s.size() - rate / 5, s.size() - rate / 10);
    // The pitch rises by equal ratios, not equal steps. The early window is centred on 0.06 s,
    // which gives 200 * 4^(0.06 / 1.06), about 216 Hz; a linear sweep would be near 234 Hz there
    // and fall outside the tolerance of 15.
    EXPECT_NEAR(early, 200 * std::pow(4.0f, 0.06f / 1.06f), 15);
    // This window is centred on 0.91 s, where the same curve has reached about 657 Hz. It stops
    // 100 ms before the end to keep clear of the release.
    EXPECT_GT(late, 650);

    SynthVoice arp = Tone(Waveform::Square, 400);
    // After 0.15 s the pitch is multiplied by 1.5, from 400 to 600 Hz. The windows below, 20 to
    // 125 ms and 200 to 300 ms, lie on either side of the jump and both end before the release.
    arp.ArpeggioTime = 0.15f;
    arp.ArpeggioRatio = 1.5f;
    const std::vector<float> a = SoundSynth::RenderVoice(arp, rate);
    EXPECT_NEAR(MeasuredFrequency(a, rate, rate / 50, rate / 8), 400, 5);
    EXPECT_NEAR(MeasuredFrequency(a, rate, rate / 5, rate / 4 + rate / 20), 600, 8);

    SynthVoice noise = Tone(Waveform::Noise, 4000);
    const std::vector<float> n = SoundSynth::RenderVoice(noise, rate, 7);
    EXPECT_GT(Peak(n, rate / 50, rate / 4), 0.3f);
    EXPECT_EQ(n, SoundSynth::RenderVoice(noise, rate, 7)) << "the same seed, the same sound";

    // A low-pass sweep opening over white noise: dull at the start, bright at the end.
    SynthVoice whoosh = Tone(Waveform::Noise, 20000);
    whoosh.LowPass = 200;
    whoosh.LowPassEnd = 8000;
    const std::vector<float> w = SoundSynth::RenderVoice(whoosh, rate, 3);
    // Counts sign changes in both directions as a rough measure of brightness, because noise has
    // no period for MeasuredFrequency to find: the more high frequencies pass the filter, the more
    // often the signal changes sign.
    auto crossings = [&](std::size_t from, std::size_t to) {
        int c = 0;
        for (std::size_t i = from + 1; i < to; ++i)
            c += (w[i - 1] < 0) != (w[i] < 0);
        return c;
    };
    // Both windows are 50 ms long, so their counts compare directly. The late one ends 50 ms
    // before the end of the voice, where the release begins.
    EXPECT_GT(crossings(w.size() - rate / 10, w.size() - rate / 20),
              2 * crossings(rate / 50, rate / 50 + rate / 20));
}

TEST(SoundSynth, VoicesMixAtTheirDelaysAndBadParametersAreNamed) {
    SynthDesc d;
    SynthVoice late = Tone(Waveform::Sine, 300);
    late.Delay = 0.5f;
    d.Voices = {Tone(Waveform::Sine, 600), late};
    const AudioClipRef clip = SoundSynth::Make(d);
    ASSERT_TRUE(clip);
    // The clip lasts until its latest voice ends: 0.5 s of delay plus 0.36 s.
    EXPECT_NEAR(clip->GetLength(), 0.86f, 1e-3f);
    const auto& s = clip->GetSamples();
    // The first voice is over at 0.36 s and the second begins at 0.5 s; the window keeps 10 ms
    // away from both.
    EXPECT_LT(Peak(s, 44100 * 0.37, 44100 * 0.49), 1e-6f) << "silence between the voices";
    EXPECT_GT(Peak(s, 44100 * 0.55, 44100 * 0.8), 0.4f);

    const std::vector<uint8_t> wav = clip->ToWav();
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // A 44-byte header, then two bytes for each sample.
    EXPECT_EQ(wav.size(), 44 + s.size() * 2);

    // Break spoils one thing in a valid description, and Mentions is the text that Validate's
    // message must then contain.
    struct Case {
        std::function<void(SynthDesc&)> Break;
        const char* Mentions;
    };
    const Case cases[] = {
        {[](SynthDesc& x) { x.Voices.clear(); }, "at least one voice"},
        {[](SynthDesc& x) { x.Voices[0].Frequency = 30000; }, "Voices[0]: Frequency"},
        {[](SynthDesc& x) { x.Voices[1].Sustain = 2; }, "Voices[1]: Sustain"},
        {[](SynthDesc& x) { x.Voices[0].Release = -1; }, "Release must not be negative"},
        {[](SynthDesc& x) { x.Voices[0].Hold = 20; }, "ends after 10 s"},
        {[](SynthDesc& x) { x.SampleRate = 100; }, "SampleRate"},
        {[](SynthDesc& x) { x.Voices[0].LowPassEnd = 500; }, "LowPassEnd needs a LowPass"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each row, so that one row's damage can't cause the message the next row
        // looks for.
        SynthDesc bad = d;
        c.Break(bad);
        EXPECT_NE(bad.Validate().find(c.Mentions), std::string::npos) << bad.Validate();
        EXPECT_FALSE(SoundSynth::Make(bad));
    }
}

TEST(AudioClipAsset, LoadsFromParametersOrNamesTheBadField) {
    TestSupport::TempAssets assets;
    RegisterEngineTypes();
    assets.WriteJson("Audio/Coin", {{"type", "AudioClip"},
                                    {"SampleRate", 22050},
                                    {"Voices", {{{"Wave", "Square"}, {"Frequency", 988}}}}});
    assets.WriteJson("Audio/Bad", {{"type", "AudioClip"}, {"Voices", {{{"Wave", "Organ"}}}}});
    LoadErrors errors;
    auto clip = AssetDatabase::Load<AudioClip>("Audio/Coin", &errors);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->GetSampleRate(), 22050);
    // The JSON sets only Wave and Frequency, so the remaining fields keep their defaults and the
    // length is that of a default voice.
    EXPECT_NEAR(clip->GetLength(), SynthVoice{}.Length(), 1e-3f);
    EXPECT_FALSE(AssetDatabase::Load<AudioClip>("Audio/Bad", &errors));
    ASSERT_FALSE(errors.empty());
    // The message gives the path down to the field, with the voice's index, not just the asset.
    EXPECT_NE(errors.front().ToString().find("Voices[0].Wave"), std::string::npos)
        << errors.front().ToString();
}

namespace {

// Each test gets an open device and a scene with one source, which holds the long clip but isn't
// playing yet. The members are destroyed after TearDown, so the scene and its source outlive the
// open device and must cope with that.
class SourceOnDummyDevice : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(AudioDevice::Open(&why)) << why;
        // The cast yields null if the device in use isn't the mixer. A failed ASSERT in SetUp
        // keeps the test body from running, so the tests can use `mixer` and `source` unchecked.
        mixer = dynamic_cast<MixerAudioBackend*>(&AudioDevice::Get());
        ASSERT_TRUE(mixer);
        source = &scene.CreateGameObject("Speaker").AddComponent<AudioSource>();
        source->Clip = LongClip();
    }
    void TearDown() override { AudioDevice::Close(); }

    /// Waits (at most a second) until the voice has played `seconds`; the dummy driver mixes
    /// in real time.
    bool PlayedFor(float seconds) {
        for (int i = 0; i < 200 && source->GetTime() < seconds; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return source->GetTime() >= seconds;
    }

    Scene scene;
    MixerAudioBackend* mixer = nullptr;
    AudioSource* source = nullptr;
};

}  // namespace

TEST_F(SourceOnDummyDevice, PlaysAndRestartsFromTheBeginning) {
    EXPECT_FALSE(source->IsPlaying());
    // Clears the peak so that the check below sees only what is mixed from here on.
    mixer->ResetMixedPeak();
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    ASSERT_TRUE(PlayedFor(0.06f));
    EXPECT_GT(mixer->GetMixedPeak(), 0.1f) << "sound was mixed to the device";

    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    // At least 0.06 s had been played before the second Play, so a time under 0.04 s can only come
    // from a restart. The 40 ms leave room for the mixer to run on in the meantime.
    EXPECT_LT(source->GetTime(), 0.04f) << "a second Play starts again from the beginning";
    ASSERT_TRUE(PlayedFor(0.02f)) << "and goes on playing";

    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->GetTime(), 0);
}

TEST_F(SourceOnDummyDevice, RestartFadesTheCutVoiceInsteadOfJumping) {
    // A loud 1 kHz tone: cut at full level without a fade, the mix would jump by up to 0.8.
    SynthDesc d;
    SynthVoice v = Tone(Waveform::Sine, 1000);
    v.Volume = 0.8f;
    d.Voices = {v};
    source->Clip = SoundSynth::Make(d);
    // The largest step between neighbouring samples of the clip itself, about 0.8 * 2 * pi * 1000
    // / 44100 = 0.114. It is the yardstick for the mix: a click would show as a larger step.
    float own = 0;
    const auto& s = source->Clip->GetSamples();
    for (std::size_t i = 1; i < s.size(); ++i)
        own = std::max(own, std::abs(s[i] - s[i - 1]));

    mixer->StartCapture(2);
    source->Play();
    ASSERT_TRUE(PlayedFor(0.05f));
    source->Play();
    ASSERT_TRUE(PlayedFor(0.05f));
    const std::vector<float> mixed = mixer->StopCapture();
    ASSERT_GT(mixed.size(), std::size_t(44100 / 10));
    float step = 0;
    for (std::size_t i = 1; i < mixed.size(); ++i)
        step = std::max(step, std::abs(mixed[i] - mixed[i - 1]));
    // Without this lower bound a silent capture, whose steps are all 0, would pass the next check.
    EXPECT_GT(step, 0.5f * own) << "the tone was mixed";
    // Holds across the restart too, where the old voice's fade and the new one's attack are mixed
    // together.
    EXPECT_LE(step, own + 2e-4f);
}

TEST_F(SourceOnDummyDevice, DisabledSourceIsSilentAndDisablingStopsIt) {
    source->Play();
    ASSERT_TRUE(source->IsPlaying());
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_FALSE(source->IsPlaying()) << "started while disabled";
    source->SetEnabled(true);
    // A Play refused while disabled isn't remembered for later.
    EXPECT_FALSE(source->IsPlaying()) << "enabling starts nothing";

    // The component is enabled again by now, so this covers the other condition: its object must
    // be active as well.
    source->GetGameObject().SetActive(false);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SourceOnDummyDevice, ManySourcesPlayAtOnce) {
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 40; ++i) {
        auto& s = scene.CreateGameObject("Speaker").AddComponent<AudioSource>();
        s.Clip = source->Clip;
        s.Play();
        sources.push_back(&s);
    }
    // Checked only after all 40 have started, so an early voice cut off to make room for a later
    // one would be noticed.
    for (AudioSource* s : sources)
        EXPECT_TRUE(s->IsPlaying());
}

TEST(SourceWithoutDevice, KeepsTheClipsTimelineInGameTime) {
    AudioDevice::Close();
    ASSERT_TRUE(AudioDevice::IsSilent());
    Scene scene;
    auto& source = scene.CreateGameObject("Speaker").AddComponent<AudioSource>();
    SynthDesc d;
    d.Voices = {Tone(Waveform::Sine, 440)};  // 0.36 s
    source.Clip = SoundSynth::Make(d);
    source.Play();
    scene.RunFrames(10, 0.02);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.GetTime(), 0.2f, 1e-4f);
    source.Play();
    EXPECT_EQ(source.GetTime(), 0) << "restarted";
    // 17 frames make 0.34 s, still inside the clip, and two more make 0.38 s, past its end.
    // Neither check lands on 0.36 s exactly, where rounding would decide.
    scene.RunFrames(17, 0.02);
    EXPECT_TRUE(source.IsPlaying());
    scene.RunFrames(2, 0.02);
    EXPECT_FALSE(source.IsPlaying()) << "over after its 0.36 s";
}
