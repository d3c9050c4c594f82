// The audio manager in the real game scene: its eight sources follow the saved sound setting
// (also across a restart), plays restart their sound except the throw's, and every clip is
// short, clean, balanced and unlike the others, also when restarted through the mixer.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/MixerAudioBackend.h"
#include "src/feedback/AudioManager.h"
#include "tests/support/GameHarness.h"

using namespace Brawnlane;
using Engine::AudioSource;

namespace {

// Holds a debug-mode game and a raw pointer to its audio manager. The tests call the manager's
// play methods or change the setting through game.Data(), then read the result from the
// AudioSource objects. Nothing refreshes the pointer by itself, so a test that restarts the game
// has to look the instance up again before using it or Sources().
class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in the mixer test returns before that test's own Close(), so closing
        // here keeps an open device from carrying over into the next test.
        Engine::AudioDevice::Close();  // the silent stand-in: a timeline in game time
        game.RunFrames(1);
        audio = AudioManager::Instance();
        ASSERT_NE(audio, nullptr);
    }
    // A null source is recorded as a failure under its name and left out, so callers can
    // dereference every entry. The result screens' sounds come from GetResultSources() and are not
    // in this list.
    std::vector<AudioSource*> Sources() const {
        std::vector<AudioSource*> out;
        for (const auto& [name, source] : audio->GetSources()) {
            EXPECT_NE(source, nullptr) << name;
            if (source) out.push_back(source);
        }
        return out;
    }

    TestSupport::GameHarness game{{}, TestSupport::GameHarness::DebugOptions()};
    AudioManager* audio = nullptr;
};

/// Simple features that tell sounds apart by ear: length, brightness (zero crossings per
/// second) and how much of it is noise (1 - the best self-similarity of its loudest 40 ms
/// over lags of 0.5..15 ms: near 0 for a tone, near 1 for a hiss).
struct Features {
    // StartPeak covers the first half millisecond and EndPeak the last two. MaxStep is the largest
    // jump between neighbouring samples, which the mixer test uses as its yardstick for clicks.
    float Seconds = 0, Peak = 0, Crossings = 0, NoiseShare = 0, StartPeak = 0, EndPeak = 0;
    float MaxStep = 0;
};

// Takes peak, steps and crossings in one pass, then the two edges, then finds the loudest window
// and compares it with delayed copies of itself. The clip must have a length above zero, because
// the crossings are divided by it.
Features Measure(const Engine::AudioClip& clip) {
    const std::vector<float>& s = clip.GetSamples();
    const int rate = clip.GetSampleRate();
    Features f;
    f.Seconds = clip.GetLength();
    int crossings = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        f.Peak = std::max(f.Peak, std::abs(s[i]));
        if (i > 0) {
            f.MaxStep = std::max(f.MaxStep, std::abs(s[i] - s[i - 1]));
            // Zero counts as positive here, so a wave that only touches zero from above adds no
            // crossing. A steady 440 Hz tone crosses twice a period and ends up near 880 per
            // second.
            if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
        }
    }
    f.Crossings = float(crossings) / f.Seconds;
    // Whole samples per millisecond, rounded down: 44 at 44100 Hz, which makes the window below
    // 1760 samples, the longest lag 660 and the shortest 22.
    const std::size_t ms = std::size_t(rate) / 1000;
    for (std::size_t i = 0; i < ms / 2 && i < s.size(); ++i)
        f.StartPeak = std::max(f.StartPeak, std::abs(s[i]));
    // The inner min keeps the unsigned subtraction from wrapping round when a clip is shorter than
    // 2 ms; the whole clip is then read.
    for (std::size_t i = s.size() - std::min(s.size(), 2 * ms); i < s.size(); ++i)
        f.EndPeak = std::max(f.EndPeak, std::abs(s[i]));

    const std::size_t window = 40 * ms, maxLag = 15 * ms;
    std::size_t loudest = 0;
    double best = -1;
    // The window slides in 1 ms steps and leaves room for the longest lag behind it, so each lag
    // is compared over the full 40 ms. If the clip is too short for that, the loop never runs,
    // loudest stays 0 and the bound on i + lag below shortens the comparison instead.
    for (std::size_t at = 0; at + window + maxLag <= s.size(); at += ms) {
        double energy = 0;
        for (std::size_t i = at; i < at + window; ++i)
            energy += double(s[i]) * s[i];
        if (energy > best) best = energy, loudest = at;
    }
    // Starting at 0 discards negative matches, so NoiseShare does not rise above 1. A 200 Hz tone
    // repeats after 5 ms, which lies inside the lag range, so its similarity comes close to 1 and
    // its noise share close to 0.
    double similarity = 0;
    for (std::size_t lag = ms / 2; lag <= maxLag; ++lag) {
        double xy = 0, xx = 0, yy = 0;
        for (std::size_t i = loudest; i < loudest + window && i + lag < s.size(); ++i) {
            xy += double(s[i]) * s[i + lag];
            xx += double(s[i]) * s[i];
            yy += double(s[i + lag]) * s[i + lag];
        }
        // Dividing by both energies makes the match independent of loudness, so a tone that is
        // fading still resembles its earlier self. Silent stretches are skipped, as they would
        // divide by zero.
        if (xx > 0 && yy > 0) similarity = std::max(similarity, xy / std::sqrt(xx * yy));
    }
    f.NoiseShare = float(1 - similarity);
    return f;
}

