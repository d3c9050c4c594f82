// The track areas on the real game scene and physics: each area built around a runner in a
// given state, the runner's state, the camera's background and the events that follow, a dead
// runner included; leaving the areas; the dash guides only on the level whose id is 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "src/feedback/CameraManager.h"
#include "src/track/DashEndArea.h"
#include "src/track/DashStartArea.h"
#include "src/track/DeadArea.h"
#include "src/track/FinishArea.h"
#include "src/track/FinishDiamondArea.h"
#include "src/track/SingleBridgeArea.h"
#include "src/track/SliderArea.h"
#include "src/track/SpecialArea.h"
#include "src/ui/UITipsManager.h"
#include "tests/support/GameHarness.h"

using namespace Brawnlane;
using Engine::GameObject;
using Engine::Vector3;
using TestSupport::GameHarness;

namespace {

using Guide = UITipsManager::GuideType;

// The kinds of area that Build can make. Two pairs share a component and differ in one setting:
// DashStart and FinishDashStart are both a DashStartArea, told apart by IsFinishArea, and
// SpecialBridge and SpecialNormal are both a SpecialArea, told apart by AreaType.
enum class Area {
    Dead,
    Slider,
    DashStart,
    FinishDashStart,
    DashEnd,
    Finish,
    FinishDiamond,
    SingleBridge,
    SpecialBridge,
    SpecialNormal,
};

// The members are public, SetUp included, because the table test makes objects of a type derived
// from this one and drives them from outside, as f.SetUp() and f.Build(), besides the usual TEST_F
// use.
class TrackAreaTest : public ::testing::Test {
public:
    TrackAreaTest() : game({}, GameHarness::DebugOptions()) {}
    // The helpers below dereference the runner and the current level without a check, so nothing
    // may use them before the level is ready.
    void SetUp() override { game.RunUntilLevelReady(); }

    PlayerController& Runner() { return *game.Game().PlayerCtrl; }
    CameraManager& Camera() { return *CameraManager::Instance(); }
    UITipsManager& Tips() { return *UITipsManager::Instance(); }

    /// The runner in `state`, still playing (dead by a knock wall for Die).
    void Enter(PlayerState state) {
        // The run is started and given two frames before a state is forced, so the forced state
        // comes on top of a run under way. For Normal nothing is forced: the start alone has to
        // bring the runner there.
        EventUtil::SendMessage(EventEnum::GameStart);
        game.RunFrames(2);
        // Death goes through PlayerDead and not UpdatePlayerState, so that a failure reason is on
        // record. KnockWall is a reason no area here gives, which lets a test see whether an area
        // has overwritten it.
        if (state == PlayerState::Die)
            Runner().PlayerDead(false, EnumFailureReasons::KnockWall);
        else if (state != PlayerState::Normal)
            Runner().UpdatePlayerState(state);
        // A fatal assertion needs a void function and returns from this one only, so the calling
        // test goes on after a failure here.
        ASSERT_EQ(Runner().GetPlayerState(), state);
    }

