// The dash crowd and the finish steps on the real game scene, physics and save store, with the
// shipped people and modules: which roadside a knocked-off person flies to, its landing, one
// diamond per person over several dash ends, the finish multipliers drawn per step, the body
// shed once per step, and the two ends of a finish (the dance on the steps and the walk to the
// podium) each ending the level once with base gold times the multiplier saved.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tweens.h"
#include "src/core/GameLayer.h"
#include "src/track/DashArea.h"
#include "src/track/FinishDashArea.h"
#include "src/track/PhysicsUtil.h"
#include "src/track/ScorePeopleItem.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TrackKit.h"

using namespace Brawnlane;
using Engine::GameObject;
using Engine::Vector3;
using TestSupport::GameHarness;

namespace {

class CrowdTest : public ::testing::Test {
public:
    CrowdTest() : game({}, GameHarness::DebugOptions()) {}
    void SetUp() override { game.RunUntilLevelReady(); }

    PlayerController& Runner() { return *game.Game().PlayerCtrl; }
    void Start() {
        EventUtil::SendMessage(EventEnum::GameStart);
        game.RunFrames(1);
    }
    /// The shipped dash module at z 300 and its crowd.
    DashArea& Dash() {
        GameObject& dash = TestSupport::BuildModule("Prefabs/Track/Dash", 300);
        DashArea* area = dash.GetComponentInChildren<DashArea>();
        EXPECT_TRUE(area && area->GetCrowd());
        return *area;
    }
    std::vector<ScorePeopleItem*> People(DashArea& area) {
        return area.GetCrowd()->GetComponentsInChildren<ScorePeopleItem>();
    }
    /// The person of the crowd's first row nearest x.
    ScorePeopleItem& FrontPerson(DashArea& area, float x) {
        ScorePeopleItem* best = nullptr;
        for (ScorePeopleItem* p : People(area)) {
            const Vector3 at = p->GetTransform().GetPosition();
            if (!best || at.z < best->GetTransform().GetPosition().z - 0.1f ||
                (std::abs(at.z - best->GetTransform().GetPosition().z) < 0.1f &&
                 std::abs(at.x - x) < std::abs(best->GetTransform().GetPosition().x - x)))
                best = p;
        }
        return *best;
    }
    /// Runs the runner into `person` from just in front of it, `dx` to its side.
    void RunInto(ScorePeopleItem& person, float dx) {
        const Vector3 at = person.GetTransform().GetPosition();
        TestSupport::PlaceRunner(Runner(), {at.x + dx, 0, at.z - 1});
        ASSERT_TRUE(game.RunUntil([&] { return person.GetFlyState() == 1; }, 1)) << "hit";
    }
    /// People holding a diamond they have just dropped.
    int DiamondsHeld(DashArea& area) {
        int n = 0;
        for (ScorePeopleItem* p : People(area))
            for (std::size_t i = 0; i < p->GetTransform().GetChildCount(); ++i) {
                const GameObject& c = p->GetTransform().GetChild(i)->GetGameObject();
                n += c.IsActiveInHierarchy() && c.GetName() == "Item_Diamond" ? 1 : 0;
            }
        return n;
    }

    GameHarness game;
};

/// A finish section made by hand: steps' people with labels and bursts, under one area.
struct HandSteps {
    GameObject* Root = nullptr;
    FinishDashArea* Area = nullptr;
    std::vector<ScorePeopleItem*> People;

    HandSteps(Engine::Scene& scene, const std::vector<ScoreRangeStruct>& ranges,
              const std::vector<int>& steps, int colours = 10) {
        Root = &scene.CreateGameObject("Steps");
        Root->SetActive(false);
        Area = &Root->AddComponent<FinishDashArea>();
        Area->ScoreRangeStructs = ranges;
        for (int i = 0; i < colours; ++i)
            Area->ScoreColors.push_back({0.1f * float(i), 1 - 0.1f * float(i), 0.5f, 1});
        for (std::size_t i = 0; i < steps.size(); ++i) {
            GameObject& p =
                scene.CreateGameObject("Person " + std::to_string(i + 1), &Root->GetTransform());
            auto& person = p.AddComponent<ScorePeopleItem>();
            person.ScoreType = steps[i];
            scene.CreateGameObject("Label", &p.GetTransform()).AddComponent<Engine::TextMesh>();
            People.push_back(&person);
        }
        Root->SetActive(true);
        Area->InitScores();
    }
    std::vector<int> Multipliers() const {
        std::vector<int> out;
        for (const ScorePeopleItem* p : People)
            out.push_back(p->GetScoreMultip());
        return out;
    }
};

}  // namespace

