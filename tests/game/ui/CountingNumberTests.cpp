// The rolling number: first values, rises rolled along the three curves with their roll
// times, falls shown at once, the punch, and the quiet period that hides it. Frames are 1/60 s;
// samples are taken at frame counts whose float sums are not on a boundary of the shown value.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/ui/ChangeTypeBase.h"
#include "src/ui/CountingNumber.h"

using namespace Brawnlane;

namespace {

// Each test gets a scene of its own. Shown suits only counters without a prefix, since stoi throws
// when the text does not start with a number.
class CountingNumberTest : public ::testing::Test {
protected:
    CountingNumber& Make(ChangeType type, float keepTime = 3) {
        Engine::GameObject& go = scene.CreateGameObject("Counter");
        go.AddComponent<Engine::RectTransform>();
        go.AddComponent<Engine::Text>();
        auto& c = go.AddComponent<CountingNumber>();
        c.changeType = type;
        c.KeepTime = keepTime;
        return c;
    }
    /// The number shown (the text without prefix and suffix).
    static int Shown(const CountingNumber& c) { return std::stoi(c.GetShownText()); }

    Engine::Scene scene;
};

}  // namespace

TEST_F(CountingNumberTest, RisesRollAlongTheirCurveAndLandOnTheTarget) {
    struct Case {
        const char* Name;
        ChangeType Type;
        int From, To;
        int SampleFrame, ShownThen;  // shown after that many frames
        int LastRollingFrame;        // still short of the target then, landed two frames later
    };
    // The value shown is cut to a whole number. After 16 of 30 frames, 10 to 20 stands at 15.33
    // and shows 15. Easing in, 21 of 40 frames is 0.525, squared 0.276, so 27; easing out it is
    // the sine of 0.525 of a quarter turn, 0.734, so 73.
    const Case cases[] = {
        {"linear 10 to 20, 0.5 s", ChangeType::Linear, 10, 20, 16, 15, 29},
        {"a rise of 1 rolls 0.1 s", ChangeType::Linear, 10, 11, 5, 10, 5},
        {"0 to 60 in 0.4 s", ChangeType::Linear, 0, 60, 13, 32, 23},
        {"0 to 300 in 1.5 s", ChangeType::Linear, 0, 300, 46, 153, 89},
        {"ease in, 0 to 100 in 2/3 s", ChangeType::Easein, 0, 100, 21, 27, 39},
        {"ease out, 0 to 100 in 2/3 s", ChangeType::Easeout, 0, 100, 21, 73, 39},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CountingNumber& n = Make(c.Type);
        n.ChangeTo(c.From);
        EXPECT_EQ(Shown(n), c.From) << "a first value shows at once";
        EXPECT_FALSE(n.IsRolling());
        n.ChangeTo(c.To);
        EXPECT_TRUE(n.IsRolling());
        int frame = 0;
        for (; frame < c.SampleFrame; ++frame)
            scene.RunFrames(1);
        EXPECT_EQ(Shown(n), c.ShownThen);
        // Goes on with the same frame counter, so the frames add up from the start of the roll. In
        // the row with 5 and 5 there is nothing left to run.
        for (; frame < c.LastRollingFrame; ++frame)
            scene.RunFrames(1);
        EXPECT_TRUE(n.IsRolling());
        EXPECT_LT(Shown(n), c.To);
        // Two frames and not one, as the float sum of the frame times may fall just short of the
        // roll time: 0.5 s is 30 frames, and the check is made after 31.
        scene.RunFrames(2);
        EXPECT_FALSE(n.IsRolling());
        EXPECT_EQ(Shown(n), c.To);
        scene.Destroy(&n.GetGameObject());
        scene.RunFrames(1);
    }
}

TEST_F(CountingNumberTest, FallsShowAtOnceAndTheNextRiseRollsFromThere) {
    CountingNumber& n = Make(ChangeType::Linear);
    n.Init("x", "\nCOMBO!");
    n.ChangeTo(25);
    EXPECT_EQ(n.GetShownText(), "x25\nCOMBO!");
    n.ChangeTo(2);
    EXPECT_EQ(n.GetShownText(), "x2\nCOMBO!");
    EXPECT_FALSE(n.IsRolling());
    n.ChangeTo(3);
    EXPECT_TRUE(n.IsRolling());
    // A rise of 1 takes 0.1 s, or 6 frames. After 3 the value is 2.5 and still shows 2; after 7 it
    // has landed.
    scene.RunFrames(3);
    EXPECT_EQ(n.GetShownText(), "x2\nCOMBO!");
    scene.RunFrames(4);
    EXPECT_EQ(n.GetShownText(), "x3\nCOMBO!");
}