    /// The area around the runner (a volume), or under its feet (a plank), joining the physics
    /// at the next step.
    GameObject& Build(Area area) {
        // Parented to the current level, so CurLevelCtrl must be set whenever Build is called.
        GameObject& go =
            game.GetScene().CreateGameObject("TestArea", &game.Game().CurLevelCtrl->GetTransform());
        const Vector3 at = Runner().GetTransform().GetPosition();
        // These three are met by contact under the feet; the other kinds are volumes that the
        // runner stands in.
        const bool plank = area == Area::SingleBridge || area == Area::SpecialBridge ||
                           area == Area::SpecialNormal;
        // With boxes centred on their object, a plank 0.2 high placed 0.05 down reaches from 0.15
        // below the runner's origin to 0.05 above it, so it touches the feet. A volume 3 high
        // placed 1 up reaches from 0.5 below to 2.5 above.
        go.GetTransform().SetPosition(plank ? at + Vector3{0, -0.05f, 0} : at + Vector3{0, 1, 0});
        auto& box = go.AddComponent<Engine::BoxCollider>();
        box.SetSize(plank ? Vector3{1, 0.2f, 4} : Vector3{3, 3, 4});
        // Planks stay solid and report collisions, while volumes are triggers. The two reach an
        // area by different callbacks, so this must match the kind being built.
        box.SetIsTrigger(!plank);
        switch (area) {
            case Area::Dead:
                go.AddComponent<DeadArea>();
                break;
            case Area::Slider:
                go.AddComponent<SliderArea>();
                break;
            case Area::DashStart:
            case Area::FinishDashStart: {
                auto& start = go.AddComponent<DashStartArea>();
                start.IsFinishArea = area == Area::FinishDashStart;
                // The particle system sits on the area's own object, where the table test looks it
                // up again with GetComponent.
                start.WindParticle = &go.AddComponent<Engine::ParticleSystem>();
                // Kept from starting by itself and stopped at once, so that if it plays later, it
                // is the area that started it.
                start.WindParticle->PlayOnAwake = false;
                start.WindParticle->Stop(true);
                break;
            }
            case Area::DashEnd:
                go.AddComponent<DashEndArea>();
                break;
            case Area::Finish: {
                // A child of the area, so it is destroyed along with it. It lies 6 ahead of the
                // runner, well past the volume's own reach of 2, so the finish point cannot be
                // mistaken for the area's position.
                GameObject& point = game.GetScene().CreateGameObject("Point", &go.GetTransform());
                point.GetTransform().SetPosition(at + Vector3{0, 0, 6});
                go.AddComponent<FinishArea>().FinishPointTrans = &point.GetTransform();
                break;
            }
            case Area::FinishDiamond:
                go.AddComponent<FinishDiamondArea>();
                break;
            case Area::SingleBridge:
                go.AddComponent<SingleBridgeArea>();
                break;
            case Area::SpecialBridge:
            case Area::SpecialNormal:
                // The same component with two settings: only the SinglePlankBridge kind is
                // expected to change the runner's state, and Normal is the control.
                go.AddComponent<SpecialArea>().AreaType = area == Area::SpecialBridge
                                                              ? EnumAreaType::SinglePlankBridge
                                                              : EnumAreaType::Normal;
                break;
        }
        return go;
    }

    GameHarness game;
};

}  // namespace

