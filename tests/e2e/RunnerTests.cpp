// The runner on the real game scene, template and physics, steered by injected drags: the
// start, steering and its coasting, the band's edge, the same hand motion at every frame rate
// and screen width, balance on a single plank, the state machine's refusals and speeds, the
// fall death, the finish walk, the animation behaviours, the barbell follower and the drawn
// motion between physics steps.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/StepInterpolation.h"
#include "engine/render/ParticleSystem.h"
#include "src/core/GameLayer.h"
#include "src/core/GameTag.h"
#include "src/core/ResManager.h"
#include "src/feedback/AudioManager.h"
#include "src/feedback/CameraManager.h"
#include "src/player/BackNormalMachine.h"
#include "src/player/BarbellController.h"
#include "src/player/DiscItem.h"
#include "src/player/FollowCtrl.h"
#include "src/services/AnalyticsManager.h"
#include "src/ui/UITipsManager.h"
#include "tests/support/GameHarness.h"

using namespace Brawnlane;
using Engine::Input;
using Engine::Quaternion;
using Engine::Vector3;
using TestSupport::GameHarness;
using LevelState = AnalyticsManager::EnumAnalyticsLevelState;

namespace {

// Drag uses this as its default step, and several timing tolerances are multiples of it, so `2 *
// kFrame` allows a death to land about 0.033 s off.
constexpr double kFrame = 1.0 / 60;

// Remark carries a text just for failures, where it is the cause sent with the call; start and
// completion reports leave it empty.
struct LevelEvent {
    LevelState State;
    std::string LevelName;
    std::string Remark;
};

/// The level reports `game` sent to analytics so far (the mission calls), oldest first.
std::vector<LevelEvent> LevelEventsOf(GameHarness& game) {
    std::vector<LevelEvent> events;
    for (const auto& call : game.Analytics().GetCalls()) {
        // Calls with other names are skipped, so tests can count mission reports and read `back()`
        // without other analytics getting in between.
        if (call.Name == "MissionBegin")
            events.push_back({LevelState::Start, call.Text("missionId"), ""});
        else if (call.Name == "MissionCompleted")
            events.push_back({LevelState::COMPLET, call.Text("missionId"), ""});
        else if (call.Name == "MissionFailed")
            events.push_back({LevelState::FAILED, call.Text("missionId"), call.Text("cause")});
    }
    return events;
}

class RunnerTest : public ::testing::Test {
protected:
    RunnerTest() : game({}, GameHarness::DebugOptions()) {}
    void SetUp() override {
        // Dropping the calls recorded so far makes the first level event a test sees the one its
        // own start causes.
        game.Analytics().Clear();
        Input::SetScreenSize({1080, 1920});  // screen pixels are reference pixels
        game.RunUntilLevelReady();
    }
    // Input is reached through static calls and outlives the fixture, so a changed screen width or
    // a held key must not carry over to the next test.
    void TearDown() override { Input::Reset(); }

    std::vector<LevelEvent> LevelEvents() { return LevelEventsOf(game); }

    // Looks the runner up anew on each call, because a resurgence puts a different
    // PlayerController in place. PlayerCtrl must not be null here; tests that clear it keep their
    // own pointer first.
    PlayerController& Runner() { return *game.Game().PlayerCtrl; }
    Engine::Transform& Body() { return Runner().GetTransform(); }
    Vector3 Position() { return Body().GetPosition(); }
    // Sends the start event directly instead of going through the gesture, then runs one frame so
    // that tests continue with a started level.
    void Start() {
        EventUtil::SendMessage(EventEnum::GameStart);
        game.RunFrames(1);
    }
    /// Frames with the same sideways drag in each.
    void Drag(float dx, int frames, double frame = kFrame) {
        // The drag is injected again before each frame, so the total hand motion is dx times
        // frames. Passing a frame length lets a test replay the same motion at another rate, for
        // instance 1/30 s.
        for (int i = 0; i < frames; ++i) {
            Input::Drag({dx, 0});
            game.GetScene().RunFrames(1, frame);
        }
    }
    /// Puts the runner somewhere at once, as a push or a teleport would.
    void Place(const Vector3& p, float roll = 0) {
        // The whole rotation is replaced, leaving just the roll. The velocity is cleared as well,
        // or a fall or sideways motion from before the move would go on at the new place.
        Body().SetPositionAndRotation(p, Engine::Math::Euler(0, 0, roll));
        Runner().GetComponent<Engine::Rigidbody>()->SetVelocity({0, 0, 0});
    }
    /// Runs until the runner is dead; the seconds that took, or -1.
    double SecondsUntilDead(double most) {
        // Measured in simulated frame time, not wall-clock time. The -1 for a runner that outlives
        // `most` is far from the three seconds the callers expect, so their comparison fails
        // clearly.
        const double t0 = Engine::Time::FrameTime();
        if (!game.RunUntil([&] { return Runner().GetPlayerState() == PlayerState::Die; }, most))
            return -1;
        return Engine::Time::FrameTime() - t0;
    }
    /// The roll as -180..180.
    float Roll() {
        const float z = Body().GetEulerAngles().z;
        // Euler angles are read as 0..360, so a roll of 350 becomes -10 and can be compared with
        // signed bounds.
        return z > 180 ? z - 360 : z;
    }
    /// Forward units per second over `seconds`.
    float ForwardSpeed(double seconds = 0.5) {
        // An average taken by letting the game run, so the runner moves on as a side effect: at 6
        // units per second, the default half second takes it 3 units along the track.
        const float z0 = Position().z;
        game.RunSeconds(seconds);
        return float((Position().z - z0) / seconds);
    }
    BarbellController& Barbell() { return *Runner().BarbellCtrl; }
    /// Leaves `left` discs on the left end and none on the right.
    void LoadOnlyLeft(int left) {
        // Twice the wanted number is loaded first, which puts half on each end: for 2, four discs
        // go on, and taking the right pair off leaves a difference of 2.
        Runner().UpdateDiscNum(2 * left);
        // `auto` without a reference takes a copy of the list, so removing discs from the bar does
        // not disturb the loop over them.
        const auto right = Barbell().GetRightBar();
        for (const auto& d : right) {
            Barbell().RemoveDiscItem(d.Get());
            d->Rlease();
        }
        // A failed ASSERT in a helper returns from the helper alone; the calling test carries on
        // with the failure recorded.
        ASSERT_EQ(Barbell().GetDiffValue(), left);
    }
    Engine::Animator& Anim() { return *Runner().PlayerAnimator; }

