// The barbell, its discs and the runner's body on the real game scene, template, physics and
// save store: the layout of the two ends and the pickup sparkle, pickups with their sound,
// vibration and batched "+n", the carry limit with a disc flying in, magnets and magnet floors,
// the body's shape, the finish dash, death for each reason with the bar and discs falling, the
// resurgence top-up and the reuse of a pooled disc.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "src/core/EventUtil.h"
#include "src/core/GameLayer.h"
#include "src/core/GameTag.h"
#include "src/core/ResManager.h"
#include "src/feedback/AudioManager.h"
#include "src/player/BarbellController.h"
#include "src/player/DiscItem.h"
#include "src/services/AnalyticsManager.h"
#include "src/track/MagnetFloorItem.h"
#include "src/ui/SpawnerPanel.h"
#include "tests/support/GameHarness.h"

using namespace Brawnlane;
using Engine::Vector3;
using TestSupport::GameHarness;
using LevelState = AnalyticsManager::EnumAnalyticsLevelState;

namespace {

// Drives the runner, the barbell and its discs in a running game and checks them through
// positions, counts, events and recorded platform calls. The fixture boots one game to a ready
// level; a case then sets the load with UpdateDiscNum or AddDisc, sends GameStart through Start
// where the runner has to run, and steps frames before it looks. Discs come from the pool behind
// ResManager, and sparkles are counted as differences where earlier ones may still be showing. The
// death test builds a new game for each reason, because a death ends the level.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One level report. Remark carries the cause of a failure and stays empty for a start or a
// completion.
struct LevelEvent {
    LevelState State;
    std::string Remark;
};

/// The level reports `game` sent to analytics so far, oldest first.
std::vector<LevelEvent> LevelEventsOf(GameHarness& game) {
    std::vector<LevelEvent> events;
    // Translates the recorded call names back into level states; calls with other names are
    // skipped, so the sizes the tests check count level reports only.
    for (const auto& call : game.Analytics().GetCalls()) {
        if (call.Name == "MissionBegin")
            events.push_back({LevelState::Start, ""});
        else if (call.Name == "MissionCompleted")
            events.push_back({LevelState::COMPLET, ""});
        else if (call.Name == "MissionFailed")
            events.push_back({LevelState::FAILED, call.Text("cause")});
    }
    return events;
}

// Boots a debug game per test and records two things the cases read later: vibration calls,
// through the bridge it installs, and the values sent with UpdateTitleState.
class BarbellTest : public ::testing::Test {
protected:
    BarbellTest() : game({}, GameHarness::DebugOptions()) {}
    void SetUp() override {
        game.Analytics().Clear();
        auto bridge = std::make_unique<Engine::DesktopAndroidBridge>();
        // The raw pointer is taken before ownership moves to AndroidBridge. It stays usable only
        // as long as that bridge remains installed.
        vibrations = bridge.get();
        Engine::AndroidBridge::Set(std::move(bridge));
        game.RunUntilLevelReady();
        // Switched on explicitly so that the vibration counts do not depend on what the record
        // holds after loading.
        game.Record().IsVibration = true;
        EventUtil::AddListener(EventUIEnum::UpdateTitleState, this, &BarbellTest::OnTitle);
    }
    void TearDown() override {
        // The listener is bound to this fixture object, so it has to go before the object does; a
        // later title event would otherwise call into a destroyed test.
        EventUtil::RemoveListener(EventUIEnum::UpdateTitleState, this, &BarbellTest::OnTitle);
        Engine::Input::Reset();
    }
    // The cast throws if the event carries anything but a float, so the sender's payload type is
    // checked here too.
    void OnTitle(const std::any& arg) { titles.push_back(std::any_cast<float>(arg)); }