// Each row gets a game of its own, because a dead runner or a finished level could not serve the
// next row. The steps are the same throughout: enter the state, build the area on the runner, let
// time pass, then compare state, camera, events and guides.
TEST(TrackAreas, EachAreaChangesTheRunnerCameraAndEventsAndNothingForTheDead) {
    struct Case {
        const char* name;
        Area area;
        PlayerState before;
        PlayerState after;
        CameraBGState camera;
        // Both counts are compared as totals with nothing subtracted, which works because the game
        // is new for each row.
        int dashEnds;
        int wins;
        std::vector<Guide> guides;  // on the level whose id is 1
    };
    // The rows for a living runner come first, then those for a dead one. Some expect only part of
    // the effects: the diamond zone changes the background and leaves the runner dashing, and a
    // dash into the finish leaves the background Normal where a dash on the way turns it to
    // Attack.
    const std::vector<Case> cases = {
        // name                       area                 before / after
        {"dead area kills",
         Area::Dead,
         PlayerState::Normal,
         PlayerState::Die,
         CameraBGState::Normal,
         0,
         0,
         {}},
        {"slide",
         Area::Slider,
         PlayerState::Normal,
         PlayerState::Slider,
         CameraBGState::Normal,
         0,
         0,
         {}},
        {"dash on the way",
         Area::DashStart,
         PlayerState::Normal,
         PlayerState::Dash,
         CameraBGState::Attack,
         0,
         0,
         {Guide::Dash}},
        {"dash into the finish",
         Area::FinishDashStart,
         PlayerState::Normal,
         PlayerState::Dash,
         CameraBGState::Normal,
         0,
         0,
         {Guide::FinishDash}},
        {"dash end",
         Area::DashEnd,
         PlayerState::Dash,
         PlayerState::DashEnd,
         CameraBGState::Normal,
         1,
         0,
         {}},
        {"finish line",
         Area::Finish,
         PlayerState::Dash,
         PlayerState::MoveFinishPoint,
         CameraBGState::Normal,
         0,
         1,
         {}},
        {"diamond zone",
         Area::FinishDiamond,
         PlayerState::Dash,
         PlayerState::Dash,
         CameraBGState::Diamond,
         0,
         0,
         {}},
        {"first plank",
         Area::SingleBridge,
         PlayerState::Normal,
         PlayerState::SinglePlankBridge,
         CameraBGState::Normal,
         0,
         0,
         {}},
        {"later plank",
         Area::SpecialBridge,
         PlayerState::Normal,
         PlayerState::SinglePlankBridge,
         CameraBGState::Normal,
         0,
         0,
         {}},
        {"plank of another kind",
         Area::SpecialNormal,
         PlayerState::Normal,
         PlayerState::Normal,
         CameraBGState::Normal,
         0,
         0,
         {}},
        // A dead runner (its ragdoll may roll on) sets off nothing at all.
        {"dead: dead area",
         Area::Dead,
         PlayerState::Die,
         PlayerState::Die,
         CameraBGState::Normal,
         0,
         0,
         {}},
        {"dead: dash start",
         Area::DashStart,
         PlayerState::Die,
         PlayerState::Die,
         CameraBGState::Normal,
         0,
         0,
         {}},
        {"dead: finish dash start",
         Area::FinishDashStart,
         PlayerState::Die,
         PlayerState::Die,
         CameraBGState::Normal,
         0,
         0,
         {}},
        {"dead: dash end",
         Area::DashEnd,
         PlayerState::Die,
         PlayerState::Die,
         CameraBGState::Normal,
         0,
         0,
         {}},
        {"dead: finish line",
         Area::Finish,
         PlayerState::Die,
         PlayerState::Die,
         CameraBGState::Normal,
         0,
         0,
         {}},
        {"dead: diamond zone",
         Area::FinishDiamond,
         PlayerState::Die,
         PlayerState::Die,
         CameraBGState::Normal,
         0,
         0,
         {}},
        {"dead: plank",
         Area::SpecialBridge,
         PlayerState::Die,
         PlayerState::Die,
         CameraBGState::Normal,
         0,
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An object of a gtest fixture needs a TestBody, which is pure virtual in the base class,
        // so an empty one is given. The object lives for one pass of the loop, so its game is torn
        // down before the next row builds another.
        struct Fixture : TrackAreaTest {
            void TestBody() override {}
        } f;
        // The framework calls SetUp only on fixtures it creates itself, so here it is called by
        // hand.
        f.SetUp();
        f.Enter(c.before);
        // Guides shown before the area was built are not the area's doing, so their number is kept
        // and cut off below.
        const std::size_t guidesBefore = f.Tips().GetShownGuides().size();
        GameObject& area = f.Build(c.area);
        // The new collider takes part only from the next physics step, so some time must pass
        // before anything can be checked.
        f.game.RunSeconds(0.1);
        EXPECT_EQ(f.Runner().GetPlayerState(), c.after);
        EXPECT_EQ(f.Camera().GetCameraBGState(), c.camera);
        EXPECT_EQ(f.game.Events().Count(EventEnum::DashEnd), std::size_t(c.dashEnds));
        EXPECT_EQ(f.game.Events().Count(EventEnum::GameWin), std::size_t(c.wins));
        const auto& shown = f.Tips().GetShownGuides();
        // Compares just the guides added since the count was taken: with 2 shown before and 3 now,
        // the slice holds the last one. This relies on the list only growing.
        EXPECT_EQ(std::vector<Guide>(shown.begin() + long(guidesBefore), shown.end()), c.guides);
        // The reason given at the first death must survive. A dead area that killed again would
        // leave DeadArea here, which the unchanged Die state alone would not reveal.
        if (c.before == PlayerState::Die) {
            EXPECT_EQ(f.Runner().GetFailureReason(), EnumFailureReasons::KnockWall);
        }
        if (c.area == Area::Dead && c.before != PlayerState::Die) {
            EXPECT_EQ(f.Runner().GetFailureReason(), EnumFailureReasons::DeadArea);
        }
        if (c.area == Area::DashStart || c.area == Area::FinishDashStart) {
            // Only the two dash kinds carry a particle system, so the pointer is used only under
            // this condition. For a dead runner the wind must stay still.
            const auto* wind = area.GetComponent<Engine::ParticleSystem>();
            EXPECT_EQ(wind->IsPlaying(), c.after == PlayerState::Dash) << "the wind blows";
        }
    }
}

// The order inside the finish matters here: the background has to be Normal already when GameWin
// is sent. A check made after the run could not tell which came first, so a listener records what
// it sees during the event.
TEST_F(TrackAreaTest, TheFinishLineSendsTheRunnerToItsPointAfterTurningTheBackgroundNormal) {
    Enter(PlayerState::Dash);
    // Set by hand to something other than Normal, so that the finish has a change to make.
    Camera().ChangeCameraBGState(CameraBGState::Diamond);
    // Starts as Diamond, so the test also fails if GameWin never arrives and nothing is recorded.
    CameraBGState seen = CameraBGState::Diamond;
    // Joins the event when it awakes and leaves it when destroyed, with the same arguments both
    // times, so that the registration ends with the component.
    struct Spy : Engine::Component {
        CameraBGState* Seen = nullptr;
        void Awake() override { EventUtil::AddListener(EventEnum::GameWin, this, &Spy::OnWin); }
        void OnDestroy() override {
            EventUtil::RemoveListener(EventEnum::GameWin, this, &Spy::OnWin);
        }
        void OnWin() { *Seen = CameraManager::Instance()->GetCameraBGState(); }
    };
    // Seen is filled in only after the component exists, so it must be set before any win is sent.
    // It points to a local of this test, which therefore has to outlive the last GameWin.
    game.GetScene().CreateGameObject("Spy").AddComponent<Spy>().Seen = &seen;
    GameObject& area = Build(Area::Finish);
    game.RunSeconds(0.1);
    EXPECT_EQ(seen, CameraBGState::Normal) << "listeners of the win see the normal background";
    // The area stores a transform, not a position, so the expected point is read from it: 6 ahead
    // of where the runner stood when the area was built.
    const Vector3 point = area.GetComponent<FinishArea>()->FinishPointTrans->GetPosition();
    EXPECT_EQ(Runner().GetFinishPoint(), point);
}

// Shows how the two kinds differ on leaving. A slider puts the runner back to Normal whatever it
// is doing by then, while the first plank does so only if the runner is still balancing, so a dash
// begun on it goes on.
TEST_F(TrackAreaTest, LeavingRestoresTheRunOnlyWhereTheAreaSaysSo) {
    struct Case {
        const char* name;
        Area area;
        PlayerState meanwhile;  // asked for while inside
        PlayerState afterLeaving;
    };
    const Case cases[] = {
        {"slide, still sliding", Area::Slider, PlayerState::Slider, PlayerState::Normal},
        {"slide, dashing meanwhile: still Normal", Area::Slider, PlayerState::Dash,
         PlayerState::Normal},
        {"first plank, still balancing", Area::SingleBridge, PlayerState::SinglePlankBridge,
         PlayerState::Normal},
        {"first plank, dashing meanwhile", Area::SingleBridge, PlayerState::Dash,
         PlayerState::Dash},
    };
    // One game serves all the rows, unlike in the table test above, so each pass has to undo the
    // state and the area of the one before.
    Enter(PlayerState::Normal);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier row may end in another state, as a plank left while dashing does, and the
        // next area must meet a runner in Normal.
        Runner().UpdatePlayerState(PlayerState::Normal);
        GameObject& area = Build(c.area);
        game.RunSeconds(0.06);
        Runner().UpdatePlayerState(c.meanwhile);
        ASSERT_EQ(Runner().GetPlayerState(), c.meanwhile);
        // No frame runs between this and the check below, so the leaving has to be reported from
        // within SetEnabled.
        area.GetComponent<Engine::BoxCollider>()->SetEnabled(false);  // the runner is out
        EXPECT_EQ(Runner().GetPlayerState(), c.afterLeaving);
        // The frame after Destroy lets the old area go before the next is built on the same
        // runner.
        game.GetScene().Destroy(&area);
        game.RunFrames(1);
    }
}