    GameHarness game;
};

}  // namespace

// [SECTION] Start and steering

TEST_F(RunnerTest, StandsIdleUntilTheStartGestureThenRunsAndReportsTheLevel) {
    EXPECT_EQ(Runner().GetPlayerState(), PlayerState::Idle);
    EXPECT_EQ(Anim().GetCurrentStateName(), "Idle");
    EXPECT_NEAR(ForwardSpeed(), 0, 1e-3);

    // A stroke over the start area, 8 px a frame.
    Engine::Vector2 pointer{400, 1200};
    // The pointer goes down and moves in separate frames, since the game samples input frame by
    // frame. Two moves of 8 make 16 px and must not start the level; the third makes 24 px and
    // must.
    Input::PointerDown(pointer);
    game.RunFrames(1);
    for (int i = 0; i < 2; ++i) {
        Input::PointerMove(pointer += Engine::Vector2{8, 0});
        game.RunFrames(1);
    }
    EXPECT_EQ(Runner().GetPlayerState(), PlayerState::Idle) << "16 px: not yet a gesture";
    Input::PointerMove(pointer += Engine::Vector2{8, 0});
    game.RunFrames(1);
    Input::PointerUp(pointer);
    game.RunFrames(1);
    // Checked after the release, so lifting the pointer has had its chance to send a second start
    // and did not.
    EXPECT_EQ(game.Events().Count(EventEnum::GameStart), 1u);
    EXPECT_EQ(Runner().GetPlayerState(), PlayerState::Normal);
    ASSERT_EQ(LevelEvents().size(), 1u);
    EXPECT_EQ(LevelEvents()[0].State, LevelState::Start);
    EXPECT_EQ(LevelEvents()[0].LevelName, "1_1");
    EXPECT_EQ(LevelEvents()[0].Remark, "");

    game.RunSeconds(0.3);
    EXPECT_EQ(Anim().GetCurrentStateName(), "Run");
    EXPECT_NEAR(ForwardSpeed(1), 6, 0.05);
    EXPECT_GT(Position().x, 0) << "the start gesture's drag steered the first steps";
    // Another 90 px of drag, well over the length of the start gesture, must now be plain
    // steering.
    Drag(30, 3);
    EXPECT_EQ(game.Events().Count(EventEnum::GameStart), 1u) << "a running level starts once";
}

TEST_F(RunnerTest, ARunnerWithoutALevelStartsWithoutTheReport) {
    // Taken away before the start, because the report is made while the start is handled. The log
    // capture also has to exist by then to hold the warning.
    Runner().SetLevelCtrl(nullptr);
    Engine::Log::Capture log;
    Start();
    EXPECT_EQ(Runner().GetPlayerState(), PlayerState::Normal);
    EXPECT_TRUE(LevelEvents().empty());
    EXPECT_TRUE(log.Contains("no start report", Engine::LogLevel::Warning));
}

// The cases share one running level, so each first waits for the last drag to die out and then
// places the runner afresh. The drag is held for 30 frames and released; the position is read
// before, at the release and after the coasting.
TEST_F(RunnerTest, SteeringFollowsTheDragCoastsOutAndStaysInTheBand) {
    enum class Expect { Still, Coasts, AtTheEdge, BackIntoTheBand };
    struct Case {
        const char* name;
        float startX;
        float drag;  // reference pixels per frame for 30 frames, then released
        Expect expect;
    };
    // The start positions lie on both sides of the band's edge: 2.19 is just inside it and 2.4
    // beyond. Outside the band, a drag back in works while one further out changes nothing.
    const Case cases[] = {
        {"a drag under 0.01 px is no drag", 0, 0.009f, Expect::Still},
        {"a drag follows and coasts out", 0, 6, Expect::Coasts},
        {"toward the edge at the edge", 2.19f, 20, Expect::AtTheEdge},
        {"pushed beyond the band, back in", 2.4f, -6, Expect::BackIntoTheBand},
        {"pushed beyond the band, further out", 2.4f, 6, Expect::Still},
    };
    Start();
    const float limit = DataManager::GetPlayerCtrlData()->MoveXLimit;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.RunSeconds(0.5);  // any earlier drag has coasted out
        // An exact zero is required, because a remainder would be added to the next case's drag.
        ASSERT_EQ(Runner().GetMoveX(), 0);
        // Keeping the current z leaves the runner where it is along the track and changes just its
        // sideways position.
        Place({c.startX, 0, Position().z});
        game.RunFrames(2);
        const float x0 = Position().x;
        Drag(c.drag, 30);
        const float held = Position().x;
        // The threshold shows in the pending drag itself: 0.009 leaves it at zero, while 6, -6 and
        // 20 leave a value to coast on.
        EXPECT_EQ(Runner().GetMoveX() != 0, std::abs(c.drag) > 0.01f);
        game.RunSeconds(0.4);
        const float coasted = Position().x - held;
        EXPECT_EQ(Runner().GetMoveX(), 0) << "the pending drag decays to exactly zero";
        switch (c.expect) {
            case Expect::Still:
                // This also covers the runner beyond the band with an outward drag: it must
                // neither move further out nor be snapped back to the limit.
                EXPECT_NEAR(Position().x, x0, 1e-4);
                break;
            case Expect::Coasts:
                // 30 frames of 6 px: 0.5 s at 6 x 0.6 units per second.
                EXPECT_NEAR(held - x0, 1.8f, 0.1f);
                EXPECT_GT(coasted, 0.02f);
                EXPECT_LT(coasted, 0.3f);
                break;
            case Expect::AtTheEdge:
                // Even 20 px per frame may not carry the runner over the limit, and being stopped
                // there must not push it back from where it started either.
                EXPECT_LT(Position().x, limit);
                EXPECT_GE(Position().x, x0 - 1e-4f);
                break;
            case Expect::BackIntoTheBand:
                // The same drag strength moves about 1.8 units inside the band; at least 0.8 of
                // that must remain when starting from beyond it, which brings the runner from 2.4
                // to below 1.6.
                EXPECT_LT(Position().x, x0 - 0.8f);
                break;
        }
    }
}