    PlayerController& Runner() { return *game.Game().PlayerCtrl; }
    BarbellController& Bar() { return *Runner().BarbellCtrl; }
    Vector3 Position() { return Runner().GetTransform().GetPosition(); }
    void Start() {
        EventUtil::SendMessage(EventEnum::GameStart);
        game.RunFrames(1);
    }
    /// A disc out of the pool, lying on the track at `at`.
    DiscItem& FloorDisc(const Vector3& at) {
        Engine::GameObject* go = ResManager::GetItemGO(EnumItemType::Disc);
        EXPECT_NE(go, nullptr);
        // Detached from its parent before it is placed, so the disc keeps its world position
        // instead of following whatever it hung under.
        go->GetTransform().SetParent(nullptr, false);
        go->GetTransform().SetPosition(at);
        return *go->GetComponent<DiscItem>();
    }
    /// Pickup sparkles now shown on the bar.
    int Sparkles() {
        int n = 0;
        Engine::Transform& t = Bar().GetTransform();
        for (std::size_t i = 0; i < t.GetChildCount(); ++i) {
            Engine::GameObject& child = t.GetChild(i)->GetGameObject();
            // A disc may carry a particle system of its own, so children with a DiscItem are left
            // out and only separate effect objects count.
            if (child.IsActiveSelf() && child.GetComponent<Engine::ParticleSystem>() &&
                !child.GetComponent<DiscItem>())
                ++n;
        }
        return n;
    }
    /// The "+n" texts now rising over the runner, oldest first.
    std::vector<std::string> DiscTexts() {
        std::vector<std::string> texts;
        Engine::Transform& panel = SpawnerPanel::Instance()->GetTransform();
        for (std::size_t i = 0; i < panel.GetChildCount(); ++i)
            if (auto* text = panel.GetChild(i)->GetGameObject().GetComponent<Engine::Text>())
                texts.push_back(text->GetText());
        return texts;
    }
    std::size_t Vibrations() { return vibrations->Calls.size(); }
    /// Clears the level's own discs so a case sets the load itself.
    void ClearTrack() {
        // Only discs in the Floor state go; those on the bar stay. Destroying at once keeps them
        // out of the next physics step.
        for (DiscItem* d : game.GetScene().FindObjectsOfType<DiscItem>())
            if (d->GetDiscState() == DiscState::Floor)
                game.GetScene().DestroyImmediate(&d->GetGameObject());
    }

    GameHarness game;
    // Borrowed from AndroidBridge, never deleted here.
    Engine::DesktopAndroidBridge* vibrations = nullptr;
    std::vector<float> titles;
};

// Distance along the bar from its middle: negative on the left end, positive on the right.
float X(const Engine::Ref<DiscItem>& d) {
    return d->GetTransform().GetLocalPosition().x;
}

}  // namespace

// [SECTION] Layout

TEST_F(BarbellTest, DiscsAlternateEndsFromTheRightWithTheSparkleMirroredOnTheRight) {
    struct Step {
        const char* what;
        int add;     // discs added (with the effect unless topUp)
        bool topUp;  // through the resurgence top-up: no effect
        int remove;  // then removed from the outside
        std::vector<float> left, right;
        int sparkles;  // new sparkles for this step
        int diff;
    };
    // The rows build on each other, since the bar is not emptied between them. Each end starts at
    // 0.75 and grows by 0.08 per disc, so a third disc sits at 0.75 + 2 * 0.08 = 0.91. Five discs,
    // right end first, give three right and two left, and diff is left minus right: 2 - 3 = -1.
    const Step steps[] = {
        {"five start discs", 5, false, 0, {-0.75f, -0.83f}, {0.75f, 0.83f, 0.91f}, 5, -1},
        {"two taken: right's outermost, then left's", 0, false, 2, {-0.75f}, {0.75f, 0.83f}, 0, -1},
        {"none taken", 0, false, 0, {-0.75f}, {0.75f, 0.83f}, 0, -1},
        {"topped up to six, without sparkle",
         3,
         true,
         0,
         {-0.75f, -0.83f, -0.91f},
         {0.75f, 0.83f, 0.91f},
         0,
         0},
        {"more than it holds: stops when empty", 0, false, 50, {}, {}, 0, 0},
    };
    Bar().RemoveAllDiscItem(true);
    game.RunSeconds(2.1);  // the earlier sparkles end
    ASSERT_EQ(Sparkles(), 0);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // No frames run inside the loop, so the sparkles of the first row are still showing in the
        // later ones; only the increase belongs to a row.
        const int before = Sparkles();
        for (int i = 0; i < s.add; ++i) {
            if (s.topUp) {
                // Asks for one more than the bar holds, so each call adds a single disc by the
                // top-up path instead of AddDisc.
                Runner().UpdateDiscNum(Bar().GetDiscNum() + 1);
            } else {
                Bar().AddDisc(ResManager::GetItemGO(EnumItemType::Disc)->GetComponent<DiscItem>(),
                              true);
            }
        }
        // Also runs with 0, which must leave the bar alone, and with 50 against six discs, which
        // must stop at empty.
        Bar().RemoveDiscItem(s.remove);
        ASSERT_EQ(Bar().GetLeftBar().size(), s.left.size());
        ASSERT_EQ(Bar().GetRightBar().size(), s.right.size());
        for (std::size_t i = 0; i < s.left.size(); ++i)
            EXPECT_NEAR(X(Bar().GetLeftBar()[i]), s.left[i], 1e-4f);
        for (std::size_t i = 0; i < s.right.size(); ++i)
            EXPECT_NEAR(X(Bar().GetRightBar()[i]), s.right[i], 1e-4f);
        EXPECT_EQ(Sparkles() - before, s.sparkles);
        EXPECT_EQ(Bar().GetDiffValue(), s.diff);
        if (s.sparkles > 0) {
            // Right-end sparkles are turned half round the vertical in the world; left-end ones
            // keep the bar's turn.
            int mirrored = 0;
            Engine::Transform& t = Bar().GetTransform();
            for (std::size_t i = 0; i < t.GetChildCount(); ++i) {
                Engine::Transform* c = t.GetChild(i);
                if (!c->GetGameObject().GetComponent<Engine::ParticleSystem>() ||
                    c->GetGameObject().GetComponent<DiscItem>())
                    continue;
                const bool right = c->GetLocalPosition().x > 0;
                const Vector3 fwd = c->GetRotation() * Vector3(0, 0, 1);
                const Vector3 expected =
                    right ? Vector3(0, 0, -1) : t.GetRotation() * Vector3(0, 0, 1);
                // A dot product above 0.999 between unit vectors allows under 3 degrees of error.
                EXPECT_GT(glm::dot(fwd, expected), 0.999f) << c->GetLocalPosition().x;
                mirrored += right;
            }
            // Three of the five discs went to the right end, and each left one sparkle there.
            EXPECT_EQ(mirrored, 3);
        }
    }
}