// A single level has its id changed between rows, so the areas must read the id when they are
// entered and not keep an earlier one. Here 3 stands for a level that is not the first.
TEST_F(TrackAreaTest, TheDashGuidesShowOnlyOnTheLevelWhoseIdIsOne) {
    struct Case {
        int levelId;
        Area area;
        std::vector<Guide> guides;
    };
    const Case cases[] = {{1, Area::DashStart, {Guide::Dash}},
                          {1, Area::FinishDashStart, {Guide::FinishDash}},
                          {3, Area::DashStart, {}},
                          {3, Area::FinishDashStart, {}}};
    Enter(PlayerState::Normal);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.levelId));
        // Must come before Build, since the area may be entered as soon as time runs.
        game.Game().CurLevelCtrl->LevelId = c.levelId;
        Runner().UpdatePlayerState(PlayerState::Normal);
        const std::size_t before = Tips().GetShownGuides().size();
        GameObject& area = Build(c.area);
        game.RunSeconds(0.06);
        // The dash has to start on level 3 too. Without this check, an area that was never entered
        // would pass as one that rightly showed no guide.
        ASSERT_EQ(Runner().GetPlayerState(), PlayerState::Dash);
        const auto& shown = Tips().GetShownGuides();
        EXPECT_EQ(std::vector<Guide>(shown.begin() + long(before), shown.end()), c.guides);
        game.GetScene().Destroy(&area);
        game.RunFrames(1);
    }
}