// Steering must depend on the share of the screen the finger crosses and on the time it takes, not
// on raw pixels or the number of frames. The first case, 60 Hz at 1080 px, is the measure for the
// others.
TEST_F(RunnerTest, TheSameHandMotionSteersAlikeAtEveryFrameRateAndWidth) {
    Start();
    struct Case {
        double hz;
        float width;
    };
    std::vector<float> travel;
    for (const Case c : {Case{60, 1080}, Case{30, 1080}, Case{144, 1080}, Case{60, 540},
                         Case{144, 540}, Case{30, 540}}) {
        // The height follows the width at 16:9, so 540 wide gives 960 high and the shape of the
        // screen stays the same.
        Input::SetScreenSize({c.width, c.width * 16 / 9});
        game.RunSeconds(0.5);
        // Starting on the left leaves room for the whole travel to the right; reaching the band's
        // edge would cut the distances and make unequal ones look alike.
        Place({-1.5f, 0, Position().z});
        game.RunFrames(2);
        const float x0 = Position().x;
        // The finger crosses a fifth of the screen in 0.4 s, then lets go.
        const double frame = 1 / c.hz;
        // Rounded to whole frames: 24 at 60 Hz, 12 at 30 Hz, and 57.6 becomes 58 at 144 Hz.
        // Dividing the distance by this count keeps the total exact, for example 216 px over 24
        // frames is 9 px per frame.
        const int frames = int(std::lround(0.4 * c.hz));
        Drag(float(c.width * 0.2 / frames), frames, frame);
        game.RunSeconds(0.5);
        travel.push_back(Position().x - x0);
    }
    // Without this floor, a runner that did not steer at all would pass, since the travels would
    // be equal at zero.
    ASSERT_GT(travel[0], 0.5f);
    for (std::size_t i = 1; i < travel.size(); ++i)
        EXPECT_NEAR(travel[i], travel[0], 0.15f * travel[0]) << "case " << i;
}

TEST_F(RunnerTest, TheKeysSteerAtAboutThreeAndAThirdUnitsASecondAndCoastLittle) {
    Start();
    game.RunSeconds(0.3);
    const float x0 = Position().x;
    Input::SetSteerKey(Engine::SteerKey::Right, true);
    game.RunSeconds(0.5);
    Input::SetSteerKey(Engine::SteerKey::Right, false);
    const float held = Position().x;
    game.RunSeconds(0.5);
    // Half a second at this speed is a shift of about 1.7 units, and the coasting after the
    // release must stay under 0.3.
    EXPECT_NEAR((held - x0) / 0.5f, 3.35f, 0.3f);
    EXPECT_LT(Position().x - held, 0.3f);
}

// [SECTION] Single plank

TEST_F(RunnerTest, OnAPlankTheHeavierEndPullsTheRunnerOverAndTheDragBalances) {
    struct Case {
        const char* name;
        float roll;  // at the start, degrees
        int leftSurplus;
        float drag;    // per frame for the first 6 frames
        float lo, hi;  // the roll after one second
    };
    // The bounds show three effects. Within 5 degrees a balanced bar does not turn by itself; at 6
    // it leans on by about 5 degrees in a second, to either side; a surplus of two on the left
    // takes an upright runner to about -10 in the same time. A negative roll therefore means the
    // left end is down.
    const Case cases[] = {
        {"balanced at 3 degrees stays", 3, 0, 0, 2.95f, 3.05f},
        {"balanced at 3 degrees turns only with the drag", 3, 0, 1, -4.5f, 2.7f},
        {"balanced at 6 degrees keeps falling its way", 6, 0, 0, 10.7f, 11.3f},
        {"balanced at -6 degrees keeps falling its way", -6, 0, 0, -11.3f, -10.7f},
        {"two more on the left tip it even upright", 0, 2, 0, -10.3f, -9.7f},
    };
    // The cases set the bar's load themselves: the level's discs must not add to it.
    for (DiscItem* d : game.GetScene().FindObjectsOfType<DiscItem>())
        if (d->GetDiscState() == DiscState::Floor)
            game.GetScene().DestroyImmediate(&d->GetGameObject());
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Going back to Normal is needed because a state is not entered twice: without it, the
        // next case would stay in the plank state of the last one, with no new entry.
        Runner().UpdatePlayerState(PlayerState::Normal);
        game.RunSeconds(0.5);
        Barbell().RemoveAllDiscItem(true);
        if (c.leftSurplus > 0)
            LoadOnlyLeft(c.leftSurplus);
        else
            Runner().UpdateDiscNum(2);
        // The load is set before the plank is entered and the roll after it, so the second that is
        // measured begins with both in place.
        Runner().UpdatePlayerState(PlayerState::SinglePlankBridge);
        Place({0, 0, Position().z}, c.roll);
        Drag(c.drag, 6);
        // The 6 frames of drag are part of the second, so cases with and without a drag are judged
        // after the same time.
        game.RunSeconds(1 - 6 * kFrame);
        const float roll = Roll();
        EXPECT_GE(roll, c.lo);
        EXPECT_LE(roll, c.hi);
        // The drag case ends between -4.5 and 2.7, inside the 5 degrees where a balanced bar
        // rests, so with the hand off the roll must stay put.
        if (c.drag != 0) {
            game.RunSeconds(0.5);
            EXPECT_NEAR(Roll(), roll, 0.01f) << "no drag, no turn below 5 degrees";
        }
        if (c.leftSurplus > 0) {
            // The surplus end is the one that went down.
            const float barY = Barbell().GetTransform().GetPosition().y;
            for (const auto& d : Barbell().GetLeftBar())
                EXPECT_LT(d->GetTransform().GetPosition().y, barY - 0.08f);
        }
        EXPECT_EQ(Runner().GetPlayerState(), PlayerState::SinglePlankBridge);
        // Half the running speed of 6, whatever the tilt or load of the case.
        EXPECT_NEAR(ForwardSpeed(0.2), 3, 0.1f);
    }
}

