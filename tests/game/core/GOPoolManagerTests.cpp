// Object pools: first-in first-out hand-out and creation when empty, the idle limit, lifetimes
// against early releases, reuse at local zero under the holder, the registry's errors and the
// lazy path by template name.
#include <gtest/gtest.h>

#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "src/core/BaseGameObjectPool.h"
#include "src/core/GOPoolManager.h"
#include "src/core/GameObjectPoolInfo.h"
#include "tests/support/TempAssets.h"

using namespace Brawnlane;
using Engine::GameObject;
using Engine::Ref;
using Engine::TemplateRef;
using Engine::Vector3;
using nlohmann::json;

namespace {

// Gives each test its own assets and scene, while the pool registry is static and shared by all of
// them. The registry therefore has to be emptied and detached from the scene after each test.
class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Template::RegisterLoader();
        // The position is not zero on purpose: it separates an object still at its template's
        // place from one that was reset when handed out.
        assets.WriteJson("Resources/Brawnlane/Prefabs/Spark",
                         {{"type", "Template"},
                          {"name", "Spark"},
                          {"transform", {{"position", {0, 5, 0}}}},
                          {"children", {{{"name", "Glow"}}}}});
        // Lies in a subfolder, so its path "Effects/Smoke" differs from its name "Smoke".
        assets.WriteJson("Resources/Brawnlane/Prefabs/Effects/Smoke",
                         {{"type", "Template"}, {"name", "Smoke"}});
        poolsRoot = &scene.CreateGameObject("Pools").GetTransform();
        GOPoolManager::SetParentTrans(poolsRoot);
    }
    void TearDown() override {
        // Runs while the scene still exists. Afterwards the registry would keep pools and a parent
        // that point into a destroyed scene.
        GOPoolManager::Clear();
        GOPoolManager::SetParentTrans(nullptr);
    }
    TemplateRef Spark() {
        return Engine::Resources::Load<Engine::Template>("Brawnlane/Prefabs/Spark");
    }
    // Creates a pool with num idle objects ready. The name serves as registry key, as name of the
    // holder and as name of every pooled object.
    BaseGameObjectPool& MakePool(int num, const char* name = "Item_Spark") {
        auto* pool = GOPoolManager::CreatGameObjectPool(name, Spark(), num);
        EXPECT_NE(pool, nullptr);
        return *pool;
    }

    TestSupport::TempAssets assets;
    Engine::Scene scene;
    Engine::Transform* poolsRoot = nullptr;
};

// Adds nothing to the base; it only supplies a second pool type for the check that a name cannot
// be reused for another kind.
struct OtherPool : BaseGameObjectPool {};

}  // namespace

// Records the queue from front to back and then expects GetGO to return the objects in exactly
// that order.
TEST_F(PoolTest, HandsOutInCreationOrderThenCreatesANewOne) {
    BaseGameObjectPool& pool = MakePool(10);
    ASSERT_EQ(pool.IdleCount(), 10u);
    Engine::Transform* holder = pool.GetHolder();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetGameObject().GetName(), "Item_Spark");
    EXPECT_EQ(holder->GetParent(), poolsRoot);

    std::vector<GameObject*> created;
    for (std::size_t i = 0; i < 10; ++i) {
        GameObject* idle = pool.IdleAt(i);
        EXPECT_FALSE(idle->IsActiveSelf());
        EXPECT_EQ(idle->GetName(), "Item_Spark");
        EXPECT_EQ(idle->GetTransform().GetParent(), holder);
        created.push_back(idle);
    }
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(GOPoolManager::GetGO("Item_Spark", -1), created[i]) << "object " << i;

    // The queue is empty now, so this object is new. It goes straight out, already active and
    // named like the others, and does not pass through the idle count.
    GameObject* eleventh = GOPoolManager::GetGO("Item_Spark", -1);
    ASSERT_NE(eleventh, nullptr);
    EXPECT_EQ(std::find(created.begin(), created.end(), eleventh), created.end());
    EXPECT_TRUE(eleventh->IsActiveInHierarchy());
    EXPECT_EQ(eleventh->GetName(), "Item_Spark");
    EXPECT_EQ(pool.IdleCount(), 0u);
}

// The limit is compared before the object is added. With a maximum of 20, a release at 20 idle
// objects is still accepted and makes 21; at 21 the object is destroyed instead.
TEST_F(PoolTest, IdleLimitKeepsTwentyOneObjects) {
    struct Case {
        std::size_t Idle;  // objects already queued
        bool Kept;         // whether one more release is queued
    };
    const Case cases[] = {
        {20, true},
        {21, false},
    };
    for (const Case& c : cases) {
        // Without clearing, the second case would get the existing pool with the objects of the
        // first.
        GOPoolManager::Clear();
        BaseGameObjectPool& pool = MakePool(0);
        ASSERT_EQ(pool.GetMaxCount(), 20);
        std::vector<GameObject*> out;
        // Takes one object more than will be idle: the first c.Idle releases fill the queue, and
        // the last object is the one being tested.
        for (std::size_t i = 0; i <= c.Idle; ++i)
            out.push_back(pool.Get(-1));
        for (std::size_t i = 0; i < c.Idle; ++i)
            pool.Release(out[i]);
        ASSERT_EQ(pool.IdleCount(), c.Idle);

        Ref<GameObject> last = out.back();
        pool.Release(last.Get());
        // Gives a deferred destruction the frame it needs before the handle is checked.
        scene.Tick(1.0 / 60);
        EXPECT_EQ(static_cast<bool>(last), c.Kept) << c.Idle << " idle";
        EXPECT_EQ(pool.IdleCount(), c.Kept ? c.Idle + 1 : c.Idle);
    }
}