TEST_F(BarbellTest, AKnockedOffMiddleDiscLeavesAGapUntilThatEndGrowsAndADisplayBarNeverSparkles) {
    Start();
    Bar().RemoveAllDiscItem(true);
    for (int i = 0; i < 6; ++i)
        Bar().AddDisc(ResManager::GetItemGO(EnumItemType::Disc)->GetComponent<DiscItem>(), false);
    // With three discs on each end, index 1 is the right end's middle disc, at 0.83.
    DiscItem& middle = *Bar().GetRightBar()[1];
    Engine::GameObject& wall = game.GetScene().CreateGameObject("Barrier");
    wall.SetTag(GameTag::BarrierWall);
    wall.GetTransform().SetPosition(middle.GetTransform().GetPosition());
    // The box is 0.05 wide, less than the 0.08 between disc centres, so centred on the middle disc
    // it does not reach the centres of its neighbours.
    wall.AddComponent<Engine::BoxCollider>().SetSize({0.05f, 0.05f, 0.05f});
    game.RunFrames(2);
    EXPECT_TRUE(middle.IsDropped());
    EXPECT_EQ(Bar().GetRightBar().size(), 2u);
    EXPECT_NEAR(X(Bar().GetRightBar()[1]), 0.91f, 1e-4f) << "the gap stays";
    // Removed before the next disc goes on, or the wall would still be standing where the bar is
    // being refilled.
    game.GetScene().DestroyImmediate(&wall);
    // The ends now hold three left and two right, so the new disc goes to the shorter right end.
    // That growth respaces the whole end to 0.75, 0.83 and 0.91, closing the gap.
    Bar().AddDisc(ResManager::GetItemGO(EnumItemType::Disc)->GetComponent<DiscItem>(), false);
    ASSERT_EQ(Bar().GetRightBar().size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(X(Bar().GetRightBar()[i]), 0.75f + 0.08f * i, 1e-4f);

    // A bar on a bare object, without a runner. Its children must all be discs: a sparkle would be
    // an extra child without a DiscItem and fail the loop below.
    Engine::GameObject& shown = game.GetScene().CreateGameObject("Display bar");
    auto& display = shown.AddComponent<BarbellController>();
    display.InitNum = 4;
    display.Init(4);
    EXPECT_EQ(display.GetDiscNum(), 4);
    for (std::size_t i = 0; i < shown.GetTransform().GetChildCount(); ++i)
        EXPECT_TRUE(shown.GetTransform().GetChild(i)->GetGameObject().GetComponent<DiscItem>());
}

TEST_F(BarbellTest, AFullBarStretchesPastItsOutermostDisc) {
    EXPECT_FLOAT_EQ(Bar().GetBarHalfLength(), 2.2f);
    Runner().UpdateDiscNum(0);
    EXPECT_FLOAT_EQ(Bar().GetBarHalfLength(), 2.2f);
    Bar().RemoveAllDiscItem(true);
    // An odd count starting on the right puts 60 discs there and 59 on the left. The outermost
    // right disc has index 59 and sits at 0.75 + 0.08 * 59 = 5.47, far beyond the resting half
    // length of 2.2, so the bar has to stretch.
    for (int i = 0; i < 119; ++i)
        Bar().AddDisc(ResManager::GetItemGO(EnumItemType::Disc)->GetComponent<DiscItem>(), false);
    const float outer = X(Bar().GetRightBar().back());
    EXPECT_NEAR(outer, 0.75f + 0.08f * 59, 1e-4f);
    EXPECT_GT(Bar().GetBarHalfLength(), outer + 0.1f);
}

// [SECTION] Pickups

TEST_F(BarbellTest, PickupsPlayTheirFeedbackAndBatchTheirTextsWithinATenth) {
    ClearTrack();
    game.RunSeconds(2.1);  // the start discs' sparkles end
    Start();
    const int start = Runner().GetDiscNum();
    Engine::AudioSource& clink = *AudioManager::Instance()->PickupDiscAudio;
    const Vector3 p = Position();
    // Three side by side in one step, a fourth 1.2 further on (0.2 s at the run's 6 a second).
    for (float x : {-0.3f, 0.0f, 0.3f})
        FloorDisc({x, 0.3f, p.z + 1.5f});
    // Reached about 0.2 s after the row of three, which is past the tenth of a second in which
    // pickups share one text.
    FloorDisc({0, 0.3f, p.z + 2.7f});
    const std::size_t vibrationsBefore = Vibrations();
    const int sparklesBefore = Sparkles();
    // Stops on the frame the third disc is counted, before the fourth arrives, so sound, vibration
    // and sparkles are read for the group alone.
    ASSERT_TRUE(game.RunUntil([&] { return Runner().GetDiscNum() == start + 3; }, 2));
    EXPECT_TRUE(clink.IsPlaying());
    EXPECT_EQ(Vibrations(), vibrationsBefore + 1) << "one vibration: the lock-out joins them";
    EXPECT_EQ(vibrations->Calls.back().Method, "Vibrator");
    EXPECT_EQ(Sparkles() - sparklesBefore, 3);
    // Long enough for the fourth pickup and for both batches to turn into texts, "+3" for the row
    // and "+1" for the late disc.
    game.RunSeconds(0.6);
    EXPECT_EQ(Runner().GetDiscNum(), start + 4);
    EXPECT_EQ(DiscTexts(), (std::vector<std::string>{"+3", "+1"}));
    EXPECT_GE(Vibrations(), vibrationsBefore + 2);
}

TEST_F(BarbellTest, DeathStraightAfterAPickupShowsNoText) {
    ClearTrack();
    Start();
    const int start = Runner().GetDiscNum();
    FloorDisc({0, 0.3f, Position().z + 0.8f});
    ASSERT_TRUE(game.RunUntil([&] { return Runner().GetDiscNum() == start + 1; }, 2));
    // Dies on the very frame the pickup was counted, while its text is still waiting for the batch
    // to close. The half second that follows is well past that window, so a text that survived the
    // death would have appeared.
    Runner().PlayerDead(false, EnumFailureReasons::DeadArea);
    game.RunSeconds(0.5);
    EXPECT_TRUE(DiscTexts().empty());
}

TEST_F(BarbellTest, AtTheLimitATouchedDiscIsRefusedButTheOneFlyingInIsTaken) {
    ClearTrack();
    Start();
    const int limit = Runner().GetInitLimitValue();
    ASSERT_GE(limit, 2);
    // Leaves exactly one free place, which the flying disc and the touched disc then compete for.
    Runner().UpdateDiscNum(limit - 1);
    ASSERT_EQ(Runner().GetDiscNum(), limit - 1);
    // Lies 3.5 to the side of the runner's path, so the magnet has to fetch it.
    DiscItem& flying = FloorDisc(Position() + Vector3{3.5f, 0.3f, 0});
    Runner().OpenMagnet(5);
    game.RunFrames(2);
    ASSERT_TRUE(flying.IsClaimed());
    // The bar still holds limit - 1 discs, but the claimed one in flight makes it limit, so no
    // further disc may be accepted.
    EXPECT_FALSE(Runner().IsEnableAddDis()) << "the claim counts toward the limit";
    DiscItem& touched = FloorDisc(Position() + Vector3{0, 0.3f, 0.5f});
    game.RunFrames(3);
    EXPECT_EQ(touched.GetDiscState(), DiscState::Floor) << "refused, it stays on the track";
    // The claim made earlier reserves the last place, so the flight ends on the bar although the
    // touched disc was refused meanwhile: limit - 1 + 1 = limit.
    ASSERT_TRUE(game.RunUntil([&] { return flying.GetDiscState() == DiscState::Player; }, 1));
    EXPECT_EQ(Runner().GetDiscNum(), limit);
    EXPECT_EQ(touched.GetDiscState(), DiscState::Floor);
    // A disc on the bar moves with it and must not keep a physics body of its own.
    EXPECT_EQ(flying.GetComponent<Engine::Rigidbody>(), nullptr);
}

// [SECTION] Magnets

TEST_F(BarbellTest, AMagnetRestartsWithTheNewTimeAndARangeWithoutTimeSwitchesOff) {
    Start();
    Engine::GameObject& range = *Runner().MagnetRangeGO;
    Runner().OpenMagnet(5);
    game.RunSeconds(1);
    EXPECT_TRUE(range.IsActiveSelf());
    // Four seconds are left of the first magnet. The second call replaces them with 2 rather than
    // adding to them or keeping the longer time, so the range is on after 1.9 s and off after 2.1
    // s.
    Runner().OpenMagnet(2);
    EXPECT_FLOAT_EQ(Runner().GetMagnetTime(), 2);
    game.RunSeconds(1.9);
    EXPECT_TRUE(range.IsActiveSelf());
    game.RunSeconds(0.2);
    EXPECT_FALSE(range.IsActiveSelf());
    // Each call still switches the range on; the following frames must switch it off. NaN is the
    // awkward one, because comparisons such as "time <= 0" are false for it and a countdown
    // relying on one would never end.
    for (float bad : {0.0f, -3.0f, kNaN}) {
        Runner().OpenMagnet(bad);
        EXPECT_TRUE(range.IsActiveSelf());
        game.RunFrames(2);
        EXPECT_FALSE(range.IsActiveSelf()) << bad;
    }
}

TEST_F(BarbellTest, AMagnetFloorTakesTwoDiscsAVisitAndCountsOnAnEmptyBar) {
    Start();
    Runner().UpdateDiscNum(6);
    Engine::GameObject& floorGo = game.GetScene().CreateGameObject("MagnetFloor");
    floorGo.GetTransform().SetPosition(Position());
    floorGo.AddComponent<Engine::BoxCollider>().SetIsTrigger(true);
    auto& floor = floorGo.AddComponent<MagnetFloorItem>();
    // The floor calls while the runner is in its volume and its collider is on.
    auto stand = [&](MagnetFloorItem& f, double seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) {
            if (f.GetComponent<Engine::Collider>()->IsEnabled()) Runner().MagnetFloorAdsorb(&f);
            game.RunFrames(1);
        }
    };
    stand(floor, 0.1);
    EXPECT_EQ(Runner().GetDiscNum(), 5) << "one after the interval";
    // Leaving ends the visit, and with it the count of discs taken. The next stay may therefore
    // take two again, 5 - 2 = 3, and not just the one left over from the first.
    Runner().MagnetFloorExit(&floorGo.GetTransform());
    game.RunFrames(3);
    stand(floor, 1);
    EXPECT_EQ(Runner().GetDiscNum(), 3) << "a new visit takes two more, then none";
    EXPECT_FALSE(floorGo.GetComponent<Engine::Collider>()->IsEnabled());
    EXPECT_EQ(floor.GetAdsorbNum(), 2);

    // The first floor's visit is closed after the bar is emptied, so the second floor starts from
    // a clean visit with nothing to take.
    Runner().UpdateDiscNum(0);
    Runner().MagnetFloorExit(&floorGo.GetTransform());
    Engine::GameObject& other = game.GetScene().CreateGameObject("MagnetFloor 2");
    other.GetTransform().SetPosition(Position());
    other.AddComponent<Engine::BoxCollider>().SetIsTrigger(true);
    auto& second = other.AddComponent<MagnetFloorItem>();
    stand(second, 1);
    EXPECT_EQ(second.GetAdsorbNum(), 2) << "an empty bar loses nothing but still counts";
    EXPECT_EQ(Runner().GetDiscNum(), 0);
}