// [SECTION] Dash crowd

TEST_F(CrowdTest, AKnockedOffPersonFliesToTheRoadsideAwayFromTheRunnerAndLevelGoesLeft) {
    struct Case {
        const char* name;
        float dx;  // the runner's x less the person's
        bool right;
    };
    const Case cases[] = {{"runner on its left", -0.2f, true},
                          {"runner on its right", 0.2f, false},
                          {"runner level with it", 0, false}};
    Start();
    DashArea& area = Dash();
    Runner().UpdatePlayerState(PlayerState::Dash);
    float x = -1.8f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScorePeopleItem& person = FrontPerson(area, x);
        x += 1.2f;
        RunInto(person, c.dx);
        const Vector3 want = (c.right ? area.RightPointTrans : area.LeftPointTrans)->GetPosition();
        EXPECT_EQ(person.GetTargetPos(), want);
        EXPECT_EQ(person.GetGameObject().GetLayer(), GameLayer::Broken);
        EXPECT_EQ(person.GetDashArea(), &area);
    }
}

TEST_F(CrowdTest, APersonLandsWithinTwoUnitsOfItsPointAndItsFlightStops) {
    Start();
    DashArea& area = Dash();
    ScorePeopleItem& person = FrontPerson(area, 0.6f);
    RunInto(person, -0.1f);
    ASSERT_TRUE(game.RunUntil([&] { return person.HasLanded(); }, 2)) << "lands";
    const Vector3 landed = person.GetTransform().GetPosition();
    EXPECT_LT(glm::distance(landed, person.GetTargetPos()), 2.0f);
    game.RunSeconds(0.5);
    EXPECT_LT(glm::distance(person.GetTransform().GetPosition(), landed), 0.3f)
        << "the paused flight no longer moves it";
    EXPECT_GT(person.GetTransform().GetPosition().x, 2.5f) << "on the right roadside";
}

TEST_F(CrowdTest, EachKnockedOffPersonDropsOneDiamondAtTheFirstDashEndAfterItsHit) {
    Start();
    DashArea& area = Dash();
    ScorePeopleItem& first = FrontPerson(area, -1.8f);
    RunInto(first, 0);
    Runner().UpdatePlayerState(PlayerState::Idle);  // it stands, knocking no one else off
    // Still in flight when the dash ends: it drops its diamond all the same.
    ASSERT_FALSE(first.HasLanded());
    EventUtil::SendMessage(EventEnum::DashEnd);
    EXPECT_EQ(DiamondsHeld(area), 1);
    EXPECT_TRUE(first.HasDroppedDiamond());
    game.RunSeconds(1.2);

    ScorePeopleItem& second = FrontPerson(area, 1.8f);
    Runner().UpdatePlayerState(PlayerState::Normal);
    RunInto(second, 0);
    Runner().UpdatePlayerState(PlayerState::Idle);
    EventUtil::SendMessage(EventEnum::DashEnd);
    EXPECT_EQ(DiamondsHeld(area), 1) << "only the newly hit person pays";
    EXPECT_TRUE(second.HasDroppedDiamond());
    game.RunSeconds(1.2);
    EventUtil::SendMessage(EventEnum::DashEnd);
    EXPECT_EQ(DiamondsHeld(area), 0) << "a third dash end pays no one again";
    for (ScorePeopleItem* p : People(area))
        EXPECT_EQ(p->HasDroppedDiamond(), p->GetFlyState() == 1) << p->GetGameObject().GetPath();
}

TEST_F(CrowdTest, AHitCountsTheComboOnlyForALiveRunner) {
    Start();
    DashArea& area = Dash();
    ScorePeopleItem& person = FrontPerson(area, -0.6f);
    RunInto(person, 0);
    EXPECT_EQ(game.Game().CurLevelCtrl->GetLevelDataEntity().DashAddGold, 1);

    ScorePeopleItem& next = FrontPerson(area, 0.6f);
    const Vector3 at = next.GetTransform().GetPosition();
    TestSupport::PlaceRunner(Runner(), {at.x, 0, at.z - 0.6f});
    Runner().PlayerDead(false, EnumFailureReasons::KnockWall);
    game.RunSeconds(0.5);
    EXPECT_EQ(next.GetFlyState(), 0) << "a dead runner knocks no one off";
    EXPECT_EQ(game.Game().CurLevelCtrl->GetLevelDataEntity().DashAddGold, 1);
}