TEST_F(RunnerTest, TiltedBeyondThirtyDegreesEitherWayTheRunnerFallsOffThePlank) {
    Start();
    // 329 is -31 written as 0..360, so the two values tilt one degree past the limit to opposite
    // sides and show that the wrapped angle is handled.
    for (const float roll : {31.0f, 329.0f}) {
        SCOPED_TRACE(roll);
        game.RunSeconds(0.3);
        Runner().UpdatePlayerState(PlayerState::SinglePlankBridge);
        Place({0, 0, Position().z}, roll);
        game.RunFrames(2);
        EXPECT_EQ(Runner().GetPlayerState(), PlayerState::Die);
        EXPECT_EQ(LevelEvents().back().State, LevelState::FAILED);
        EXPECT_EQ(LevelEvents().back().Remark, "1");
        const auto frozen = Runner().GetComponent<Engine::Rigidbody>()->GetConstraints();
        EXPECT_FALSE(Engine::HasFlags(frozen, Engine::RigidbodyConstraints::FreezeRotationZ))
            << "the fall frees the roll";
        EXPECT_FALSE(UITipsManager::Instance()->IsSinglePlankBridgeGuideShown());
        // The next runner, after the failure and a resurgence.
        game.RunSeconds(1.1);
        // Kept for comparing addresses and not dereferenced later, as the old runner may be gone
        // by then.
        PlayerController* dead = &Runner();
        game.Game().Resurgence();
        ASSERT_TRUE(game.RunUntil(
            [&] {
                // The null test has to come first, because Runner() dereferences PlayerCtrl.
                // Waiting for Normal matters too: the second round does not call Start again.
                return game.Game().PlayerCtrl && &Runner() != dead &&
                       Runner().GetPlayerState() == PlayerState::Normal;
            },
            8));
    }
}

// [SECTION] States

TEST_F(RunnerTest, StatesAreRefusedOutsideTheRunAndAfterDeathAndAreNotReentered) {
    Runner().UpdatePlayerState(PlayerState::Normal);
    EXPECT_EQ(Runner().GetPlayerState(), PlayerState::Idle) << "not playing yet";
    Start();
    Runner().UpdatePlayerState(PlayerState::Dash);
    EXPECT_TRUE(Runner().BarbellTrailObj->IsActiveSelf());
    // Switching the trail off by hand makes a second entry visible: entering Dash turns it on, so
    // it stays off just when the repeated call does nothing.
    Runner().BarbellTrailObj->SetActive(false);
    Runner().UpdatePlayerState(PlayerState::Dash);
    EXPECT_FALSE(Runner().BarbellTrailObj->IsActiveSelf()) << "no second entry";

    // Sets a different camera look beforehand, so the scenery layer can be back in the mask only
    // if entering the plank state restored it.
    CameraManager::Instance()->ChangeCameraBGState(CameraBGState::Attack);
    Runner().UpdatePlayerState(PlayerState::SinglePlankBridge);
    EXPECT_TRUE(
        CameraManager::Instance()->MainCamera->CullingMask.Contains(CameraManager::kSceneryLayer))
        << "the normal look again, with its scenery";
    EXPECT_TRUE(UITipsManager::Instance()->IsSinglePlankBridgeGuideShown());
    Runner().UpdatePlayerState(PlayerState::Slider);
    EXPECT_FALSE(UITipsManager::Instance()->IsSinglePlankBridgeGuideShown());

    Runner().PlayerDead(false, EnumFailureReasons::KnockWall);
    EXPECT_EQ(Runner().GetPlayerState(), PlayerState::Die);
    for (PlayerState s : {PlayerState::Idle, PlayerState::Normal, PlayerState::Dash})
        Runner().UpdatePlayerState(s);
    EXPECT_EQ(Runner().GetPlayerState(), PlayerState::Die);
    // One start and one failure: the refused state changes before the start and after the death
    // have reported nothing.
    ASSERT_EQ(LevelEvents().size(), 2u);
    EXPECT_EQ(LevelEvents()[1].State, LevelState::FAILED);
    EXPECT_EQ(LevelEvents()[1].Remark, "3");
    game.RunSeconds(1.05);
    // Counted after the delay, so an event sent once per refused change would show up here as
    // well.
    EXPECT_EQ(game.Events().Count(EventEnum::GameFail), 1u);
}

// The first case finds the runner already in Normal, so that update changes nothing. DashEnd may
// turn back into Normal while it is measured, which does no harm because both run at 6.
TEST_F(RunnerTest, EachStateRunsAtItsSpeed) {
    struct Case {
        PlayerState state;
        float speed;
    };
    const Case cases[] = {
        {PlayerState::Normal, 6},
        {PlayerState::Slider, 6},
        {PlayerState::DashEnd, 6},
        {PlayerState::Dash, 12},
        {PlayerState::SinglePlankBridge, 3},
        {PlayerState::Dance, 0},
        {PlayerState::Idle, 0},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Engine::EnumName(c.state)));
        Runner().UpdatePlayerState(c.state);
        ASSERT_EQ(Runner().GetPlayerState(), c.state);
        Place({0, 0, Position().z});
        game.RunFrames(2);
        EXPECT_NEAR(ForwardSpeed(), c.speed, 0.05f);
    }
}