// [SECTION] Body

TEST_F(BarbellTest, TheBodyFollowsTheShareOfTheLimitInUse) {
    struct Case {
        float share;
        float scale, muscular, thin, head;
    };
    // Scale runs as 0.8 + 0.5 * share and head height as 1.6 + 0.8 * share. A quarter is the
    // neutral body: above it muscle is (share - 0.25) * 200, so 0.5 gives 50 and 1 gives 150;
    // below it thinness is (0.25 - share) * 400, so 0.125 gives 50 and 0 gives 100.
    const Case cases[] = {
        {0, 0.8f, 0, 100, 1.6f},    {0.25f, 0.925f, 0, 0, 1.8f},
        {0.5f, 1.05f, 50, 0, 2.0f}, {0.75f, 1.175f, 100, 0, 2.2f},
        {1, 1.3f, 150, 0, 2.4f},    {0.125f, 0.8625f, 0, 50, 1.7f},  // shrinking from 0.5
    };
    const int limit = Runner().GetInitLimitValue();
    // The smallest share is an eighth. With a limit that does not divide by 8, rounding to whole
    // discs would shift the share and the exact checks on it would fail.
    ASSERT_EQ(limit % 8, 0) << "the shares must be whole disc counts";
    auto* mesh =
        Runner().BipTrans->GetGameObject().GetComponentInChildren<Engine::SkinnedMeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        titles.clear();
        Runner().UpdateDiscNum(int(std::lround(c.share * limit)));
        // The target jumps as soon as the count changes, whereas the visible body approaches it
        // over the following frames.
        EXPECT_FLOAT_EQ(Runner().GetSkinTargetScale(), c.share);
        game.RunSeconds(4);  // the body closes on its target
        Runner().UpdateSkinScale(true);
        EXPECT_NEAR(Runner().GetSkinCurScale(), c.share, 0.012f);
        EXPECT_NEAR(Runner().BipTrans->GetLocalScale().x, c.scale, 0.01f);
        // The body stops within 0.01 of its target: up to 2 of muscle, 4 of thinness.
        EXPECT_NEAR(mesh->GetBlendShapeWeight(0), c.muscular, 2.1f);
        EXPECT_NEAR(mesh->GetBlendShapeWeight(1), c.thin, 4.1f);
        // Exactly zero, not merely near it: the muscle and thin shapes must not be blended
        // together.
        if (c.muscular > 0) {
            EXPECT_EQ(mesh->GetBlendShapeWeight(1), 0);
        }
        if (c.thin > 0) {
            EXPECT_EQ(mesh->GetBlendShapeWeight(0), 0);
        }
        EXPECT_NEAR(Runner().HeadPosTrans->GetLocalPosition().y, c.head, 0.01f);
        // The list was cleared at the top of the case, so its last value belongs to this change of
        // load.
        ASSERT_FALSE(titles.empty());
        EXPECT_FLOAT_EQ(titles.back(), c.share);
    }
}