/// Two clips are told apart when one of the features differs clearly.
bool Distinct(const Features& a, const Features& b) {
    // Larger over smaller, so the order of the two clips does not matter, and the floor avoids a
    // division by zero. Lengths of 0.3 s and 0.4 s give 1.33 and count as different; crossings of
    // 1000 and 1400 give 1.4 and do not.
    auto ratio = [](float x, float y) { return std::max(x, y) / std::max(1e-6f, std::min(x, y)); };
    return ratio(a.Seconds, b.Seconds) > 1.3f || ratio(a.Crossings, b.Crossings) > 1.5f ||
           std::abs(a.NoiseShare - b.NoiseShare) > 0.25f;
}

}  // namespace

TEST_F(AudioManagerTest, SoundSettingSwitchesAllEightSourcesAndHoldsAfterARestart) {
    ASSERT_EQ(Sources().size(), 8u);
    for (AudioSource* s : Sources())
        EXPECT_TRUE(s->IsEnabled());
    // One sound is already running when the setting goes off, so the checks below show that
    // switching off also stops what is playing and does not just block later plays.
    audio->PlayCrashBarrierWallAudio();
    ASSERT_TRUE(audio->CrashBarrierWallAudio->IsPlaying());

    game.Data().OpenOrCloseAudio(false);
    EXPECT_FALSE(audio->IsAudioOpen());
    for (AudioSource* s : Sources()) {
        EXPECT_FALSE(s->IsEnabled());
        EXPECT_FALSE(s->IsPlaying());
    }
    audio->PlayBtnAudio();
    EXPECT_FALSE(audio->BtnAudio->IsPlaying()) << "silent while switched off";

    game.Restart();
    game.RunFrames(1);
    // Sources() reads this pointer, so it must be replaced before the loop. The new manager gets
    // no call to OpenOrCloseAudio() first; its sources have to be off from the saved value alone.
    audio = AudioManager::Instance();
    for (AudioSource* s : Sources())
        EXPECT_FALSE(s->IsEnabled()) << "the setting was saved";

    game.Data().OpenOrCloseAudio(true);
    for (AudioSource* s : Sources()) {
        EXPECT_TRUE(s->IsEnabled());
        EXPECT_FALSE(s->IsPlaying()) << "switching on starts nothing";
    }
}