TEST_F(PoolTest, LifetimeReturnsTheObjectButNotAfterAnEarlyRelease) {
    BaseGameObjectPool& pool = MakePool(1);
    GameObject* effect = GOPoolManager::GetGO("Item_Spark", 2.0f);
    // The object is still out after 1.9 s; the next run brings the total to 2.1 s, past its
    // lifetime of 2 s.
    scene.RunSeconds(1.9);
    EXPECT_TRUE(effect->IsActiveSelf());
    scene.RunSeconds(0.2);
    EXPECT_FALSE(effect->IsActiveSelf());
    EXPECT_TRUE(pool.IsIdle(effect));

    // Taken with 2 s, released after 1 s and taken again at once (the same object): the first
    // countdown must not take it back 1 s later.
    GameObject* again = GOPoolManager::GetGO("Item_Spark", 2.0f);
    ASSERT_EQ(again, effect);
    scene.RunSeconds(1.0);
    GOPoolManager::ReleaseGO("Item_Spark", again);
    ASSERT_EQ(GOPoolManager::GetGO("Item_Spark", -1), effect);
    // The old countdown would end 1 s into this run. Staying out for the full 2 s also shows that
    // a lifetime of -1 starts no countdown of its own.
    scene.RunSeconds(2.0);
    EXPECT_TRUE(effect->IsActiveSelf());
    EXPECT_FALSE(pool.IsIdle(effect));
}

TEST_F(PoolTest, ReleaseKeepsWorldPlacementAndReuseStartsAtLocalZero) {
    BaseGameObjectPool& pool = MakePool(1);
    // Created at the template's world position.
    EXPECT_EQ(pool.IdleAt(0)->GetTransform().GetPosition(), (Vector3{0, 5, 0}));

    GameObject* obj = GOPoolManager::GetGO("Item_Spark", -1);
    // Handing out resets the local position, so the template's height of 5 is gone.
    EXPECT_EQ(obj->GetTransform().GetLocalPosition(), (Vector3{0, 0, 0}));
    auto& level = scene.CreateGameObject("Level");
    level.GetTransform().SetPosition({10, 0, 0});
    // With false the object keeps its local values under the new parent. The local position (1, 2,
    // 3) set next, below a level at (10, 0, 0), puts it at (11, 2, 3) in the world.
    obj->GetTransform().SetParent(&level.GetTransform(), false);
    obj->GetTransform().SetLocalPosition({1, 2, 3});

    GOPoolManager::ReleaseGO("Item_Spark", obj);
    EXPECT_EQ(obj->GetTransform().GetParent(), pool.GetHolder());
    // Moving back under the holder keeps the world position; only the next hand-out sets the local
    // position to zero.
    EXPECT_EQ(obj->GetTransform().GetPosition(), (Vector3{11, 2, 3}));
    EXPECT_FALSE(obj->IsActiveSelf());

    ASSERT_EQ(GOPoolManager::GetGO("Item_Spark", -1), obj);
    EXPECT_EQ(obj->GetTransform().GetParent(), pool.GetHolder());
    EXPECT_EQ(obj->GetTransform().GetLocalPosition(), (Vector3{0, 0, 0}));
    EXPECT_TRUE(obj->IsActiveInHierarchy());
    auto* info = obj->GetComponent<GameObjectPoolInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetPoolName(), "Item_Spark");
    // Reuse must not attach a second info component.
    EXPECT_EQ(obj->GetComponents<GameObjectPoolInfo>().size(), 1u);
}

// The object stays active and under its level: with an unknown pool name it is neither hidden,
// moved nor destroyed.
TEST_F(PoolTest, ReleaseToAnUnknownNameIsLoggedAndLeavesTheObject) {
    MakePool(1);
    GameObject* obj = GOPoolManager::GetGO("Item_Spark", -1);
    auto& level = scene.CreateGameObject("Level");
    obj->GetTransform().SetParent(&level.GetTransform(), true);

    Engine::Log::Capture log;
    GOPoolManager::ReleaseGO("Item_Nothing", obj);
    EXPECT_TRUE(log.Contains("错误的对象回收：Item_Nothing", Engine::LogLevel::Error));
    EXPECT_TRUE(obj->IsActiveSelf());
    EXPECT_EQ(obj->GetTransform().GetParent(), &level.GetTransform());
}

