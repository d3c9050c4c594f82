// The level controller: the gold tally from the first diamond to the multiplied award, and the
// resurgence position among the level's track modules.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "src/core/EventUtil.h"
#include "tests/game/game/SmallScene.h"

using namespace Brawnlane;
using Engine::Vector3;

namespace {

class LevelControllerTest : public TestSupport::SmallSceneTest {
protected:
    int SavedGold() const { return DataManager::GetPlayerData()->Gold; }
};

}  // namespace

TEST_F(LevelControllerTest, GoldIsMultipliedFromTheEndOnAndPaidOnce) {
    LevelController& level = AddLevel();
    EXPECT_EQ(level.GetGold(), 0);
    EXPECT_EQ(level.GetLevelDataEntity().DashMultipGold, 1);

    EventUtil::SendMessage(EventEnum::GameStart);
    for (int i = 0; i < 5; ++i)
        game->AddLevelGold(1);
    game->AddLevelDashGold(false, 2, 1);
    game->AddLevelDashGold(false, 3, 2);
    EXPECT_EQ(level.GetGold(), 5);
    EXPECT_EQ(data->GetPlayerGold(), 5);
    EventUtil::SendMessage(EventEnum::GameWin, std::any(Vector3{0, 0, 100}));
    EXPECT_EQ(level.GetGold(), 30);
    EXPECT_EQ(data->GetPlayerGold(), 30);

    level.GameFinishSendGoldAward();
    EXPECT_EQ(SavedGold(), 30);
    EXPECT_EQ(level.GetFinalGoldNum(), 30);
    EXPECT_EQ(level.GetGold(), 0);
    EXPECT_EQ(data->GetPlayerGold(), 30);

    game->GetLevelGoldAward(3 - 1);  // the win panel asks for an award of 3 with 3 - 1
    EXPECT_EQ(SavedGold(), 90);
    EXPECT_EQ(game->GetLevelFinalGold(), 30);
}

TEST_F(LevelControllerTest, FinishWithoutStepPeoplePaysTheCollectedGold) {
    LevelController& level = AddLevel();
    EventUtil::SendMessage(EventEnum::GameStart);
    game->AddLevelGold(7);
    game->AddLevelDashGold(true, 4, 0);  // a dash crowd adds to the combo, never to the pay
    EventUtil::SendMessage(EventEnum::GameEndPoint);
    EXPECT_EQ(SavedGold(), 7);
    EXPECT_EQ(level.GetFinalGoldNum(), 7);
    EXPECT_EQ(DataManager::GetPlayerData()->Level, 1);
}

TEST_F(LevelControllerTest, ResurgenceStandsAtTheLastModuleBehindTheRunner) {
    Engine::GameObject& root = scene->CreateGameObject("Level");
    auto module = [&](const char* name, float z) -> Engine::Transform& {
        Engine::Transform& t = scene->CreateGameObject(name, &root.GetTransform()).GetTransform();
        t.SetPosition({0, 0, z});
        return t;
    };
    Engine::Transform& first = module("Start", 0);
    Engine::Transform& second = module("Bridge", 40);
    module("Finish", 80);  // no resurgence point: the module itself
    scene->CreateGameObject("ResurgencePoint", &first).GetTransform().SetLocalPosition({0, 0, 2});
    Engine::Transform& point = scene->CreateGameObject("ResurgencePoint", &second).GetTransform();
    point.SetLocalPosition({1, 0.5f, 3});
    // Deeper objects of that name do not count.
    scene->CreateGameObject("ResurgencePoint",
                            &scene->CreateGameObject("Deco", &second).GetTransform());
    auto& level = root.AddComponent<LevelController>();
    Engine::Transform& runner = scene->CreateGameObject("Runner").GetTransform();

    struct Case {
        float RunnerZ;
        Vector3 Expected;
        const char* Module;  // logged as the death area; null: none
    };
    const Case cases[] = {
        // runner z, position, module
        {55, {1, 0.5f, 43}, "Bridge"},
        {40, {0, 0, 2}, "Start"},  // a module at the runner's own z is not behind it
        {-1, {0, 0, 0}, nullptr},
        {95, {0, 0, 80}, "Finish"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.RunnerZ);
        runner.SetPosition({0.7f, 0, c.RunnerZ});
        Engine::Log::Capture log;
        EXPECT_EQ(level.GetResurgencePos(runner), c.Expected);
        if (c.Module)
            EXPECT_TRUE(log.Contains(std::string("死亡区域：") + c.Module));
        else
            EXPECT_TRUE(log.Lines().empty());
    }
}
