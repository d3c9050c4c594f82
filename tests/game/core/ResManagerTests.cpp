// The resource manager on the shipped game scene: its templates, the common pools made once,
// discs and effects through their kinds, and its errors.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/EngineTypeRegistration.h"
#include "src/core/GOPoolManager.h"
#include "src/core/ResManager.h"
#include "src/game/LaunchOptions.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestBoot.h"

using namespace Brawnlane;
using Engine::GameObject;

namespace {

// Boots the support first, then builds the game scene on it, so each test starts with its own
// manager and its own pools. A test may end or rebuild the scene itself; TearDown copes with
// either.
class ResManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Brawnlane::LaunchOptions options = TestSupport::TestBoot::DefaultOptions();
        options.Seed = 7;
        boot = std::make_unique<TestSupport::TestBoot>(options);
        scene = TestSupport::TestBoot::BuildScene();
        // Read only after the scene is built, because the manager lives in that scene and
        // Instance() is null without it.
        res = ResManager::Instance();
        ASSERT_NE(res, nullptr);
    }
    void TearDown() override {
        // The scene goes before the boot it was built on. If a test has already ended its scene,
        // this reset does nothing.
        scene.reset();
        boot.reset();
    }
    // For pools that must exist at this point of the test. Absence is checked through
    // GOPoolManager::FindPool, which gives null for an unknown name.
    BaseGameObjectPool& Pool(std::string_view name) {
        BaseGameObjectPool* pool = GOPoolManager::FindPool(name);
        EXPECT_NE(pool, nullptr) << name;
        return *pool;
    }

    // Declared before the scene: members are destroyed in reverse order, so the boot outlives the
    // scene even without TearDown.
    std::unique_ptr<TestSupport::TestBoot> boot;
    std::unique_ptr<Engine::Scene> scene;
    // Not owned. It points into the scene and must not be used once that scene has been reset.
    ResManager* res = nullptr;
};

}  // namespace

TEST(ResManagerNamesTest, PoolNamesComeFromValueNamesNotNumbers) {
    EXPECT_EQ(ResManager::ItemPoolName(EnumItemType::Disc), "Item_Disc");
    EXPECT_EQ(ResManager::ItemPoolName(EnumItemType::Diamond), "Item_Diamond");
    EXPECT_EQ(ResManager::EffectPoolName(EnumEffectPfb::DashOffFog), "Effect_DashOffFog");
    EXPECT_EQ(ResManager::EffectPoolName(EnumEffectPfb::DiscEf), "Effect_DiscEf");
    // No enumerator is expected for 42, so there is no name to build on: the result is empty, not
    // "Item_" or "Item_42".
    EXPECT_EQ(ResManager::ItemPoolName(static_cast<EnumItemType>(42)), "");
}

TEST_F(ResManagerTest, SceneManagerHoldsItsTemplatesAndParentsThePools) {
    EXPECT_TRUE(res->Disc);
    EXPECT_TRUE(res->PlayerPfb);
    EXPECT_EQ(res->GetGameObject().GetName(), "ResManager");
    // Compared by address: the pools must hang under this very manager, which the holders' parents
    // confirm in the next test.
    EXPECT_EQ(GOPoolManager::GetParentTrans(), &res->GetTransform());
}

TEST_F(ResManagerTest, CommonPoolsAreCreatedOnce) {
    res->InitCommPrefabs();
    // The second call must find the pools in place and add nothing. A second fill would show below
    // as 20 idle discs instead of 10.
    res->InitCommPrefabs();
    struct Expected {
        const char* Name;
        // Objects expected to wait in the pool right after it is made.
        std::size_t Ready;
    };
    const Expected pools[] = {
        {"Effect_DiscEf", 8},     {"Effect_Diamond", 1}, {"Effect_DashOff", 1},
        {"Effect_DashOffFog", 1}, {"Item_Disc", 10},     {"Item_Diamond", 1},
    };
    for (const Expected& e : pools) {
        BaseGameObjectPool& pool = Pool(e.Name);
        EXPECT_EQ(pool.IdleCount(), e.Ready) << e.Name;
        // Idle objects are children of the pool's holder, so both counts agree while nothing has
        // been taken out.
        EXPECT_EQ(pool.GetHolder()->GetChildCount(), e.Ready) << e.Name;
        EXPECT_EQ(pool.GetHolder()->GetParent(), &res->GetTransform()) << e.Name;
    }
    // One holder for each pool and nothing else: six children, even after two calls.
    EXPECT_EQ(res->GetTransform().GetChildCount(), std::size(pools));
    EXPECT_EQ(Pool("Item_Disc").GetPrefab(), res->Disc);
}