TEST_F(CountingNumberTest, ARiseDuringARollRestartsFromTheSameStart) {
    CountingNumber& n = Make(ChangeType::Linear);
    n.ChangeTo(0);
    n.ChangeTo(20);  // 0.5 s
    // 16 of 30 frames of a rise of 20 is 10.67, shown as 10.
    scene.RunFrames(16);
    EXPECT_EQ(Shown(n), 10);
    n.ChangeTo(25);  // a rise of 5 over 20: 0.5 s from 0 again, not from the 10 on screen
    // Frames count from the restart: 2 of 30 over a rise of 25 is 1.67, shown as 1. After 16 it is
    // 13.33, and after 31 the roll has landed.
    scene.RunFrames(2);
    EXPECT_EQ(Shown(n), 1);
    scene.RunFrames(14);
    EXPECT_EQ(Shown(n), 13);
    scene.RunFrames(15);
    EXPECT_EQ(Shown(n), 25);
}

TEST_F(CountingNumberTest, InitSetsOnlyAFirstValueAndNeverActivates) {
    CountingNumber& n = Make(ChangeType::Linear);
    n.GetGameObject().SetActive(false);
    // The result tells whether a value was there already: false here, where 7 is taken, and true
    // for 9, which is ignored.
    EXPECT_FALSE(n.Init(7));
    EXPECT_EQ(Shown(n), 7);
    EXPECT_FALSE(n.GetGameObject().IsActiveSelf());
    EXPECT_TRUE(n.Init(9));
    EXPECT_EQ(Shown(n), 7);
    n.ChangeTo(8);
    EXPECT_TRUE(n.GetGameObject().IsActiveSelf()) << "a change shows the counter";
    EXPECT_TRUE(n.IsRolling()) << "7 was the first value, so 8 is a rise";
}

TEST_F(CountingNumberTest, TheCounterPunchesWhileRollingAndHidesAfterTheQuietTime) {
    struct Case {
        float KeepTime;
        bool HiddenAfterFourSeconds;
    };
    for (const Case c : {Case{3, true}, Case{0, false}}) {
        SCOPED_TRACE(c.KeepTime);
        CountingNumber& n = Make(ChangeType::Linear, c.KeepTime);
        scene.RunFrames(20);  // the punch played at creation is over
        n.ChangeTo(0);
        n.ChangeTo(40);  // 0.5 s
        scene.RunFrames(3);
        EXPECT_NE(n.GetTransform().GetLocalScale(), Engine::Vector3(1, 1, 1)) << "punching";
        scene.RunFrames(28);  // landed at 0.5 s
        EXPECT_EQ(Shown(n), 40);
        // The quiet time runs from the landing at 0.5 s and not from the change. 31 frames and 2.9
        // s make about 3.42 s, or 2.92 s of quiet, still under 3.
        scene.RunSeconds(2.9);
        EXPECT_TRUE(n.GetGameObject().IsActiveSelf());
        EXPECT_EQ(n.GetTransform().GetLocalScale(), Engine::Vector3(1, 1, 1));
        // Now about 3.12 s of quiet, so a KeepTime of 3 has hidden the counter, while 0 turns the
        // hiding off.
        scene.RunSeconds(0.2);
        EXPECT_EQ(!n.GetGameObject().IsActiveSelf(), c.HiddenAfterFourSeconds);
        scene.Destroy(&n.GetGameObject());
        scene.RunFrames(1);
    }
}

TEST(ChangeTypeTest, CurvesAndABadCurveValue) {
    // With a roll time of 1 the argument is also the share done: 0.55 of 10 is 5.5, cut to 5. Half
    // way, easing in gives 0.25 and easing out 0.707, so 25 and 70.
    EXPECT_EQ(LinearType(0, 10, 1).ChangeText(0.55f), 5);
    EXPECT_EQ(EaseinType(0, 100, 1).ChangeText(0.5f), 25);
    EXPECT_EQ(EaseoutType(0, 100, 1).ChangeText(0.5f), 70);
    EXPECT_EQ(LinearType(5, 5, 1).ChangeText(0.5f), 0);
    // The cast makes a value that names no curve; Make must refuse it with an exception and not
    // fall back to some curve.
    EXPECT_THROW(ChangeTypeBase::Make(static_cast<ChangeType>(7), 0, 1, 1), std::out_of_range);
}