// Two separate conditions, each tried with a dead area because its effect on the runner is the
// plainest: something that is not the runner enters, and the runner enters while the game has no
// current level.
TEST_F(TrackAreaTest, AreasIgnoreAnythingButTheRunnerAndARunnerWithoutALevel) {
    Enter(PlayerState::Normal);
    // A stray body tagged otherwise in a dead area: nothing dies.
    GameObject& stray = game.GetScene().CreateGameObject("Stray");
    // Far from the runner, so the runner itself cannot be what sets off this dead area.
    stray.GetTransform().SetPosition({20, 1, 20});
    stray.AddComponent<Engine::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    // Without gravity the body stays inside the area for the whole wait instead of dropping out of
    // it.
    stray.AddComponent<Engine::Rigidbody>().SetUseGravity(false);
    GameObject& dead = game.GetScene().CreateGameObject("Dead");
    dead.GetTransform().SetPosition({20, 1, 20});
    auto& box = dead.AddComponent<Engine::BoxCollider>();
    box.SetIsTrigger(true);
    dead.AddComponent<DeadArea>();
    game.RunSeconds(0.1);
    EXPECT_EQ(Runner().GetPlayerState(), PlayerState::Normal);

    // Without a level, the runner itself sets nothing off.
    Engine::Ref<LevelController> level = game.Game().CurLevelCtrl;
    // Built while the level is still set, because Build parents the area to it. The level is taken
    // away before any time runs, so the first contact already happens without one.
    Build(Area::Dead);
    game.Game().CurLevelCtrl = nullptr;
    game.RunSeconds(0.1);
    EXPECT_EQ(Runner().GetPlayerState(), PlayerState::Normal);
    // Put back so that the rest of the game, its shutdown included, finds the level again.
    game.Game().CurLevelCtrl = level;
}