TEST_F(BarbellTest, TheFinishDashWearsTheBodyDownThenDancesWithOneEnd) {
    Start();
    const int limit = Runner().GetInitLimitValue();
    Runner().UpdateDiscNum(int(std::lround(0.35f * limit)));
    // Taken back from the real count, since rounding to whole discs can move it off 0.35: with a
    // limit of 36, 12.6 becomes 13 discs and the share 0.361.
    const float share = float(Runner().GetDiscNum()) / float(limit);
    Runner().CutBodyParam();
    EXPECT_NEAR(Runner().GetSkinTargetScale(), share - 0.1f, 1e-5f);
    Runner().CutBodyParam();
    EXPECT_NEAR(Runner().GetSkinTargetScale(), share - 0.2f, 1e-5f);
    EXPECT_EQ(game.Events().Count(EventEnum::GameEndPoint), 0u);
    // Two new steps in one physics step: one end, one level.
    Runner().CutBodyParam();
    Runner().CutBodyParam();
    EXPECT_EQ(Runner().GetPlayerState(), PlayerState::Dance);
    // Four cuts of 0.1 add up to more than the starting share of about 0.35, so the target must
    // stop at 0 instead of going negative.
    EXPECT_FLOAT_EQ(Runner().GetSkinTargetScale(), 0);
    // Gives a second end event time to arrive before the count is taken.
    game.RunSeconds(1.5);
    EXPECT_EQ(game.Events().Count(EventEnum::GameEndPoint), 1u);
    ASSERT_FALSE(LevelEventsOf(game).empty());
    EXPECT_EQ(LevelEventsOf(game).back().State, LevelState::COMPLET);
    EXPECT_FALSE(Bar().GetGameObject().IsActiveSelf());
}