TEST_F(ResManagerTest, ElevenDiscsAreTheTenReadyOnesAndANewOne) {
    res->InitCommPrefabs();
    BaseGameObjectPool& discs = Pool("Item_Disc");
    std::vector<GameObject*> ready;
    // The idle objects are noted before any is taken, since taking them changes what IdleAt and
    // IdleCount give.
    for (std::size_t i = 0; i < discs.IdleCount(); ++i)
        ready.push_back(discs.IdleAt(i));

    std::vector<GameObject*> taken;
    for (int i = 0; i < 11; ++i)
        taken.push_back(ResManager::GetItemGO(EnumItemType::Disc));
    // The first ten come out in idle order, front first. The eleventh request finds the pool empty
    // and must still give an object, one that was not among the ten.
    EXPECT_EQ(std::vector<GameObject*>(taken.begin(), taken.begin() + 10), ready);
    ASSERT_NE(taken[10], nullptr);
    EXPECT_EQ(std::find(ready.begin(), ready.end(), taken[10]), ready.end());

    // Items have no lifetime: they stay out until released.
    scene->RunSeconds(5);
    for (GameObject* d : taken)
        EXPECT_TRUE(d->IsActiveInHierarchy());
    // A disc from the middle is returned, so the release cannot depend on the order in which discs
    // were taken.
    ResManager::ReleaseItem(EnumItemType::Disc, taken[3]);
    EXPECT_TRUE(discs.IsIdle(taken[3]));
}

TEST_F(ResManagerTest, EffectReturnsToItsPoolAfterItsLifetime) {
    res->InitCommPrefabs();
    // The second argument is the lifetime in seconds. After 2.9 the fog is still out; 0.2 later,
    // at 3.1, it has gone back.
    GameObject* fog = ResManager::GetEffectGO(EnumEffectPfb::DashOffFog, 3);
    ASSERT_NE(fog, nullptr);
    EXPECT_TRUE(fog->IsActiveInHierarchy());
    EXPECT_EQ(fog->GetName(), "Effect_DashOffFog");
    scene->RunSeconds(2.9);
    EXPECT_TRUE(fog->IsActiveSelf());
    scene->RunSeconds(0.2);
    EXPECT_FALSE(fog->IsActiveSelf());
    // The effect is switched off and kept for reuse, not destroyed, which is why the pointer can
    // still be examined here.
    EXPECT_TRUE(Pool("Effect_DashOffFog").IsIdle(fog));

    // An effect can also be handed back by hand.
    GameObject* spark = ResManager::GetEffectGO(EnumEffectPfb::DiscEf, 2);
    // Released before its 2 seconds are over; no scene time runs in between.
    ResManager::ReleaseEffect(EnumEffectPfb::DiscEf, spark);
    EXPECT_TRUE(Pool("Effect_DiscEf").IsIdle(spark));
}

TEST_F(ResManagerTest, ReleasingAKindWithoutAPoolIsLoggedAndLeavesTheObject) {
    res->InitCommPrefabs();
    // BrickWall is a valid item kind, but InitCommPrefabs makes no pool for it, so the release has
    // nowhere to put the object.
    auto& wall = scene->CreateGameObject("BrickWall");
    Engine::Log::Capture log;
    ResManager::ReleaseItem(EnumItemType::BrickWall, &wall);
    // The message says that a wrong object was returned and ends with the pool name that was
    // looked for.
    EXPECT_TRUE(log.Contains("错误的对象回收：Item_BrickWall", Engine::LogLevel::Error));
    EXPECT_TRUE(wall.IsActiveSelf());
    EXPECT_EQ(wall.GetTransform().GetParent(), nullptr);
}

TEST_F(ResManagerTest, EndOfTheSceneEndsTheManagerAndItsPools) {
    res->InitCommPrefabs();
    // From here res points to a destroyed manager, so the rest of the test asks Instance() again.
    scene.reset();
    // These lookups are static and outlive the scene, so the manager's end has to clear what they
    // return.
    EXPECT_EQ(ResManager::Instance(), nullptr);
    EXPECT_EQ(GOPoolManager::FindPool("Item_Disc"), nullptr);
    EXPECT_EQ(GOPoolManager::GetParentTrans(), nullptr);

    // A new game scene starts from scratch.
    scene = TestSupport::TestBoot::BuildScene();
    ResManager::Instance()->InitCommPrefabs();
    EXPECT_EQ(Pool("Item_Disc").IdleCount(), 10u);
}

TEST(ResManagerMissingTemplatesTest, MissingTemplatesMakeNoPools) {
    // Declared before the scene, so the temporary assets outlive everything that might read them.
    TestSupport::TempAssets assets;  // no templates at all
    Engine::RegisterEngineTypes();
    Engine::Scene scene;
    auto& res = scene.CreateGameObject("ResManager").AddComponent<ResManager>();
    // Capturing starts after the component is added, so only what InitCommPrefabs logs is counted.
    Engine::Log::Capture log;
    res.InitCommPrefabs();
    // Only the disc, set in the scene, is reported; effects and diamonds fail quietly.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Item_Disc 为空，实例化失败！", Engine::LogLevel::Error));
    EXPECT_EQ(GOPoolManager::FindPool("Effect_DiscEf"), nullptr);
    EXPECT_EQ(GOPoolManager::FindPool("Item_Diamond"), nullptr);
    EXPECT_EQ(res.GetTransform().GetChildCount(), 0u);

    log.Clear();
    // Asking for a kind without a pool gives null and logs nothing, unlike releasing one, which
    // logs an error.
    EXPECT_EQ(ResManager::GetEffectGO(EnumEffectPfb::DiscEf, 2), nullptr);
    EXPECT_EQ(ResManager::GetItemGO(EnumItemType::Disc), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}
