// Tween timing and control: values over time with the default and named eases, delays, loops
// keeping their overshoot, yoyo, restart, kill with and without completing, kills by target
// (also from the callback of a completion by hand), pause, tweens dying with their target,
// paths, punches and shortest rotations. Frames of 0.125 s keep the arithmetic exact.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

using namespace Engine;

namespace {

// Eight frames make one second, so Run(4) lands halfway through a one-second tween.
constexpr double kDt = 0.125;

// Each test gets a new fixture, and with it its own scene, mover and completion count. Callbacks
// capture `this`, or locals by reference, and fire while the scene runs or a tween is completed by
// hand.
class TweenTest : public ::testing::Test {
protected:
    void Run(int frames) { scene.RunFrames(frames, kDt); }
    float X() const { return mover.GetTransform().GetLocalPosition().x; }
    // The linear ease makes the position proportional to time, so the expected values can be
    // worked out by hand. The move starts from wherever the mover stands, not from zero.
    Tween MoveX(float to, float duration) {
        return Tweens::LocalMove(mover.GetTransform(), {to, 0, 0}, duration).SetEase(Ease::Linear);
    }

    Scene scene;
    // Must come after `scene`, because members initialise in declaration order. The reference is
    // only good until the object is destroyed, and X() reads through it.
    GameObject& mover = scene.CreateGameObject("mover");
    int completions = 0;
};

}  // namespace