// [SECTION] Death

TEST(BarbellDeath, EveryDeathKnocksTheRagdollBackDropsBarAndDiscsAndFailsOnce) {
    const EnumFailureReasons reasons[] = {
        EnumFailureReasons::SinglePlankBridge, EnumFailureReasons::NoGround,
        EnumFailureReasons::KnockWall,         EnumFailureReasons::CrashBarrierWall,
        EnumFailureReasons::DeadArea,          EnumFailureReasons::BrickWall,
    };
    for (EnumFailureReasons reason : reasons) {
        SCOPED_TRACE(int(reason));
        GameHarness fresh({}, GameHarness::DebugOptions());
        fresh.RunUntilLevelReady();
        EventUtil::SendMessage(EventEnum::GameStart);
        fresh.RunFrames(20);
        fresh.Analytics().Clear();
        PlayerController& runner = *fresh.Game().PlayerCtrl;
        // Facing sideways: the knock-back still goes to -z.
        runner.GetTransform().SetRotation(Engine::Math::Euler(0, 90, 0));
        runner.UpdateDiscNum(10);
        BarbellController& bar = *runner.BarbellCtrl;
        // Copied before the death, because dying empties both lists while the test still has to
        // follow the fallen discs.
        std::vector<Engine::Ref<DiscItem>> discs(bar.GetLeftBar());
        discs.insert(discs.end(), bar.GetRightBar().begin(), bar.GetRightBar().end());
        const Vector3 spine0 = runner.BodyRigid->GetTransform().GetPosition();
        const double diedAt = Engine::Time::FrameTime();
        // This reason has its own entry point on the runner; the checks below expect it to end in
        // the same single report as the direct calls.
        if (reason == EnumFailureReasons::CrashBarrierWall)
            runner.CrashBarrierWall();
        else
            runner.PlayerDead(true, reason);
        EXPECT_EQ(runner.GetDeathDiscNum(), 10);
        EXPECT_EQ(bar.GetDiscNum(), 0);
        ASSERT_EQ(LevelEventsOf(fresh).size(), 1u);
        EXPECT_EQ(LevelEventsOf(fresh).back().State, LevelState::FAILED);
        // The cause is sent as the enum's number in text form.
        EXPECT_EQ(LevelEventsOf(fresh).back().Remark, std::to_string(int(reason)));
        runner.PlayerDead(true, EnumFailureReasons::DeadArea);  // inert
        EXPECT_EQ(LevelEventsOf(fresh).size(), 1u);

        // The discs fall, bounce up after their first touch, and lie on the track.
        float lowest = 10, rebound = 0;
        for (int i = 0; i < 120; ++i) {
            fresh.RunFrames(1);
            const float y = discs[0]->GetTransform().GetPosition().y;
            if (y < lowest)
                lowest = y;
            else
                rebound = std::max(rebound, y - lowest);
        }
        EXPECT_GT(rebound, 0.05f) << "a lively bounce";
        EXPECT_LT(runner.BodyRigid->GetTransform().GetPosition().z, spine0.z - 0.5f);
        EXPECT_EQ(fresh.Events().Count(EventEnum::GameFail), 1u);
        // The failure event follows the death by a second, while the analytics report above is
        // made at once.
        EXPECT_NEAR(fresh.Events().TimesOf(EventEnum::GameFail)[0] - diedAt, 1.0, 0.05);
        const float barY = bar.GetTransform().GetPosition().y;
        EXPECT_GT(barY, 0.0f);
        EXPECT_LT(barY, 0.6f) << "the bar rests on the track";
        EXPECT_EQ(bar.GetGameObject().GetLayer(), GameLayer::Broken);
        // Pooled after the delay (3 s from the drop), not before.
        fresh.RunSeconds(0.9);
        for (const auto& d : discs) {
            EXPECT_TRUE(d->GetGameObject().IsActiveSelf());
            EXPECT_LT(d->GetTransform().GetPosition().y, 0.6f);
            EXPECT_EQ(d->GetGameObject().GetLayer(), GameLayer::Broken);
        }
        fresh.RunSeconds(0.4);
        for (const auto& d : discs)
            EXPECT_FALSE(d->GetGameObject().IsActiveSelf());
        EXPECT_EQ(fresh.Events().Count(EventEnum::GameFail), 1u);
    }
}