// If the second release were queued, the same object would be handed out twice and two users would
// share it. The first Get returns it, and the next one must create another.
TEST_F(PoolTest, SecondReleaseIsIgnored) {
    BaseGameObjectPool& pool = MakePool(0);
    GameObject* obj = pool.Get(-1);
    pool.Release(obj);
    pool.Release(obj);
    EXPECT_EQ(pool.IdleCount(), 1u);
    EXPECT_EQ(pool.Get(-1), obj);
    EXPECT_NE(pool.Get(-1), obj);
}

TEST_F(PoolTest, CreatingPoolsFromTemplatesAndPaths) {
    Engine::Log::Capture log;
    // An empty template reference gives null, logs an error and registers nothing under the name.
    EXPECT_EQ(GOPoolManager::CreatGameObjectPool("Item_None", TemplateRef{}, 3), nullptr);
    EXPECT_TRUE(log.Contains("Item_None 为空，实例化失败！", Engine::LogLevel::Error));
    EXPECT_EQ(GOPoolManager::FindPool("Item_None"), nullptr);

    // By path: a missing template makes no pool and logs nothing.
    log.Clear();
    EXPECT_EQ(GOPoolManager::CreatGameObjectPool("Effect_None", "Effects/None", 1), nullptr);
    EXPECT_TRUE(log.Lines().empty());
    BaseGameObjectPool* smoke =
        GOPoolManager::CreatGameObjectPool("Effect_Smoke", "Effects/Smoke", 2);
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->IdleCount(), 2u);

    // An existing name gives the existing pool, unchanged; another kind under it is an error.
    EXPECT_EQ(GOPoolManager::CreatGameObjectPool("Effect_Smoke", Spark(), 5), smoke);
    EXPECT_EQ(smoke->IdleCount(), 2u);
    EXPECT_EQ(smoke->GetHolder()->GetChildCount(), 2u);
    // The pool type is part of the request: the registered pool is not an OtherPool, so the result
    // is null and the error names the pool.
    EXPECT_EQ(GOPoolManager::CreatGameObjectPool<OtherPool>("Effect_Smoke", Spark(), 1), nullptr);
    EXPECT_TRUE(log.Contains("Effect_Smoke", Engine::LogLevel::Error));
    auto* other = GOPoolManager::CreatGameObjectPool<OtherPool>("Item_Other", Spark(), 1);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(GOPoolManager::FindPool("Item_Other"), other);
}

TEST_F(PoolTest, UnknownNamesFallBackToTemplatesDirectlyInThePrefabFolder) {
    Engine::Log::Capture log;
    // No pool and no template has this name; the result is null, without any log line.
    EXPECT_EQ(GOPoolManager::GetGO("Missing", 1), nullptr);
    EXPECT_TRUE(log.Lines().empty());

    // The first request for an unknown name loads the template, creates a pool under that name and
    // hands out its single object at once.
    GameObject* spark = GOPoolManager::GetGO("Spark", -1);
    ASSERT_NE(spark, nullptr);
    EXPECT_TRUE(spark->IsActiveInHierarchy());
    BaseGameObjectPool* pool = GOPoolManager::FindPool("Spark");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(spark->GetTransform().GetParent(), pool->GetHolder());
    EXPECT_EQ(pool->IdleCount(), 0u);  // made with one object, and that one is out

    // A template in a subfolder makes a pool of its plain name, which cannot answer to the path.
    EXPECT_EQ(GOPoolManager::GetGO("Effects/Smoke", -1), nullptr);
    EXPECT_NE(GOPoolManager::FindPool("Smoke"), nullptr);
    EXPECT_EQ(GOPoolManager::FindPool("Effects/Smoke"), nullptr);
}

// The first Get has to skip the destroyed entry and return the second object, which then dies with
// the level. The queue is now empty, so the second Get must create a new object.
TEST_F(PoolTest, ObjectsDestroyedOutsideThePoolAreReplaced) {
    BaseGameObjectPool& pool = MakePool(2);
    // One idle object is destroyed behind the pool's back; one handed-out object dies with the
    // level it was put in.
    scene.DestroyImmediate(pool.IdleAt(0));
    auto& level = scene.CreateGameObject("Level");
    GameObject* out = pool.Get(-1);
    out->GetTransform().SetParent(&level.GetTransform(), true);
    scene.DestroyImmediate(&level);

    GameObject* fresh = pool.Get(-1);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->IsActiveInHierarchy());
    EXPECT_EQ(pool.IdleCount(), 0u);
}

TEST_F(PoolTest, ReleaseStopsTheEffectOfTheObject) {
    BaseGameObjectPool& pool = MakePool(1);
    GameObject* obj = pool.Get(-1);
    // The Spark template has no particle system, so the test adds one to the object it took out.
    auto& effect = obj->AddComponent<Engine::ParticleSystem>();
    effect.Play();
    ASSERT_TRUE(effect.IsPlaying());
    pool.Release(obj);
    // Release has to stop the effect itself, since the object is kept for reuse and not destroyed.
    EXPECT_FALSE(effect.IsPlaying());
    EXPECT_TRUE(pool.IsIdle(obj));
}