TEST(Crowd, ABezierPointAndABallisticThrow) {
    const Vector3 a{0, 0, 0}, c{2, 4, 0}, b{4, 0, 0};
    EXPECT_EQ(ScorePeopleItem::GetBezierPoint(0, a, c, b), a);
    EXPECT_EQ(ScorePeopleItem::GetBezierPoint(1, a, c, b), b);
    EXPECT_EQ(ScorePeopleItem::GetBezierPoint(0.5f, a, c, b), Vector3(2, 2, 0));

    // Thrown with the velocity, a body under the world's gravity lands on the target.
    const Vector3 from{0, 1, 0}, to{6, 0, 8};
    const Vector3 v = PhysicsUtil::FindInitialVelocity(from, to, 2, 0);
    const float g = -9.81f;
    const float t = (v.y + std::sqrt(v.y * v.y - 2 * g * (from.y - to.y))) / -g;
    EXPECT_NEAR(from.x + v.x * t, to.x, 1e-3f);
    EXPECT_NEAR(from.z + v.z * t, to.z, 1e-3f);

    // A target on the start itself has no throw: zero, not a vector of NaNs.
    Engine::Log::Capture log;
    EXPECT_EQ(PhysicsUtil::FindInitialVelocity(from, from, 0, 0), Vector3(0, 0, 0));
    EXPECT_FALSE(log.Lines().empty());
}

// [SECTION] Finish steps