TEST_F(BarbellTest, ADeathDuringTheFinishWalkIsIgnoredAndTheWalkEndsTheLevel) {
    Start();
    Engine::Animator& anim = *Runner().PlayerAnimator;
    // The event carries the point to walk to, here 3 ahead of the runner.
    EventUtil::SendMessage(EventEnum::GameWin, std::any(Position() + Vector3{0, 0, 3}));
    EXPECT_EQ(Runner().GetPlayerState(), PlayerState::MoveFinishPoint);
    EXPECT_FLOAT_EQ(anim.GetSpeed(), 0.6f);
    Runner().PlayerDead(true, EnumFailureReasons::KnockWall);
    EXPECT_EQ(Runner().GetPlayerState(), PlayerState::MoveFinishPoint);
    EXPECT_EQ(Runner().GetDeathDiscNum(), 0);
    // The walk ends in Idle on reaching the point; the time of arrival is kept because the level
    // end is measured from it.
    ASSERT_TRUE(game.RunUntil([&] { return Runner().GetPlayerState() == PlayerState::Idle; }, 3));
    const double arrived = Engine::Time::FrameTime();
    EXPECT_LE(glm::distance(Position(), Runner().GetFinishPoint()), 0.25f);
    ASSERT_TRUE(
        game.RunUntil([&] { return game.Events().Count(EventEnum::GameEndPoint) == 1; }, 2));
    EXPECT_NEAR(game.Events().TimesOf(EventEnum::GameEndPoint)[0] - arrived, 1.0, 0.05);
    // Waits past the second after which a death would have sent GameFail, so a failure merely
    // delayed, or a second level end, would show up in the counts.
    game.RunSeconds(1.5);
    EXPECT_EQ(game.Events().Count(EventEnum::GameFail), 0u);
    EXPECT_EQ(game.Events().Count(EventEnum::GameEndPoint), 1u);
}