TEST_F(AudioManagerTest, PlaysRestartTheirSoundButTheThrowPlaysOut) {
    AudioManager& a = *audio;
    // Pairs a play method with the source it should drive. Restarts says whether a second call
    // during playback goes back to the start or leaves the running sound alone.
    struct Case {
        std::function<void()> Play;
        AudioSource* Source;
        bool Restarts;
    };
    const Case cases[] = {
        {[&] { a.PlayBtnAudio(); }, a.BtnAudio.Get(), true},
        {[&] { a.PlayCrashBarrierWallAudio(); }, a.CrashBarrierWallAudio.Get(), true},
        {[&] { a.PickupDiamondAudioAudio(); }, a.PickupDiamondAudio.Get(), true},
        {[&] { a.PlayPickupDiscAudio(); }, a.PickupDiscAudio.Get(), true},
        {[&] { a.PlayMagnetFloorAudio(); }, a.MagnetFloorAudio.Get(), true},
        {[&] { a.PlayAttackAudio(); }, a.AttackAudio.Get(), true},
        {[&] { a.PlayBrickWallAudio(); }, a.BrickWallAudio.Get(), true},
        {[&] { a.PlayThrowAudio(); }, a.ThrowAudio.Get(), false},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.Source, nullptr);
        AudioSource& source = *c.Source;
        SCOPED_TRACE(source.GetGameObject().GetName());
        c.Play();
        ASSERT_TRUE(source.IsPlaying());
        // Two frames of 0.02 s move the silent timeline to about 0.04 s, hence the 0.03 s bound.
        // No frame runs between the second play and the checks, so a restarted source reads nearly
        // 0 while the throw's must read exactly the time it had before.
        game.GetScene().RunFrames(2, 0.02);
        const float played = source.GetTime();
        ASSERT_GT(played, 0.03f);
        c.Play();
        EXPECT_TRUE(source.IsPlaying());
        if (c.Restarts) {
            EXPECT_LT(source.GetTime(), 0.005f);
        } else {
            EXPECT_FLOAT_EQ(source.GetTime(), played);
        }
        source.Stop();
    }
}

TEST_F(AudioManagerTest, ClipsAreShortCleanBalancedAndUnlikeEachOther) {
    struct Row {
        const char* Name;
        Features F;
    };
    std::vector<Row> rows;
    for (const auto& [name, source] : audio->GetSources()) {
        ASSERT_TRUE(source && source->Clip) << name;
        const Features f = Measure(*source->Clip);
        rows.push_back({name, f});
        SCOPED_TRACE(name);
        EXPECT_LE(f.Seconds, 0.5f);
        EXPECT_GE(f.Peak, 0.3f);
        EXPECT_LE(f.Peak, 0.95f);
        EXPECT_LE(f.StartPeak, 0.3f * f.Peak) << "the first 0.5 ms rises from silence";
        EXPECT_LE(f.EndPeak, 0.05f * f.Peak) << "the last 2 ms are near silence";
        // Much stricter than the 2 ms check: with a peak of 0.5 that one allows 0.025, while the
        // very last sample must stay below 0.001 so the clip does not end on a jump.
        EXPECT_LT(std::abs(source->Clip->GetSamples().back()), 1e-3f);
    }
    // Starting j after i visits each pair once, 28 pairs for eight clips. This waits until all
    // clips are measured, and the message prints both sets of figures to show which feature came
    // too close.
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            EXPECT_TRUE(Distinct(rows[i].F, rows[j].F))
                << rows[i].Name << " (" << rows[i].F.Seconds << " s, " << rows[i].F.Crossings
                << "/s, noise " << rows[i].F.NoiseShare << ") and " << rows[j].Name << " ("
                << rows[j].F.Seconds << " s, " << rows[j].F.Crossings << "/s, noise "
                << rows[j].F.NoiseShare << ")";

    auto peakOf = [&](const char* name) {
        for (const Row& r : rows)
            if (std::string(r.Name) == name) return r.F.Peak;
        return 0.0f;
    };
    for (const Row& r : rows) {
        const std::string name = r.Name;
        // The button is the lower limit and the crash the upper one, both strict. Each is left out
        // of its own comparison, since no peak is above or below itself.
        if (name != "BtnAudio") {
            EXPECT_GT(r.F.Peak, peakOf("BtnAudio")) << name << " is quieter than a button";
        }
        if (name != "CrashBarrierWallAudio") {
            EXPECT_LT(r.F.Peak, peakOf("CrashBarrierWallAudio")) << name << " outdoes the crash";
        }
    }
}

