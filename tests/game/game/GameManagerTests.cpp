// The game manager on small scenes: its instance lookup, the template chosen for a level
// number, the event handlers' state changes, the finish dash tally and the vibration limit.
#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/AndroidBridge.h"
#include "src/core/EventUtil.h"
#include "src/player/BarbellController.h"
#include "src/player/DiscItem.h"
#include "tests/game/game/SmallScene.h"

using namespace Brawnlane;
using Engine::Vector3;

namespace {

class GameManagerTest : public TestSupport::SmallSceneTest {};

int Index(int level, int count) {
    return GameManager::GetLevelTemplateIndex(level, count);
}

}  // namespace

TEST_F(GameManagerTest, InstanceIsFoundOrCreatedAndFoundAgainAfterItsEnd) {
    EXPECT_EQ(GameManager::Instance(), game);
    scene->DestroyImmediate(&game->GetGameObject());
    GameManager* created = GameManager::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetGameObject().GetName(), "GameManager");
    EXPECT_EQ(GameManager::Instance(), created);
    EXPECT_EQ(scene->FindObjectsOfType<GameManager>().size(), 1u);
}

TEST(GameManagerTemplateIndexTest, FirstPassInOrderThenReplaysWithoutTheFirstLevel) {
    struct Case {
        int Level, Count, Index;
    };
    const Case cases[] = {
        // saved level, templates, template loaded
        {0, 20, 0},  {19, 20, 19}, {20, 20, 1}, {21, 20, 2}, {38, 20, 19},
        {39, 20, 2}, {40, 20, 1},  {59, 20, 3}, {0, 1, 0},   {1, 1, 0},
        {7, 1, 0},   {3, 2, 1},    {4, 2, 1},   {5, 3, 1},   {-3, 5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Index(c.Level, c.Count), c.Index) << "level " << c.Level << " of " << c.Count;
    EXPECT_EQ(Index(0, 0), -1);
}

TEST(GameManagerTemplateIndexTest, LastLevelOfAPassDiffersFromBothNeighbours) {
    for (int n = 4; n <= 25; ++n)
        for (int level = n; level < 8 * n; ++level) {
            const int index = Index(level, n);
            ASSERT_GE(index, 1) << level << " of " << n;
            ASSERT_LT(index, n) << level << " of " << n;
            if (level % n == n - 1) {
                EXPECT_NE(index, Index(level - 1, n)) << level << " of " << n;
                EXPECT_NE(index, Index(level + 1, n)) << level << " of " << n;
            }
        }
}

TEST_F(GameManagerTest, EventsMoveTheStateAndTheWinSendsTheRunnerToTheFinishPoint) {
    AddLevel();
    PlayerController& runner = AddRunner();
    EXPECT_EQ(game->GetEnumGameState(), EnumGameState::NoStart);

    EventUtil::SendMessage(EventEnum::GameStart);
    EXPECT_EQ(game->GetEnumGameState(), EnumGameState::Playing);
    EXPECT_EQ(runner.GetPlayerState(), PlayerState::Normal);

    EventUtil::SendMessage(EventEnum::GameWin, std::any(Vector3{0.5f, 0, 120}));
    EXPECT_EQ(game->GetEnumGameState(), EnumGameState::End);
    EXPECT_EQ(runner.GetPlayerState(), PlayerState::MoveFinishPoint);
    EXPECT_EQ(runner.GetFinishPoint(), (Vector3{0.5f, 0, 120}));
}

TEST_F(GameManagerTest, WinPayloadThatIsNoPointSendsTheRunnerToTheOrigin) {
    AddLevel();
    PlayerController& runner = AddRunner();
    runner.MoveFinishPoint({1, 2, 3});  // refused outside a run, but the point is kept
    EventUtil::SendMessage(EventEnum::GameStart);
    EventUtil::SendMessage(EventEnum::GameWin, std::any(std::string("finish")));
    EXPECT_EQ(runner.GetFinishPoint(), (Vector3{0, 0, 0}));
    EXPECT_EQ(runner.GetPlayerState(), PlayerState::MoveFinishPoint);
}

TEST_F(GameManagerTest, FailEndsTheRunAndTheRunnerRefusesToWalkAfterwards) {
    AddLevel();
    PlayerController& runner = AddRunner();
    EventUtil::SendMessage(EventEnum::GameStart);
    EventUtil::SendMessage(EventEnum::GameFail);
    EXPECT_EQ(game->GetEnumGameState(), EnumGameState::End);
    EventUtil::SendMessage(EventEnum::GameWin, std::any(Vector3{0, 0, 50}));
    EXPECT_EQ(runner.GetPlayerState(), PlayerState::Normal);
}

TEST_F(GameManagerTest, FinishStepsRaiseTheMultiplierAndShedBodyOncePerNewStep) {
    game->AddLevelDashGold(false, 2, 3);  // no level yet: nothing to count

    LevelController& level = AddLevel();
    PlayerController& runner = AddRunner();
    // A full bar: the steps wear the body down without ending the level.
    auto& bar =
        scene->CreateGameObject("Bar", &runner.GetTransform()).AddComponent<BarbellController>();
    runner.BarbellCtrl = &bar;
    for (int i = 0; i < 24; ++i)
        bar.AddDisc(&scene->CreateGameObject("Disc").AddComponent<DiscItem>(), false);
    game->AddLevelDashGold(true, 1, 0);
    game->AddLevelDashGold(false, 2, 3);
    game->AddLevelDashGold(false, 2, 3);
    EXPECT_EQ(level.GetLevelDataEntity().DashAddGold, 1);
    EXPECT_EQ(level.GetLevelDataEntity().DashMultipGold, 5);
    EXPECT_EQ(level.FinishStep, 3);
    EXPECT_FLOAT_EQ(runner.GetBodyParam(), 0.1f);
    // No carry limit yet (below 1): any disc fills the body rather than making it endless.
    ASSERT_EQ(runner.GetInitLimitValue(), 0);
    EXPECT_FLOAT_EQ(runner.GetSkinTargetScale(), 0.9f);

    game->AddLevelDashGold(false, 10, 10);
    EXPECT_EQ(level.FinishStep, 10);
    EXPECT_FLOAT_EQ(runner.GetBodyParam(), 0.1f);  // the top step takes nothing more
}

TEST_F(GameManagerTest, VibrationHonoursTheSettingAndItsLockOut) {
    auto bridgeOwner = std::make_unique<Engine::DesktopAndroidBridge>();
    Engine::DesktopAndroidBridge& bridge = *bridgeOwner;
    Engine::AndroidBridge::Set(std::move(bridgeOwner));
    scene->RunFrames(1);

    struct Step {
        int FramesBefore;  // frames of 1/60 s run before the request
        int Time;          // ms asked for
        bool Sent;
    };
    const Step steps[] = {
        // frames before, ms, reaches the device
        {0, 20, true},  {3, 20, false},  {4, 20, true},  // 50 ms later no, 117 ms later yes
        {7, 300, true}, {17, 20, false}, {2, 20, true},  // 283 ms after 300 ms no, 317 ms yes
        {7, 0, false},  {0, -5, false},  {0, 20, true},  // no length: nothing, and no lock-out
    };
    std::size_t sent = 0;
    for (const Step& s : steps) {
        scene->RunFrames(s.FramesBefore);
        game->Vibration(s.Time);
        if (s.Sent) ++sent;
        ASSERT_EQ(bridge.Calls.size(), sent) << "request of " << s.Time << " ms";
        if (s.Sent) {
            EXPECT_EQ(bridge.Calls.back().Method, "Vibrator");
            EXPECT_EQ(std::get<int>(bridge.Calls.back().Args.at(0)), s.Time);
        }
    }

    // Switched off, a request does not touch the lock-out: on again, the next one goes out.
    scene->RunFrames(30);
    data->OpenOrCloseVibration(false);
    game->Vibration(300);
    data->OpenOrCloseVibration(true);
    game->Vibration(20);
    ASSERT_EQ(bridge.Calls.size(), sent + 1);

    scene->RunFrames(30);
    bridge.OnCall = [](const Engine::BridgeCall&) { throw std::runtime_error("no vibrator"); };
    Engine::Log::Capture log;
    EXPECT_NO_THROW(game->Vibration(20));
    EXPECT_TRUE(log.Contains("no vibrator", Engine::LogLevel::Warning));
    Engine::AndroidBridge::Set(std::make_unique<Engine::DesktopAndroidBridge>());
}