TEST_F(RunnerTest, TheFinishWalkEndsWithinReachThenTheLevelCompletes) {
    Start();
    game.RunSeconds(0.5);
    // One unit to the side and three ahead, about 3.16 away, so the walk has to steer as well as
    // advance.
    const Vector3 finish = Position() + Vector3(1, 0, 3);
    // The event carries its argument as std::any, so the value has to be wrapped as exactly a
    // Vector3.
    EventUtil::SendMessage(EventEnum::GameWin, std::any(finish));
    EXPECT_EQ(Runner().GetPlayerState(), PlayerState::MoveFinishPoint);
    EXPECT_FLOAT_EQ(Anim().GetSpeed(), 0.6f);
    ASSERT_TRUE(game.RunUntil([&] { return Runner().GetPlayerState() == PlayerState::Idle; }, 3));
    // Just x and z are compared below; a difference in height does not count against the arrival.
    const Vector3 d = finish - Position();
    // Within reach, plus the one forward step of the arriving step.
    EXPECT_LT(std::hypot(d.x, d.z), 0.2f + 0.06f + 1e-3f);
    // The runner must stand still between arriving and the end event, which comes a little later.
    // The 0.3 s used here are not part of the 1.2 s allowed for it below.
    EXPECT_NEAR(ForwardSpeed(0.3), 0, 1e-3);
    ASSERT_TRUE(
        game.RunUntil([&] { return game.Events().Count(EventEnum::GameEndPoint) > 0; }, 1.2));
    EXPECT_EQ(LevelEvents().back().State, LevelState::COMPLET);
    EXPECT_EQ(LevelEvents().back().LevelName, "1_1");
}

// [SECTION] Ground

TEST_F(RunnerTest, OffTheTrackTheRunnerFallsAndDiesThreeSecondsAfterTheLastGround) {
    Start();
    game.RunSeconds(0.3);
    Place({4, 0, Position().z});  // beyond the floor's side
    game.RunSeconds(0.3);
    EXPECT_FALSE(Runner().IsGround());
    EXPECT_EQ(Runner().GetPlayerAnimState(), PlayerAnimState::NoGround);
    // The 0.3 s already spent in the air are added back, so the total counts from the moment the
    // runner left the floor.
    EXPECT_NEAR(SecondsUntilDead(5) + 0.3, 3, 2 * kFrame);
    EXPECT_EQ(LevelEvents().back().Remark, std::to_string(int(EnumFailureReasons::NoGround)));
}

TEST_F(RunnerTest, ASliderRailUnderTheRunnerHoldsTheFallCount) {
    Start();
    game.RunSeconds(0.3);
    // A rail the probe does not see (layer 2 is not ray cast), beside the track.
    Engine::GameObject& rail = game.GetScene().CreateGameObject("Rail");
    ASSERT_TRUE(rail.SetTag(GameTag::Slider));
    rail.SetLayer(2);
    // The box is 0.2 high, so its top lies at 0, level with the track. Being 60 long and centred
    // 20 ahead, it reaches from 10 behind the runner to 50 ahead, enough for the 24 units run in 4
    // seconds.
    rail.GetTransform().SetPosition({4, -0.1f, Position().z + 20});
    rail.AddComponent<Engine::BoxCollider>().SetSize({1, 0.2f, 60});
    Place({4, 0.02f, Position().z});
    // Longer than the three seconds a fall is allowed, so surviving proves that the contact holds
    // the count although the probe reports no ground.
    game.RunSeconds(4);
    EXPECT_EQ(Runner().GetPlayerState(), PlayerState::Normal);
    EXPECT_FALSE(Runner().IsGround());
    EXPECT_LT(Runner().GetLevelGroundTime(), 0.1f);
    // Sparks fly where the rail touches.
    Engine::ParticleSystem& sparks = *Runner().FrictionParticle.at(0);
    EXPECT_TRUE(sparks.IsPlaying());
    EXPECT_NEAR(sparks.GetTransform().GetPosition().y, 0, 0.1f);
    EXPECT_NEAR(sparks.GetTransform().GetPosition().x, Position().x, 0.5f);
    EXPECT_FALSE(Runner().FrictionParticle.at(1)->IsPlaying()) << "one rail, one effect";
    game.GetScene().Destroy(&rail);
    // The count was held near zero up to here, so removing the rail must give the full three
    // seconds rather than a remainder.
    EXPECT_NEAR(SecondsUntilDead(5), 3, 3 * kFrame);
}