TEST_F(TweenTest, ValueFollowsTheEaseAndLandsExactlyOnTheEnd) {
    Tween linear = MoveX(10, 1).OnComplete([this] { ++completions; });
    Run(4);
    EXPECT_EQ(X(), 5.0f);
    EXPECT_TRUE(linear.IsPlaying());
    Run(4);
    EXPECT_EQ(X(), 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(linear.IsActive()) << "auto-kill removes a completed tween";
    // Half a second past the end, to show that the callback does not fire a second time.
    Run(4);
    EXPECT_EQ(completions, 1);

    // No ease given: the project's default.
    GameObject& other = scene.CreateGameObject("other");
    Tweens::LocalMove(other.GetTransform(), {8, 0, 0}, 1);
    Run(4);
    EXPECT_FLOAT_EQ(other.GetTransform().GetLocalPosition().x, 8 * EaseValue(kDefaultEase, 0.5f));
}

TEST_F(TweenTest, TweenStartedDuringAFrameCompletesWithATimerOfTheSameLength) {
    struct Starter : Component {
        std::vector<std::string>* Journal = nullptr;
        bool Done = false;
        void Update() override {
            // Update runs again in later frames; without this guard each would start another timer
            // and tween.
            if (Done) return;
            Done = true;
            Invoke([this] { Journal->push_back("timer " + std::to_string(Time::FrameCount())); },
                   0.5f);
            Tweens::Scale(GetTransform(), 2, 0.5f).OnComplete([this] {
                Journal->push_back("tween " + std::to_string(Time::FrameCount()));
            });
        }
    };
    std::vector<std::string> log;
    mover.AddComponent<Starter>().Journal = &log;
    Run(8);
    // Half a second is four frames. Equal frame numbers show that the timer and the tween treat
    // the frame they were started in alike, and the order shows that the timer fires first within
    // the frame.
    EXPECT_EQ(log, (std::vector<std::string>{"timer 5", "tween 5"}));
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
    Tween t = MoveX(10, 1).SetDelay(0.5f);
    Run(2);
    EXPECT_EQ(X(), 0.0f);
    mover.GetTransform().SetLocalPosition({2, 0, 0});  // moved during the delay
    Run(2);                                            // the delay ends on this frame
    EXPECT_EQ(X(), 2.0f);
    Run(4);
    // Half of the way from 2 to 10: 2 + 8 * 0.5 = 6. A start value read when the tween was created
    // would give 5.
    EXPECT_EQ(X(), 6.0f);
    Run(4);
    EXPECT_EQ(X(), 10.0f);
    EXPECT_FALSE(t.IsActive());

    // Time left over when the delay ends counts toward the tween.
    GameObject& other = scene.CreateGameObject("other");
    Tweens::LocalMove(other.GetTransform(), {8, 0, 0}, 1).SetEase(Ease::Linear).SetDelay(0.3f);
    scene.RunFrames(2, 0.25);  // 0.5 s: 0.2 s of movement
    // 8 units/s * 0.2 s = 1.6; a tween that dropped the leftover time would still be at 0. The
    // tolerance is needed because 0.3 has no exact binary form.
    EXPECT_NEAR(other.GetTransform().GetLocalPosition().x, 1.6f, 1e-5f);
}

TEST_F(TweenTest, RestartLoopsKeepTheirOvershootAndCompleteOnce) {
    MoveX(8, 1).SetLoops(3).OnComplete([this] { ++completions; });
    scene.RunFrames(5, 0.25);  // 1.25 s: a quarter into the second loop
    EXPECT_EQ(X(), 2.0f);
    scene.RunFrames(7, 0.25);  // 3.0 s
    // At exactly 3 s the last loop holds its end value instead of wrapping to 0, and the two loop
    // ends before it did not count as completions.
    EXPECT_EQ(X(), 8.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, YoyoLoopsRunBackAndEndOnTheStart) {
    MoveX(8, 1).SetLoops(2, LoopType::Yoyo).OnComplete([this] { ++completions; });
    Run(12);  // 1.5 s: halfway back
    EXPECT_EQ(X(), 4.0f);
    Run(4);
    EXPECT_EQ(X(), 0.0f);
    EXPECT_EQ(completions, 1);

    GameObject& pendulum = scene.CreateGameObject("pendulum");
    Tween endless = Tweens::LocalMove(pendulum.GetTransform(), {8, 0, 0}, 1)
                        .SetEase(Ease::Linear)
                        .SetLoops(-1, LoopType::Yoyo);
    Run(80);  // 10 s
    EXPECT_TRUE(endless.IsPlaying());
    // Ten loops of one second are an even number, so the pendulum is back at its start. The
    // eleventh runs forward again, which gives 4 after another half second.
    EXPECT_EQ(pendulum.GetTransform().GetLocalPosition().x, 0.0f);
    EXPECT_EQ(endless.GetCompletedLoops(), 10);
    Run(4);
    EXPECT_EQ(pendulum.GetTransform().GetLocalPosition().x, 4.0f);
}

TEST_F(TweenTest, KeptTweenRestartsFromItsStartWithItsDelay) {
    // With auto-kill off the tween outlives its completion; otherwise the handle would be dead and
    // there would be nothing to restart.
    Tween t = MoveX(8, 1).SetDelay(0.5f).SetAutoKill(false).OnComplete([this] { ++completions; });
    Run(12);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(X(), 8.0f);

    t.Restart();
    EXPECT_EQ(X(), 0.0f) << "a restart rewinds at once";
    Run(4);
    EXPECT_EQ(X(), 0.0f) << "the delay runs again";
    Run(4);
    EXPECT_EQ(X(), 4.0f);
    Run(4);
    EXPECT_EQ(completions, 2);

    // Passing false skips the delay: four frames already reach the halfway point, where the
    // restart above was still waiting.
    t.Restart(false);
    Run(4);
    EXPECT_EQ(X(), 4.0f);
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
    Tween plain = MoveX(8, 1).OnComplete([this] { ++completions; });
    Run(4);
    plain.Kill();
    Run(8);
    EXPECT_EQ(X(), 4.0f);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(plain.IsActive());

    // Starts from 4, where the killed tween left the mover. Killing with completion jumps to the
    // state after all three loops (there, back, there), which is -2; two loops would end on 4.
    Tween completing =
        MoveX(-2, 1).SetLoops(3, LoopType::Yoyo).OnComplete([this] { ++completions; });
    Run(2);
    completing.Kill(true);
    EXPECT_EQ(X(), -2.0f) << "an odd number of yoyo loops ends on the end value";
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(completing.IsActive());
}

TEST_F(TweenTest, PauseAndKillByTarget) {
    Transform& t = mover.GetTransform();
    GameObject& bystander = scene.CreateGameObject("bystander");
    Tween move = MoveX(8, 1);
    Tweens::Scale(t, 3, 1);
    Tween other = Tweens::Scale(bystander.GetTransform(), 3, 2);
    Run(2);
    EXPECT_EQ(Tweens::Pause(t), 2);
    const float x = X();
    Run(4);
    EXPECT_EQ(X(), x);
    // Resumes the move alone; the scale tween on the same target stays paused.
    move.Play();
    Run(2);
    EXPECT_GT(X(), x);

    // Two again: a paused tween still belongs to its target and is killed with the running one.
    EXPECT_EQ(Tweens::Kill(t), 2);
    EXPECT_FALSE(move.IsActive());
    EXPECT_TRUE(other.IsActive());
    // The bystander has now had 2 + 4 + 2 + 8 = 16 frames, exactly its two seconds, so neither the
    // pause nor the kill on the other target touched it.
    Run(8);
    EXPECT_FALSE(other.IsActive());
    EXPECT_EQ(bystander.GetTransform().GetLocalScale(), Vector3(3, 3, 3));
}

TEST_F(TweenTest, TweensOfADestroyedTargetAreGone) {
    Tween t = MoveX(8, 1).OnComplete([this] { ++completions; });
    Run(2);
    // Once the frame has ended, `mover` refers to a destroyed object, so the checks from there on
    // use only the handle, the manager and the counter.
    scene.Destroy(&mover);
    EXPECT_TRUE(t.IsActive()) << "deferred destruction happens at the end of the frame";
    Run(1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(TweenManager::Of(scene).ActiveCount(), 0u);
    // Runs well past the tween's one second, when its callback would have been due.
    Run(10);
    EXPECT_EQ(completions, 0);
    t.Kill(true);  // harmless on a dead handle
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, CallbacksMayChainAndKillTweens) {
    Transform& t = mover.GetTransform();
    std::vector<float> landings;
    // The value is written before the callback runs, so X() already reads 4 here. The chained
    // tween takes its start from that position and lands on 0 half a second later.
    MoveX(4, 0.5f).OnComplete([&] {
        landings.push_back(X());
        MoveX(0, 0.5f).OnComplete([&] { landings.push_back(X()); });
    });
    // Declared before it is assigned because the callback captures it by reference: the handle
    // exists only once the chain returns, and the callback runs later, when it is filled in.
    // Auto-kill is off, so it is the callback's own Kill that removes the tween.
    Tween self;
    self = Tweens::Scale(t, 2, 0.25f).SetAutoKill(false).OnComplete([&] { self.Kill(); });
    Run(12);
    EXPECT_EQ(landings, (std::vector<float>{4, 0}));
    EXPECT_FALSE(self.IsActive());
    EXPECT_EQ(TweenManager::Of(scene).ActiveCount(), 0u);
}

TEST_F(TweenTest, ACompletionByHandMayKillTweensFromItsCallback) {
    // Completed from game code, outside the tween phase, by a callback that kills the tweens of
    // its target (the finishing one among them) or every tween of the scene.
    TweenManager& manager = TweenManager::Of(scene);
    // Both ways to finish by hand are paired with both ways to kill, four combinations, hence four
    // completions at the end.
    const std::function<void(Tween&)> finishes[] = {
        [](Tween& t) { t.Complete(); },
        [](Tween& t) { t.Kill(true); },
    };
    const std::function<void()> kills[] = {
        [this] { Tweens::Kill(mover.GetTransform()); },
        [&manager] { manager.KillAll(); },
    };
    for (const auto& finish : finishes)
        for (const auto& kill : kills) {
            // The callback runs inside finish(t), so the kill hits a tween that is still in the
            // middle of completing. It must neither fire the callback again nor keep the end value
            // from being set.
            Tween t = MoveX(6, 1).OnComplete([&] {
                ++completions;
                kill();
            });
            // A second tween on the same target shows that the kill reaches beyond the one being
            // completed.
            Tween sibling = Tweens::Scale(mover.GetTransform(), 2, 1);
            finish(t);
            EXPECT_EQ(X(), 6.0f);
            EXPECT_FALSE(t.IsActive());
            EXPECT_FALSE(sibling.IsActive());
        }
    EXPECT_EQ(completions, 4);
    // The manager's count is read after one more frame, whereas the handles above are already dead
    // at once.
    Run(1);
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(TweenTest, PathRunsAlongStraightSegmentsAtEvenSpeedLookingAhead) {
    Transform& t = mover.GetTransform();
    PathOptions look;
    look.LookAlongPath = true;
    // The path begins at the mover's own position, the origin: 10 units along z, then 10 along x.
    // Over two seconds that is 10 units per second.
    Tweens::Path(t, {{0, 0, 10}, {10, 0, 10}}, 2, look).SetEase(Ease::Linear);
    Run(4);  // a quarter of the 20-unit path
    EXPECT_NEAR(glm::length(t.GetPosition() - Vector3(0, 0, 5)), 0, 1e-4f);
    EXPECT_NEAR(glm::length(t.GetForward() - Vector3(0, 0, 1)), 0, 1e-4f);
    // At 1.5 s it has covered 15 units: the whole first segment and 5 of the second, so it now
    // faces along x.
    Run(8);
    EXPECT_NEAR(glm::length(t.GetPosition() - Vector3(5, 0, 10)), 0, 1e-4f);
    EXPECT_NEAR(glm::length(t.GetForward() - Vector3(1, 0, 0)), 0, 1e-4f);
    Run(4);
    EXPECT_EQ(t.GetPosition(), Vector3(10, 0, 10));
}

TEST_F(TweenTest, PunchSwingsAndReturnsExactlyToTheStart) {
    Transform& t = mover.GetTransform();
    t.SetLocalScale({1.5f, 1.5f, 1.5f});
    struct Case {
        int Vibrato;
        float Elasticity;
        bool GoesBelowStart;
    };
    // One swing without elasticity only goes out and comes back; six with full elasticity also
    // swing to the other side of the start.
    for (const Case c : {Case{1, 0, false}, Case{6, 1, true}}) {
        SCOPED_TRACE("vibrato " + std::to_string(c.Vibrato));
        Tweens::PunchScale(t, {1.05f, 1.05f, 1.05f}, 1, c.Vibrato, c.Elasticity);
        float lowest = 10, highest = 0;
        // Steps of 1/64 s are fine enough to catch the peaks, and 64 of them add up to exactly the
        // one second.
        for (int i = 0; i < 64; ++i) {
            scene.Tick(1.0 / 64);
            lowest = std::min(lowest, t.GetLocalScale().x);
            highest = std::max(highest, t.GetLocalScale().x);
        }
        EXPECT_GT(highest, 2.0f);
        EXPECT_EQ(lowest < 1.5f - 1e-3f, c.GoesBelowStart);
        // Must be exact: the second case starts from the scale the first one left behind.
        EXPECT_EQ(t.GetLocalScale(), Vector3(1.5f, 1.5f, 1.5f));
    }
}

TEST_F(TweenTest, RotationTakesTheShortestWayAndFromStartsElsewhere) {
    Transform& t = mover.GetTransform();
    t.SetLocalEulerAngles({0, 0, 39});
    Tweens::LocalRotate(t, {0, 0, -39}, 1).SetEase(Ease::Linear);
    Run(4);
    // The short way from 39 to -39 passes through 0 at half time; the long way round would be at
    // 180.
    EXPECT_NEAR(Math::WrapAngle180(t.GetLocalEulerAngles().z), 0, 1e-3f);
    Run(4);
    // The angle reads back in 0..360, so -39 appears as 360 - 39 = 321.
    EXPECT_NEAR(t.GetLocalEulerAngles().z, 321, 1e-3f);

    // From: starts at the given value at once, ends on the end value.
    t.SetLocalPosition({1, 0, 0});
    MoveX(4, 1).From(Vector3{-4, 0, 0});
    EXPECT_EQ(X(), -4.0f);
    Run(4);
    // Midway between -4 and 4. Starting from the mover's own position, 1, would give 2.5.
    EXPECT_EQ(X(), 0.0f);

    // The capture has to exist before the mismatched From call, a float given to a Vector3 tween,
    // so that it sees the error logged.
    Log::Capture log;
    MoveX(4, 1).From(2.0f);
    EXPECT_TRUE(log.Contains("does not match", LogLevel::Error));
}

TEST_F(TweenTest, AReusedTweenStartsFreshAndItsOldHandleStaysDead) {
    // The first tween dies and goes back to its pool; the next of its kind reuses it.
    Tween first = MoveX(8, 1).SetDelay(0.5f).SetLoops(3, LoopType::Yoyo).OnComplete([this] {
        ++completions;
    });
    first.Kill();
    Run(1);
    // The pool is shared per tween type and not tied to a scene, so the count is compared with one
    // taken just before rather than with a fixed number.
    const std::size_t spare = TweenPool<ValueTween<Vector3>>::SpareCount();
    Tween second = MoveX(4, 1);
    EXPECT_EQ(TweenPool<ValueTween<Vector3>>::SpareCount(), spare - 1) << "taken from the pool";
    EXPECT_FALSE(first.IsActive());
    EXPECT_NE(first, second);
    first.Pause();  // a dead handle must not reach the tween now living in its old object
    first.Complete();
    Run(4);
    // Any leftover would show here: the old half-second delay alone would still hold the mover at
    // 0.
    EXPECT_EQ(X(), 2.0f) << "no delay, one loop, linear: the old settings are gone";
    Run(4);
    EXPECT_EQ(X(), 4.0f);
    EXPECT_EQ(completions, 0) << "the old callback went with the old tween";
    EXPECT_FALSE(second.IsActive());
}

TEST_F(TweenTest, ACallbackKeepsOrReplacesItselfForTheNextCompletion) {
    std::vector<int> calls;
    Tween t = MoveX(2, 0.25f).SetAutoKill(false);
    t.OnComplete([&] { calls.push_back(1); });
    Run(2);
    t.Restart();
    Run(2);
    EXPECT_EQ(calls, (std::vector<int>{1, 1})) << "kept for a restarted tween";
    t.OnComplete([&] {
        calls.push_back(2);
        // Replaces the callback while it is running. The new one waits for the next completion, so
        // the run that adds 2 does not add 3 as well.
        t.OnComplete([&] { calls.push_back(3); });
    });
    t.Restart();
    Run(2);
    t.Restart();
    Run(2);
    EXPECT_EQ(calls, (std::vector<int>{1, 1, 2, 3}));
}