// [SECTION] Resurgence and reuse

TEST_F(BarbellTest, TheTopUpStopsAtTheLimitAndAnUpgradeRefillsTheBar) {
    const int limit = Runner().GetInitLimitValue();
    const int sparkles = Sparkles();
    // Asks for 30 more than fit. The surplus is dropped, and as a top-up it brings neither
    // sparkles nor a "+n" text.
    Runner().UpdateDiscNum(limit + 30);
    EXPECT_EQ(Runner().GetDiscNum(), limit);
    EXPECT_EQ(Sparkles(), sparkles);
    EXPECT_TRUE(DiscTexts().empty());
    // Lowered to one disc first, so that reaching the muscle value proves InitPlayerLevel refilled
    // the bar.
    Runner().UpdateDiscNum(1);
    Runner().InitPlayerLevel();
    EXPECT_EQ(Runner().GetDiscNum(), game.Data().GetPlayerMuscleValue());
}

TEST_F(BarbellTest, AReusedDiscStartsAfreshWithOneSkinRegistration) {
    Start();
    // Counted while the disc is in use, to be compared after it has been dropped, pooled and
    // handed out again.
    const std::size_t listeners =
        EventUtil::GetSender().HandlerCount(EventKey(EventEnum::UpdateDiscSkin));
    DiscItem& disc = *Bar().GetRightBar().front();
    Engine::GameObject& go = disc.GetGameObject();
    const int floorLayer = ResManager::GetItemGO(EnumItemType::Disc)->GetLayer();
    // Taken off the bar's list first, then dropped with a 0.2 s delay before it returns to the
    // pool.
    Bar().RemoveDiscItem(&disc);
    disc.RemoveFromPlayer(0.2f);
    // Three frames are 0.05 s, still inside the delay, so the disc is seen falling: it has a body
    // and a solid collider. The next 0.3 s take it past the delay.
    game.RunFrames(3);
    EXPECT_NE(disc.GetComponent<Engine::Rigidbody>(), nullptr);
    EXPECT_FALSE(disc.GetComponent<Engine::Collider>()->IsTrigger());
    game.RunSeconds(0.3);
    ASSERT_FALSE(go.IsActiveSelf());
    Engine::GameObject* again = nullptr;
    // Makes no assumption about the order in which the pool hands discs out; it keeps drawing, up
    // to 60 times, until the same object returns.
    for (int i = 0; i < 60 && again != &go; ++i)
        again = ResManager::GetItemGO(EnumItemType::Disc);
    ASSERT_EQ(again, &go);
    // What the fall changed must be undone on reuse: no body, a trigger collider, the floor state
    // and layer, and no claim. A leftover would make the disc fall or be refused as a pickup.
    EXPECT_EQ(disc.GetComponent<Engine::Rigidbody>(), nullptr);
    EXPECT_TRUE(disc.GetComponent<Engine::Collider>()->IsTrigger());
    EXPECT_EQ(disc.GetDiscState(), DiscState::Floor);
    EXPECT_EQ(go.GetLayer(), floorLayer);
    EXPECT_FALSE(disc.IsClaimed());
    // An equal count means the round trip neither lost the skin listener nor registered it twice.
    EXPECT_EQ(EventUtil::GetSender().HandlerCount(EventKey(EventEnum::UpdateDiscSkin)), listeners);
}
