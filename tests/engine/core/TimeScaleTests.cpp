// The time scale: at 0 fixed steps, timers, waits in seconds and scaled tweens stand still
// while unscaled time, unscaled tweens, frame waits and the main-thread dispatcher go on; other
// scales stretch game time; bad scales are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

using namespace Engine;

namespace {

// Sets the global time scale and compares what follows game time with what follows real time over
// the same frames. Counter tallies fixed steps and updates, while timers, waits and tweens set
// flags or move objects. The scale and both clocks are read through static Time calls, so the
// tests save start values and check differences where a scene has already run.
struct Counter : Component {
    int FixedSteps = 0;
    int Frames = 0;
    void FixedUpdate() override { ++FixedSteps; }
    void Update() override { ++Frames; }
};

Routine WaitSeconds(float s, bool* done) {
    co_await Seconds{s};
    *done = true;
}

}  // namespace

TEST(TimeScale, ZeroStopsGameTimeButNotRealTimeInputOrTheDispatcher) {
    Scene scene;
    GameObject& go = scene.CreateGameObject("host");
    auto& counter = go.AddComponent<Counter>();
    GameObject& scaled = scene.CreateGameObject("scaled");
    GameObject& unscaled = scene.CreateGameObject("unscaled");
    scene.RunFrames(1, 0.1);

    bool timerFired = false, waitDone = false;
    counter.Invoke([&] { timerFired = true; }, 0.5f);
    counter.StartCoroutine(WaitSeconds(0.5f, &waitDone));
    Tweens::LocalMove(scaled.GetTransform(), {1, 0, 0}, 1).SetEase(Ease::Linear);
    Tweens::LocalMove(unscaled.GetTransform(), {1, 0, 0}, 1)
        .SetEase(Ease::Linear)
        .SetUnscaled(true);
    // Set only after the timer, the wait and both tweens exist, so the scale has to hold back work
    // that is already pending.
    ASSERT_TRUE(Time::SetTimeScale(0));

    const double gameTime = Time::TimeSinceStart();
    const double realTime = Time::UnscaledTimeSinceStart();
    const int steps = counter.FixedSteps, frames = counter.Frames;
    int posted = 0;
    MainThreadDispatcher::Post([&] { ++posted; });
    // 2 s of real time: four times the 0.5 s delays and twice the tween length, so whatever ran on
    // real time would have finished.
    scene.RunFrames(20, 0.1);

    EXPECT_EQ(Time::TimeSinceStart(), gameTime);
    EXPECT_EQ(Time::DeltaTime(), 0);
    EXPECT_NEAR(Time::UnscaledTimeSinceStart() - realTime, 2.0, 1e-9);
    EXPECT_EQ(counter.FixedSteps, steps);
    EXPECT_EQ(counter.Frames, frames + 20);
    EXPECT_FALSE(timerFired);
    EXPECT_FALSE(waitDone);
    EXPECT_EQ(scaled.GetTransform().GetLocalPosition().x, 0);
    EXPECT_FLOAT_EQ(unscaled.GetTransform().GetLocalPosition().x, 1);
    EXPECT_EQ(posted, 1);

    // Back at 1, game time goes on from where it stood.
    ASSERT_TRUE(Time::SetTimeScale(1));
    // 0.6 s of game time, enough for the 0.5 s timer and wait only because their delays were kept
    // while stopped.
    scene.RunFrames(6, 0.1);
    EXPECT_TRUE(timerFired);
    EXPECT_TRUE(waitDone);
    EXPECT_GT(counter.FixedSteps, steps);
    EXPECT_NEAR(Time::TimeSinceStart() - gameTime, 0.6, 1e-9);
}

TEST(TimeScale, OtherScalesStretchGameTimeAndBadOnesAreRefused) {
    Scene scene;
    auto& counter = scene.CreateGameObject("host").AddComponent<Counter>();
    ASSERT_TRUE(Time::SetTimeScale(0.5f));
    scene.RunFrames(10, 0.1);
    EXPECT_NEAR(Time::TimeSinceStart(), 0.5, 1e-6);
    EXPECT_NEAR(Time::UnscaledTimeSinceStart(), 1.0, 1e-9);
    // 10 frames of 0.1 s at half speed are 0.5 s of game time, which gives 25 steps of 0.02 s.
    EXPECT_EQ(counter.FixedSteps, 25);

    for (float bad :
         {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        EXPECT_FALSE(Time::SetTimeScale(bad)) << bad;
        // A refused value leaves the previous scale in force. NaN needs its own row because it
        // compares false with every bound.
        EXPECT_EQ(Time::GetTimeScale(), 0.5f);
    }
    // A new scene starts at full speed.
    Scene next;
    // Constructing a scene resets the shared scale even while the first scene is still alive, so
    // 0.5 does not carry over.
    EXPECT_EQ(Time::GetTimeScale(), 1);
}