TEST(FinishSteps, EachStepDrawsItsMultipliersFromItsRange) {
    Engine::Scene scene;
    struct Case {
        const char* name;
        ScoreRangeStruct range;
        int step;
        int people;
        std::vector<int> shown;
    };
    const Case cases[] = {
        // name                         range   step people  shown
        {"single value, step below it", {5, 5}, 3, 3, {5, 5, 5}},
        {"single value, step at it", {4, 4}, 4, 2, {4, 4}},
        {"single value, step above it", {3, 3}, 7, 3, {3, 4, 4}},
        {"the top step shows its maximum", {2, 6}, 10, 2, {6, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ScoreRangeStruct> ranges(10, ScoreRangeStruct{1, 1});
        ranges[std::size_t(c.step - 1)] = c.range;
        HandSteps steps(scene, ranges, std::vector<int>(std::size_t(c.people), c.step));
        EXPECT_EQ(steps.Multipliers(), c.shown);
        for (ScorePeopleItem* p : steps.People) {
            EXPECT_EQ(p->GetScoreText()->GetText(), "x" + std::to_string(p->GetScoreMultip()));
            EXPECT_EQ(p->GetScoreText()->GetColor(),
                      steps.Area->ScoreColors[std::size_t(p->GetScoreMultip() - 1)]);
        }
        scene.DestroyImmediate(steps.Root);
    }
    // On a two-value range, a step above it never shows its minimum twice, and a step below it
    // never its maximum twice.
    for (int i = 0; i < 20; ++i) {
        std::vector<ScoreRangeStruct> ranges(10, {2, 3});
        HandSteps above(scene, ranges, {6, 6});
        EXPECT_FALSE(above.Multipliers() == std::vector<int>({2, 2}));
        scene.DestroyImmediate(above.Root);
        HandSteps below(scene, ranges, {1, 1});
        EXPECT_FALSE(below.Multipliers() == std::vector<int>({3, 3}));
        scene.DestroyImmediate(below.Root);
    }
}

TEST(FinishSteps, BrokenStepDataIsLoggedAndPaperedOver) {
    Engine::Scene scene;
    Engine::Log::Capture log;
    // Step 4 has no range (three given); step 3's x5 has no colour among three.
    HandSteps steps(scene, {{1, 1}, {2, 2}, {5, 5}}, {4, 3, 0}, 3);
    EXPECT_EQ(steps.People[0]->GetScoreMultip(), 0) << "a step without a range is skipped";
    EXPECT_EQ(steps.People[0]->GetScoreText()->GetText(), "");
    EXPECT_EQ(steps.People[1]->GetScoreMultip(), 5);
    EXPECT_EQ(steps.People[1]->GetScoreText()->GetColor(), steps.Area->ScoreColors[2])
        << "the nearest colour";
    EXPECT_EQ(steps.People[2]->GetScoreMultip(), 0) << "a crowd person gets no multiplier";
    int named = 0;
    for (const Engine::LogLine& line : log.Lines())
        named += line.Text.find("Steps/Person") != std::string::npos ? 1 : 0;
    EXPECT_EQ(named, 2) << "each logged with the person's path";
}

class FinishTest : public CrowdTest {
public:
    /// The shipped finish module at z 300 with the runner at its dash gate.
    GameObject& Finish() {
        GameObject& finish = TestSupport::BuildModule("Prefabs/Track/Finish", 300);
        TestSupport::PlaceRunner(Runner(), {0, 0, 300.2f});
        return finish;
    }
    const LevelDataEntity& Tally() { return game.Game().CurLevelCtrl->GetLevelDataEntity(); }
};

TEST_F(FinishTest, TwoPeopleOfOneStepAddBothMultipliersAndShedTheBodyOnce) {
    Start();
    GameObject& finish = Finish();
    game.RunFrames(2);
    std::vector<ScorePeopleItem*> step1;
    for (ScorePeopleItem* p : finish.GetComponentsInChildren<ScorePeopleItem>())
        if (p->ScoreType == 1) step1.push_back(p);
    ASSERT_EQ(step1.size(), 2u);
    // Between the two, close enough to meet both.
    const Vector3 a = step1[0]->GetTransform().GetPosition();
    const Vector3 b = step1[1]->GetTransform().GetPosition();
    step1[0]->GetTransform().SetPosition({-0.3f, a.y, a.z});
    step1[1]->GetTransform().SetPosition({0.3f, b.y, b.z});
    Runner().UpdateDiscNum(30);
    ASSERT_TRUE(game.RunUntil(
        [&] { return step1[0]->GetFlyState() == 1 && step1[1]->GetFlyState() == 1; }, 3));
    game.RunFrames(2);
    EXPECT_EQ(Tally().DashMultipGold, 1 + step1[0]->GetScoreMultip() + step1[1]->GetScoreMultip());
    EXPECT_EQ(game.Game().CurLevelCtrl->FinishStep, 1);
    EXPECT_FLOAT_EQ(Runner().GetBodyParam(), 0.1f);
}

TEST(FinishEnds, TheDanceAndTheWalkEachEndTheLevelOnceWithBaseTimesMultiplierSaved) {
    struct Case {
        const char* name;
        int discs;
        PlayerState end;
    };
    const Case cases[] = {{"body spent on the steps", 2, PlayerState::Dance},
                          {"strong enough for the podium", 32, PlayerState::Idle}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness fresh({}, GameHarness::DebugOptions());
        fresh.RunUntilLevelReady();
        EventUtil::SendMessage(EventEnum::GameStart);
        fresh.RunFrames(1);
        PlayerController& runner = *fresh.Game().PlayerCtrl;
        GameObject& finish = TestSupport::BuildModule("Prefabs/Track/Finish", 300);
        TestSupport::PlaceRunner(runner, {0, 0, 300.2f});
        runner.UpdateDiscNum(c.discs);
        fresh.Game().AddLevelGold(10);
        const int goldBefore = fresh.Record().Gold;
        const int levelBefore = fresh.Record().Level;
        ASSERT_TRUE(
            fresh.RunUntil([&] { return fresh.Events().Count(EventEnum::GameEndPoint) > 0; }, 20))
            << "the level ends; the runner is at z " << runner.GetTransform().GetPosition().z;
        fresh.RunSeconds(1.5);
        // The multiplier is one plus the multipliers of the step people knocked off.
        int multiplier = 1;
        for (ScorePeopleItem* p : finish.GetComponentsInChildren<ScorePeopleItem>())
            multiplier += p->GetFlyState() == 1 ? p->GetScoreMultip() : 0;
        EXPECT_GT(multiplier, 1);
        EXPECT_EQ(runner.GetPlayerState(), c.end);
        EXPECT_EQ(fresh.Events().Count(EventEnum::GameEndPoint), 1u);
        EXPECT_EQ(fresh.Game().GetLevelFinalGold(), 10 * multiplier);
        EXPECT_EQ(fresh.Record().Gold, goldBefore + 10 * multiplier);
        EXPECT_EQ(fresh.Record().Level, levelBefore + 1);
        if (c.end == PlayerState::Idle) {
            EXPECT_EQ(fresh.Events().Count(EventEnum::GameWin), 1u);
            EXPECT_GT(runner.GetTransform().GetPosition().y, 2.5f) << "up on the podium";
        }
    }
}