TEST_F(AudioManagerTest, ARestartThroughTheMixerStepsNoFurtherThanTheClipItself) {
    std::string why;
    ASSERT_TRUE(Engine::AudioDevice::Open(&why)) << why;
    // Capturing the mixed output is only possible on the mixer backend, so the test stops here if
    // another one is active.
    auto* mixer = dynamic_cast<Engine::MixerAudioBackend*>(&Engine::AudioDevice::Get());
    ASSERT_NE(mixer, nullptr);
    // Playback now runs in real time on the device, so the test waits for it instead of running
    // frames. The 400 tries of at least 2 ms each bound the wait, and a source that never advances
    // yields false rather than a hang.
    auto playedFor = [](const AudioSource& s, float seconds) {
        for (int i = 0; i < 400 && s.GetTime() < seconds; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return s.GetTime() >= seconds;
    };
    for (const auto& [name, source] : audio->GetSources()) {
        SCOPED_TRACE(name);
        const Features own = Measure(*source->Clip);
        // Restarts 50 ms in, or after a third of a short clip: 0.12 s gives 0.04 s. The first
        // voice thus still has most of its sound left when it is cut.
        const float into = std::min(0.05f, own.Seconds / 3);
        mixer->StartCapture(2);
        source->Play();
        ASSERT_TRUE(playedFor(*source, into));
        // Called on the source itself and not through the manager, so the throw's sound is cut and
        // restarted here too, although PlayThrowAudio() lets it play out.
        source->Play();
        ASSERT_TRUE(playedFor(*source, into));
        const std::vector<float> mixed = mixer->StopCapture();
        source->Stop();
        ASSERT_GT(mixed.size(), std::size_t(into * 44100));
        // Steepest jump in the captured mix. For a clip whose own largest step is 0.1, played at
        // volume 1, the limit below comes to 0.1252.
        float step = 0;
        for (std::size_t i = 1; i < mixed.size(); ++i)
            step = std::max(step, std::abs(mixed[i] - mixed[i - 1]));
        // The cut voice fades out under the new one's attack, so where the restart lands on
        // the waveform (it moves with the machine's load) adds a little to the steepest step;
        // a cut without the fade jumps by 1.5-1.7 times the clip's own step on these clips.
        EXPECT_LE(step, 1.25f * own.MaxStep * source->Volume + 2e-4f);
    }
    Engine::AudioDevice::Close();
}

TEST_F(AudioManagerTest, ResultSoundsAreCleanFollowTheSettingAndPlayWithTheirScreens) {
    const auto results = audio->GetResultSources();
    std::vector<Features> features;
    for (const auto& [name, source] : results) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(source && source->Clip);
        const Features f = Measure(*source->Clip);
        features.push_back(f);
        // A fanfare or a chime may ring longer than an effect of the run, never as long as
        // a tune.
        EXPECT_LE(f.Seconds, 1.5f);
        EXPECT_GE(f.Peak, 0.3f);
        EXPECT_LE(f.Peak, 0.95f);
        EXPECT_LE(f.StartPeak, 0.3f * f.Peak) << "the first 0.5 ms rises from silence";
        EXPECT_LE(f.EndPeak, 0.05f * f.Peak) << "the last 2 ms are near silence";
        EXPECT_LT(f.Peak, Measure(*audio->CrashBarrierWallAudio->Clip).Peak);
        EXPECT_GT(f.Peak, Measure(*audio->BtnAudio->Clip).Peak);
    }
    // features[i] belongs to results[i], because the loop above adds one entry per source and a
    // failed ASSERT ends the test before the two can get out of step.
    for (std::size_t i = 0; i < features.size(); ++i)
        for (std::size_t j = i + 1; j < features.size(); ++j)
            EXPECT_TRUE(Distinct(features[i], features[j]))
                << results[i].first << " and " << results[j].first;

    // Under the audio manager, so the sound setting reaches them.
    game.Data().OpenOrCloseAudio(false);
    for (const auto& [name, source] : results)
        EXPECT_FALSE(source->IsEnabled()) << name;
    // Has to come before the plays below, since a switched-off source stays silent.
    game.Data().OpenOrCloseAudio(true);

    struct Row {
        const char* Name;
        std::function<void()> Play;
        AudioSource* Source;
    };
    const Row rows[] = {{"win", [&] { audio->PlayWinAudio(); }, audio->WinAudio.Get()},
                        {"fail", [&] { audio->PlayFailAudio(); }, audio->FailAudio.Get()},
                        {"coin", [&] { audio->PlayCoinAudio(); }, audio->CoinAudio.Get()},
                        {"unlock", [&] { audio->PlayUnlockAudio(); }, audio->UnlockAudio.Get()}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        row.Play();
        EXPECT_TRUE(row.Source->IsPlaying());
        row.Source->Stop();
    }
}