TEST_F(RunnerTest, TwoSparkEffectsServeTwoOfThreeSlidersAndAFreedOneGoesToTheNext) {
    Start();
    game.RunSeconds(0.3);
    const float z = Position().z;
    // Beside the track, on a floor the probe does not see: a rail touching each side of the
    // body (pressing in, so no contact flickers as the body sways) and one touching its head,
    // all at once.
    Engine::GameObject& floor = game.GetScene().CreateGameObject("Floor");
    floor.SetLayer(2);
    floor.GetTransform().SetPosition({4, -0.1f, z + 25});
    floor.AddComponent<Engine::BoxCollider>().SetSize({1.2f, 0.2f, 60});
    // Left, Right and Above are 0, 1 and 2, which add up to Count, 3. The third rail is worked out
    // from that sum below, so the values must stay as they are.
    enum Side { Left, Right, Above, Count };
    // The side rails are 0.1 wide, so their inner faces are 0.29 from the body's middle line. The
    // upper rail's underside is at 1.89 - 0.1 = 1.79.
    const Vector3 places[Count] = {{4 - 0.34f, 0.9f, 0}, {4 + 0.34f, 0.9f, 0}, {4, 1.89f, 0}};
    const Vector3 sizes[Count] = {{0.1f, 1.2f, 60}, {0.1f, 1.2f, 60}, {0.4f, 0.2f, 60}};
    auto rail = [&](Side side) {
        Engine::GameObject& r = game.GetScene().CreateGameObject("Rail");
        EXPECT_TRUE(r.SetTag(GameTag::Slider));
        r.SetLayer(2);
        r.GetTransform().SetPosition(places[side] + Vector3(0, 0, z + 25));
        r.AddComponent<Engine::BoxCollider>().SetSize(sizes[side]);
        return &r;
    };
    Engine::GameObject* rails[Count] = {rail(Left), rail(Right), rail(Above)};
    Place({4, 0.01f, z});

    // The rail each effect sits at in each frame of `seconds`, after the first few.
    auto railsOf = [&](int effect, double seconds, std::set<int>* other = nullptr) {
        std::set<int> seen, seenOther;
        for (int i = 0; i < int(seconds * 60); ++i) {
            game.RunFrames(1);
            // The first frames after a change are not judged, as the contacts and effects may
            // still be moving over. Of the 36 frames in 0.6 s, 32 count.
            if (i < 4) continue;
            for (int e : {0, 1}) {
                const Vector3 p = Runner().FrictionParticle.at(e)->GetTransform().GetPosition();
                const float dx = p.x - Position().x;
                // The side rails sit 0.34 out and the upper one at 0, so 0.2 separates them with
                // room for the body's sway.
                const int side = dx < -0.2f ? Left : dx > 0.2f ? Right : Above;
                (e == effect ? seen : seenOther).insert(side);
            }
        }
        if (other) *other = seenOther;
        return seen;
    };
    std::set<int> second;
    const std::set<int> first = railsOf(0, 0.6, &second);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    const int a = *first.begin(), b = *second.begin();
    ASSERT_NE(a, b) << "two rails, two effects";
    // With rails 0 and 2 served, for example, 3 - 0 - 2 leaves rail 1.
    const int unserved = Count - a - b;  // the third rail touches, with no effect of its own
    EXPECT_TRUE(Runner().FrictionParticle[0]->IsPlaying());
    EXPECT_TRUE(Runner().FrictionParticle[1]->IsPlaying());

    // The rail of the second effect goes: the one left waiting takes the element at index 1.
    game.GetScene().Destroy(rails[b]);
    std::set<int> secondNow;
    EXPECT_EQ(railsOf(0, 0.4, &secondNow), std::set<int>{a});
    EXPECT_EQ(secondNow, std::set<int>{unserved});

    // The rail of the first effect goes and a new one comes in its place: with one entry left,
    // the newcomer takes the element at index 1 too (both rails share it), and the first
    // effect stays where its rail let go (the effects ride along with the runner).
    auto firstOffset = [&] {
        // Measured from the runner, since both move forward all the time and a world position
        // would change even for an effect that is not being placed.
        return Runner().FrictionParticle[0]->GetTransform().GetPosition() - Position();
    };
    const Vector3 letGo = firstOffset();
    game.GetScene().Destroy(rails[a]);
    // A frame between removal and replacement lets the old contact end first, so the new rail is a
    // newcomer and not taken as the same one.
    game.RunFrames(1);
    rail(Side(a));
    const std::set<int> shared = railsOf(1, 0.4);
    // The loop below passes trivially on an empty set, so this makes sure there was something to
    // check.
    EXPECT_FALSE(shared.empty());
    for (int side : shared)
        EXPECT_TRUE(side == a || side == unserved) << side;
    EXPECT_LT(glm::length(firstOffset() - letGo), 0.01f);
    // Once the other rail goes, the newcomer still has the element at index 1 (had it none,
    // it would take the free first one now).
    game.GetScene().Destroy(rails[unserved]);
    EXPECT_EQ(railsOf(1, 0.4), std::set<int>{a});
    EXPECT_LT(glm::length(firstOffset() - letGo), 0.01f);
    EXPECT_LT(Runner().GetLevelGroundTime(), 0.1f);
}

TEST_F(RunnerTest, AFallBegunInAnotherStateCountsFromTheLastGround) {
    Start();
    game.RunSeconds(0.3);
    const float z = Position().z;
    // This first fall uses up one of the three seconds. Were its count kept across the landing and
    // the slide, the last fall would end after about two seconds instead of three.
    Place({4, 0, z});  // one second off the ground while running
    game.RunSeconds(1);
    // One second at 6 units per second has brought the runner about 6 further on, so it is put
    // back on the track at that distance.
    Place({0, 0, z + 6});  // back on the floor
    game.RunSeconds(0.2);
    ASSERT_TRUE(Runner().IsGround());
    Runner().UpdatePlayerState(PlayerState::Slider);
    Place({4, 0, Position().z});  // off the ground while sliding: no count
    game.RunSeconds(0.5);
    Runner().UpdatePlayerState(PlayerState::Normal);
    EXPECT_EQ(Runner().GetPlayerAnimState(), PlayerAnimState::NoGround);
    EXPECT_NEAR(SecondsUntilDead(5), 3, 2 * kFrame) << "a full count, not what was left of one";
}

// [SECTION] Animation behaviours

TEST_F(RunnerTest, DashEndReturnsToRunningAndTheRollToTheRunOnlyWhileRunning) {
    auto stateIs = [&](const char* name) { return Anim().GetCurrentStateName() == name; };
    Start();
    game.RunSeconds(0.3);
    Runner().UpdatePlayerState(PlayerState::DashEnd);
    ASSERT_TRUE(game.RunUntil([&] { return stateIs("DashEnd"); }, 1));
    ASSERT_TRUE(game.RunUntil([&] { return Runner().GetPlayerState() == PlayerState::Normal; }, 3));
    EXPECT_TRUE(game.RunUntil([&] { return stateIs("Run"); }, 1));

    // Starts just the animation; the state remains Normal, and that is what lets the roll go back
    // to the run afterwards.
    Runner().PlayAnim(PlayerAnimState::Roll);
    ASSERT_TRUE(game.RunUntil([&] { return stateIs("Roll"); }, 1));
    EXPECT_TRUE(game.RunUntil([&] { return stateIs("Run"); }, 3));
    EXPECT_EQ(Runner().GetPlayerAnimState(), PlayerAnimState::Run);

    Runner().UpdatePlayerState(PlayerState::Slider);
    Runner().PlayAnim(PlayerAnimState::Roll);
    // As long as the running roll above was given to return, so the slider has had the same chance
    // to leave it.
    game.RunSeconds(3);
    EXPECT_TRUE(stateIs("Roll")) << "sliding, the roll is not turned back into the run";
}

