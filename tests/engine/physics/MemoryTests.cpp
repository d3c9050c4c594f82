// Bullet's memory comes from the engine's pools: bodies and their broadphase nodes take
// blocks from them, and a world full of tumbling bodies, once warmed, steps without asking the
// C library for more.
#include "engine/physics/detail/BulletMemory.h"
#include "tests/engine/physics/PhysicsTestKit.h"

using namespace PhysicsTest;
namespace BulletMemory = Engine::PhysicsDetail::BulletMemory;

TEST(BulletMemoryTest, BodiesTakePooledBlocksAndMovingThemTakesNoMoreFromTheSystem) {
    Scene scene;
    MakeBox(scene, "floor", {0, -0.5f, 0}, {40, 1, 40});
    scene.RunFrames(1, 0.02);
    const BulletMemory::Stats before = BulletMemory::GetStats();
    for (int i = 0; i < 60; ++i) {
        GameObject& box =
            MakeBox(scene, "box" + std::to_string(i),
                    {float(i % 8) - 4, 1.0f + float(i / 8), float(i % 5) - 2}, {0.5f, 0.5f, 0.5f});
        box.AddComponent<Rigidbody>().SetAngularVelocity({1, float(i), 0});
    }
    scene.RunFrames(5, 0.02);
    scene.GetSystem<PhysicsWorld>()->ReserveMemory();  // as a game does once a level is built
    const BulletMemory::Stats added = BulletMemory::GetStats();
    EXPECT_GT(added.BlocksInUse, before.BlocksInUse + 60) << "bodies, shapes and tree nodes";
    // Tumbling onto the floor and into each other: pairs, manifolds and tree nodes come and go.
    scene.RunFrames(300, 0.02);
    const BulletMemory::Stats after = BulletMemory::GetStats();
    EXPECT_EQ(after.SystemAllocations, added.SystemAllocations)
        << "the pools' reserve served every block the running world asked for";
}
