// Routines and timers: each kind of wait, nesting, stopping by deactivation and destruction,
// and timers that die with their component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace Engine;

namespace {

// Runs small coroutines and Invoke timers on a Host and checks in which frame each step happens. A
// routine appends strings to Events; StartCoroutine runs it up to its first wait before returning,
// and later Tick or RunFrames calls resume it, so comparing Events between ticks shows how far it
// got. The fixture gives each test a fresh Scene with one active host. Routines keep only
// references and pointers to what they report into, so those targets must outlive the waits.
struct Host : Component {
    std::vector<std::string> Events;
};

Routine WaitFrames(Host& h) {
    h.Events.push_back("start");
    co_await NextFrame{};
    h.Events.push_back("frame1");
    co_await NextFrame{};
    h.Events.push_back("frame2");
}

// The time is stored through the pointer only on resume, so a caller's initial -1 means "still
// waiting".
Routine WaitSeconds(Host& h, float s, double* resumedAt) {
    co_await Seconds{s};
    *resumedAt = Time::TimeSinceStart();
    h.Events.push_back("seconds");
}

Routine Inner(Host& h) {
    h.Events.push_back("inner-begin");
    co_await NextFrame{};
    h.Events.push_back("inner-end");
}

Routine Outer(Host& h) {
    h.Events.push_back("outer-begin");
    // Awaiting a routine costs no frame of its own: Inner starts at once, and Outer goes on in the
    // same frame in which Inner ends.
    co_await Inner(h);
    h.Events.push_back("outer-end");
}

Routine Forever(Host& h) {
    for (;;) {
        h.Events.push_back("tick");
        // This wait is what hands control back; without it StartCoroutine would never return.
        co_await NextFrame{};
    }
}

}  // namespace

class RoutineTest : public ::testing::Test {
protected:
    Scene scene;
    // Declared after scene because members are initialised in declaration order and this one is
    // made from it.
    Host& host = scene.CreateGameObject("host").AddComponent<Host>();
};

TEST_F(RoutineTest, RunsToFirstWaitThenOncePerFrame) {
    host.StartCoroutine(WaitFrames(host));
    EXPECT_EQ(host.Events, (std::vector<std::string>{"start"}));
    scene.Tick(1.0 / 60);
    EXPECT_EQ(host.Events.back(), "frame1");
    scene.Tick(1.0 / 60);
    EXPECT_EQ(host.Events.back(), "frame2");
    EXPECT_EQ(scene.GetScheduler().RunningCount(), 0u);
}

TEST_F(RoutineTest, SecondsOfGameTimeOnTheFirstFrameAfter) {
    double at = -1;
    host.StartCoroutine(WaitSeconds(host, 0.5f, &at));
    // 29 frames make 29/60 = 0.483 s, just short of the 0.5 s wait.
    scene.RunFrames(29);
    EXPECT_EQ(at, -1);
    scene.Tick(1.0 / 60);  // frame 30: 0.5 s have passed
    EXPECT_NEAR(at, 0.5, 1e-6);
    // Long frames are capped at 1/3 s of game time.
    double at2 = -1;
    host.StartCoroutine(WaitSeconds(host, 0.5f, &at2));
    scene.Tick(5.0);
    EXPECT_EQ(at2, -1);
    scene.Tick(5.0);
    // The wait ends on a frame, not at its exact time: 1/3 s is too short, so it resumes at 2/3 s.
    EXPECT_NEAR(at2 - at, 2.0 / 3.0, 1e-6);
}

TEST_F(RoutineTest, EndOfFrameAndUntil) {
    bool flag = false;
    auto r = [](Host& h, bool& f) -> Routine {
        co_await EndOfFrame{};
        h.Events.push_back("eof");
        // The predicate holds a reference to the test's flag, so the later assignment is seen when
        // it is evaluated again.
        co_await Until{[&f] { return f; }};
        h.Events.push_back("until");
    };
    host.StartCoroutine(r(host, flag));
    EXPECT_TRUE(host.Events.empty());
    scene.Tick(1.0 / 60);
    EXPECT_EQ(host.Events, (std::vector<std::string>{"eof"}));
    scene.RunFrames(3);
    EXPECT_EQ(host.Events.size(), 1u);
    flag = true;
    scene.Tick(1.0 / 60);
    EXPECT_EQ(host.Events.back(), "until");
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEnd) {
    host.StartCoroutine(Outer(host));
    EXPECT_EQ(host.Events, (std::vector<std::string>{"outer-begin", "inner-begin"}));
    scene.Tick(1.0 / 60);
    EXPECT_EQ(host.Events,
              (std::vector<std::string>{"outer-begin", "inner-begin", "inner-end", "outer-end"}));
}