TEST_F(RunnerTest, TheThrowSoundPlaysOncePerVisitOfTheThrow) {
    Engine::AudioSource& sound = *AudioManager::Instance()->ThrowAudio;
    int starts = 0;
    // Holds the sound's last seen state across calls of `run`, so a sound still playing when one
    // call ends is not counted again in the next.
    bool was = false;
    auto run = [&](double seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) {
            game.RunFrames(1);
            // Counts the change from silent to playing. Checking once per frame is enough while
            // the sound lasts longer than a frame.
            starts += sound.IsPlaying() && !was ? 1 : 0;
            was = sound.IsPlaying();
        }
    };
    Start();
    run(0.3);
    Runner().UpdatePlayerState(PlayerState::Dash);
    run(2);  // the throw, then the dash loops on
    EXPECT_EQ(Anim().GetCurrentStateName(), "Dash");
    EXPECT_EQ(starts, 1);
    // Leaves the dash so that the next one is a real entry; asking for Dash during Dash would be
    // ignored and no second throw would come.
    Runner().UpdatePlayerState(PlayerState::Normal);
    run(0.5);
    Runner().UpdatePlayerState(PlayerState::Dash);
    run(1);
    EXPECT_EQ(starts, 2);
}

TEST_F(RunnerTest, WithoutACharacterTheBehavioursDoNothing) {
    Start();
    Runner().UpdatePlayerState(PlayerState::DashEnd);
    // Runner() goes through PlayerCtrl, which is about to be null, so the runner has to be
    // remembered for the checks below.
    PlayerController* runner = &Runner();
    game.Game().PlayerCtrl = nullptr;
    BackNormalMachine behaviour;
    Engine::AnimatorStateInfo info;
    info.NormalizedTime = 1;
    behaviour.OnStateUpdate(*runner->PlayerAnimator, info);
    EXPECT_EQ(runner->GetPlayerState(), PlayerState::DashEnd);
}

// [SECTION] Barbell follower and drawing

TEST_F(RunnerTest, TheBarbellFollowsTheHandAfterASettlingPauseAndIsLeftAloneOnceDropped) {
    FollowCtrl& follow = *Runner().BarbellFollowCtrl;
    Engine::Transform& holder = follow.GetTransform();
    Engine::Transform& hand = *Runner().NewBarbellPoint;
    // A quaternion and its negative describe the same rotation, hence the absolute value. Results
    // near 1 mean alike: above 0.99999 is within about half a degree, while below 0.999 is more
    // than 5 degrees apart.
    auto dot = [](const Quaternion& a, const Quaternion& b) { return std::abs(glm::dot(a, b)); };
    Start();
    game.RunSeconds(0.5);
    Engine::StepInterpolation& interp = Engine::StepInterpolation::Of(game.GetScene());
    for (int i = 0; i < 12; ++i) {
        game.RunFrames(1);
        EXPECT_LT(glm::length(holder.GetPosition() - hand.GetPosition()), 1e-4f);
        // Between BeginDraw and EndDraw the transforms hold the drawn poses, so holder and hand
        // are compared a second time there. EndDraw must follow before the next frame, so that the
        // game goes on from the simulated poses.
        interp.BeginDraw(Engine::Time::FixedStepFraction());
        EXPECT_LT(glm::length(holder.GetPosition() - hand.GetPosition()), 1e-4f) << "as drawn";
        interp.EndDraw();
    }
    EXPECT_GT(dot(holder.GetRotation(), hand.GetRotation()), 0.99999f);

    // A new animation: the holder keeps its rotation for 0.2 s while the hand turns.
    const Quaternion held = holder.GetRotation();
    Runner().PlayAnim(PlayerAnimState::Roll);
    // 0.15 s lies inside the pause; the further 0.1 s below makes 0.25, past its end. The position
    // has to follow the hand during the pause too, as just the rotation waits.
    game.RunSeconds(0.15);
    EXPECT_GT(dot(holder.GetRotation(), held), 0.99999f);
    EXPECT_LT(dot(hand.GetRotation(), held), 0.999f) << "the roll turns the hand";
    EXPECT_LT(glm::length(holder.GetPosition() - hand.GetPosition()), 1e-4f);
    game.RunSeconds(0.1);
    EXPECT_GT(dot(holder.GetRotation(), hand.GetRotation()), 0.99999f);

    // Dropped with a body of its own: the follower writes neither holder nor barbell.
    Engine::Transform& barbell = Barbell().GetTransform();
    auto& body = barbell.GetGameObject().AddComponent<Engine::Rigidbody>();
    body.SetMass(5);
    // One frame for the follower to meet the new body before the reference positions are taken.
    game.RunFrames(1);
    const Vector3 local = holder.GetLocalPosition();
    const Vector3 start = barbell.GetPosition();
    game.RunSeconds(0.5);
    // Local coordinates leave out the motion of the holder's parent, so an unchanged value means
    // that nothing wrote to the holder itself.
    EXPECT_EQ(holder.GetLocalPosition(), local);
    EXPECT_LT(barbell.GetPosition().y, start.y - 0.5f) << "it falls as simulated";
}

TEST_F(RunnerTest, TheRunnerIsDrawnAdvancingATenthEveryFrame) {
    Start();
    game.RunSeconds(0.5);
    Engine::StepInterpolation& interp = Engine::StepInterpolation::Of(game.GetScene());
    float last = 0;
    for (int i = 0; i < 60; ++i) {
        game.RunFrames(1);
        const Vector3 simulated = Position();
        interp.BeginDraw(Engine::Time::FixedStepFraction());
        const float z = Position().z;
        interp.EndDraw();
        // Read after EndDraw: the drawn pose must be gone again, exactly, or it would feed back
        // into the simulation.
        EXPECT_EQ(Position(), simulated) << "game code reads the simulated pose";
        // The first frame has no earlier drawn position to compare with. From then on, 6 units per
        // second at 60 frames is 0.1 per frame, even where physics steps and frames do not line
        // up.
        if (i > 0) {
            EXPECT_NEAR(z - last, 0.1f, 0.01f) << "frame " << i;
        }
        last = z;
    }
}