TEST_F(RoutineTest, DeactivationStopsRoutinesDisablingDoesNot) {
    host.StartCoroutine(Forever(host));
    scene.Tick(1.0 / 60);
    host.SetEnabled(false);
    scene.Tick(1.0 / 60);
    // One tick from StartCoroutine itself and one from each of the two frames.
    EXPECT_EQ(host.Events.size(), 3u);  // still ticking while disabled
    host.GetGameObject().SetActive(false);
    scene.RunFrames(3);
    EXPECT_EQ(host.Events.size(), 3u);
    host.GetGameObject().SetActive(true);
    scene.RunFrames(3);
    EXPECT_EQ(host.Events.size(), 3u);  // not resumed by reactivation
    EXPECT_FALSE(host.StartCoroutine(Routine{}));
}

TEST_F(RoutineTest, RefusedOnInactiveObject) {
    host.GetGameObject().SetActive(false);
    EXPECT_FALSE(host.StartCoroutine(Forever(host)));
    // Creating the routine object runs none of its body; only an accepted StartCoroutine does.
    EXPECT_TRUE(host.Events.empty());
}

TEST_F(RoutineTest, StopFromInsideAndDestroyOwnerFromInside) {
    auto selfStop = [](Host& h) -> Routine {
        h.Events.push_back("a");
        co_await NextFrame{};
        h.StopAllCoroutines();
        h.Events.push_back("b");  // runs on to the next wait
        co_await NextFrame{};
        h.Events.push_back("never");
    };
    host.StartCoroutine(selfStop(host));
    scene.RunFrames(3);
    EXPECT_EQ(host.Events, (std::vector<std::string>{"a", "b"}));

    GameObject& other = scene.CreateGameObject("other");
    Host& h2 = other.AddComponent<Host>();
    Ref<GameObject> ref(&other);
    auto killOwner = [](Host& h) -> Routine {
        co_await NextFrame{};
        // The owner dies while its own routine is executing, so nothing after this call may use h;
        // the body only goes on to its next wait.
        h.GetScene().DestroyImmediate(&h.GetGameObject());
        co_await NextFrame{};
    };
    h2.StartCoroutine(killOwner(h2));
    scene.RunFrames(2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(scene.GetScheduler().RunningCount(), 0u);
}

TEST_F(RoutineTest, TimersFireOnceAndDieWithTheirComponent) {
    int fired = 0;
    host.Invoke([&] { ++fired; }, 1.0f);
    scene.RunFrames(59);
    // 59/60 s is still under the 1 s delay; the next frame reaches it.
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(host.IsInvoking());
    scene.Tick(1.0 / 60);
    EXPECT_EQ(fired, 1);
    scene.RunFrames(120);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(host.IsInvoking());

    GameObject& other = scene.CreateGameObject("other");
    Host& h2 = other.AddComponent<Host>();
    h2.Invoke([&] { ++fired; }, 0.1f);
    // Adding 100 instead of 1 tells a timer that escaped cancelling apart from one that outlived
    // its destroyed component.
    TimerHandle cancelled = host.Invoke([&] { fired += 100; }, 0.1f);
    host.CancelInvoke(cancelled);
    scene.DestroyImmediate(&other);
    scene.RunFrames(30);
    EXPECT_EQ(fired, 1);
}

TEST_F(RoutineTest, TimerAddedByTimerFiresOnALaterFrame) {
    std::vector<std::uint64_t> frames;
    host.Invoke(
        [&] {
            frames.push_back(Time::FrameCount());
            host.Invoke([&] { frames.push_back(Time::FrameCount()); }, 0);
        },
        0);
    scene.RunFrames(3);
    ASSERT_EQ(frames.size(), 2u);
    // Even with zero delay, the inner timer waits for the next frame, so a timer that keeps
    // re-arming itself cannot hold one frame forever.
    EXPECT_EQ(frames[1], frames[0] + 1);
}