// [SECTION] Item base

TEST_F(RunnerTest, ItemsAreDiscsUnlessTheySayOtherwiseAndGoBackToTheirPool) {
    EXPECT_EQ(Barbell().GetItemType(), EnumItemType::Disc) << "the barbell sets no kind";
    // Guards the `front()` below, which is undefined on an empty bar.
    ASSERT_GT(Barbell().GetDiscNum(), 0);
    DiscItem& carried = *Barbell().GetRightBar().front();
    EXPECT_EQ(carried.GetDiscState(), DiscState::Player);
    Engine::GameObject& go = carried.GetGameObject();
    // Taken off the bar before it is released, so the barbell does not go on listing a disc that
    // lies in the pool.
    Barbell().RemoveDiscItem(&carried);
    carried.Rlease();
    EXPECT_FALSE(go.IsActiveSelf());
    Engine::GameObject* again = nullptr;
    // The pool may hand out other discs first, so up to 40 are drawn until the released one turns
    // up. The reference `go` stays usable because releasing switches the object off instead of
    // destroying it.
    for (int i = 0; i < 40 && again != &go; ++i)
        again = ResManager::GetItemGO(EnumItemType::Disc);
    ASSERT_EQ(again, &go) << "the released disc comes back out of the disc pool";
    EXPECT_TRUE(go.IsActiveSelf());
    // Taking the disc from the pool has to undo what being carried changed: it left as a Player
    // disc and returns as a Floor one with a trigger collider.
    EXPECT_EQ(carried.GetDiscState(), DiscState::Floor);
    EXPECT_TRUE(go.GetComponent<Engine::Collider>()->IsTrigger());
}

// Uses no fixture: a death ends a level, so each case builds its own harness and starts from a
// fresh run.
TEST(RunnerContacts, AKnockWallKillsOnlyWhenMetInTheAirAboveTheFeet) {
    struct Case {
        const char* name;
        float height;  // of the runner's feet when it meets the wall
        bool sliding;  // in the slide the probe never grounds the runner, so it stays airborne
        Vector3 wall;  // centre, z from the runner
        Vector3 size;
        bool dies;
    };
    const Case cases[] = {
        {"running on the floor into it", 0, false, {0, 1, 1.5f}, {4, 2, 0.4f}, false},
        {"in the air into it", 3, false, {0, 4, 1.5f}, {4, 2, 0.4f}, true},
        {"sliding in the air into it", 3, true, {0, 4, 1.5f}, {4, 2, 0.4f}, true},
        // Its top 1 below the feet: the first touch is at the feet, not above them.
        {"landing on top of it from the air", 3, true, {0, 1, 6}, {4, 2, 16}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness fresh({}, GameHarness::DebugOptions());
        fresh.RunUntilLevelReady();
        EventUtil::SendMessage(EventEnum::GameStart);
        fresh.RunFrames(10);
        PlayerController& runner = *fresh.Game().PlayerCtrl;
        if (c.sliding) runner.UpdatePlayerState(PlayerState::Slider);
        const float z = runner.GetTransform().GetPosition().z;
        Engine::GameObject& wall = fresh.GetScene().CreateGameObject("Wall");
        wall.SetLayer(GameLayer::KnockWall);
        wall.GetTransform().SetPosition(c.wall + Vector3(0, 0, z));
        wall.AddComponent<Engine::BoxCollider>().SetSize(c.size);
        runner.GetTransform().SetPosition({0, c.height, z});
        // Gravity stays on for the floor case and where the wall's top is below the feet: 1 + 1 =
        // 2 under a height of 3. For the walls centred at 4 the top is 5, so gravity goes off and
        // the runner meets the front face at its starting height.
        const bool falls = c.height == 0 || c.wall.y + c.size.y / 2 < c.height;
        runner.GetComponent<Engine::Rigidbody>()->SetUseGravity(falls);
        bool grounded = false;
        // 36 frames are 0.6 s, about 3.6 units at running speed. The upright walls' front face is
        // 1.5 - 0.2 = 1.3 ahead, so the runner reaches it well within that time.
        for (int i = 0; i < 36; ++i) {
            fresh.RunFrames(1);
            // Collected over the whole run, because a single grounded frame would offer another
            // reason for surviving than the height of the contact.
            grounded = grounded || runner.IsGround();
        }
        EXPECT_EQ(runner.GetPlayerState() == PlayerState::Die, c.dies);
        if (c.dies) {
            EXPECT_EQ(LevelEventsOf(fresh).back().Remark,
                      std::to_string(int(EnumFailureReasons::KnockWall)));
        }
        if (c.sliding && !c.dies) {
            // It stands on the wall, and it was in the air all along, so the height decided.
            EXPECT_NEAR(runner.GetTransform().GetPosition().y, c.wall.y + c.size.y / 2, 0.05f);
            EXPECT_FALSE(grounded);
        }
    }
}

TEST_F(RunnerTest, WithoutAnAnimatorTheStatesStillChangeWithOneWarning) {
    // Removed before the start, so the start's own animation change already has to cope without it
    // and falls under the single warning.
    Runner().PlayerAnimator = nullptr;
    Engine::Log::Capture log;
    Start();
    for (PlayerState s : {PlayerState::Dash, PlayerState::DashEnd, PlayerState::Normal})
        Runner().UpdatePlayerState(s);
    game.RunSeconds(0.3);
    EXPECT_EQ(Runner().GetPlayerState(), PlayerState::Normal);
    // The runner keeps track of the wanted animation itself, so this value is right even with
    // nothing there to play it.
    EXPECT_EQ(Runner().GetPlayerAnimState(), PlayerAnimState::Run);
    int warnings = 0;
    for (const Engine::LogLine& line : log.Lines())
        warnings += line.Text.find("no animator") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1);
    EXPECT_NEAR(ForwardSpeed(), 6, 0.05f);
}
