// Ray casts: the closest hit, layer masks and the default mask, triggers ignored, colliders
// containing the origin ignored, parts of bodies, and refused input.
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsTestKit.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

// Casts rays at a vertical column of boxes and checks which object is hit, how far away, and with
// what point and normal. The fixture builds the column before each test, and tests add objects of
// their own to it. No test here steps the scene, so a cast must see colliders as they stand at the
// call. Layer numbers become mask bits by shifting: layer 8 is the bit 1u << 8, or 256.
constexpr int kPlayerLayer = 8;

// A column of things above a ground, each 1 unit tall, centred at these heights:
//   ground (top at 0), player box at 2, trigger at 4, ignore-raycast box at 6.
class RaycastTest : public PhysicsFixture {
protected:
    // With half heights of 0.5 the tops lie at 2.5, 4.5 and 6.5. A ray down from y = 10 thus meets
    // the hidden box after 3.5, the player after 7.5 and the ground after 10.
    RaycastTest() {
        MakeBox(scene, "Ground", {0, -0.5f, 0}, {10, 1, 10});
        MakeBox(scene, "Player", {0, 2, 0}, {1, 1, 1}).SetLayer(kPlayerLayer);
        MakeBox(scene, "Trigger", {0, 4, 0}, {1, 1, 1})
            .GetComponent<BoxCollider>()
            ->SetIsTrigger(true);
        MakeBox(scene, "Hidden", {0, 6, 0}, {1, 1, 1})
            .SetLayer(ProjectSettings::kIgnoreRaycastLayer);
    }
};

}  // namespace

TEST_F(RaycastTest, ClosestHitUnderTheMask) {
    const std::uint32_t all = ~0u;
    // Clears one bit and keeps the rest of the default mask, so the ignore-raycast box stays
    // skipped as well and the ray reaches the ground.
    const std::uint32_t notPlayer = ProjectSettings::kDefaultRaycastLayers & ~(1u << kPlayerLayer);
    struct Case {
        const char* Name;
        Vector3 Origin, Direction;
        float MaxDistance;
        std::uint32_t Mask;
        const char* Hit;  // null: no hit
        float Distance;
    };
    // The limit of 7 falls just short of the player's top at 7.5. From y = 2, inside the player
    // box, the ray goes on to the ground 2 below; from y = -0.2, inside the ground, nothing lies
    // further down. Sideways, the box's near face is at x = -0.5, 4.5 from the origin at -5.
    const Case cases[] = {
        // name                          origin       direction    max   mask  hit  distance
        {"default mask skips layer 2 and triggers",
         {0, 10, 0},
         {0, -1, 0},
         100,
         ProjectSettings::kDefaultRaycastLayers,
         "Player",
         7.5f},
        {"everything: the ignore-raycast box first",
         {0, 10, 0},
         {0, -1, 0},
         100,
         all,
         "Hidden",
         3.5f},
        {"player layer masked out", {0, 10, 0}, {0, -1, 0}, 100, notPlayer, "Ground", 10},
        {"empty mask", {0, 10, 0}, {0, -1, 0}, 100, 0, nullptr, 0},
        {"too short",
         {0, 10, 0},
         {0, -1, 0},
         7,
         ProjectSettings::kDefaultRaycastLayers,
         nullptr,
         0},
        {"direction need not be unit",
         {0, 10, 0},
         {0, -5, 0},
         100,
         ProjectSettings::kDefaultRaycastLayers,
         "Player",
         7.5f},
        {"starting inside the player box", {0, 2, 0}, {0, -1, 0}, 100, all, "Ground", 2},
        {"inside, going up: trigger ignored",
         {0, 2, 0},
         {0, 1, 0},
         100,
         ProjectSettings::kDefaultRaycastLayers,
         nullptr,
         0},
        {"starting inside the ground", {0, -0.2f, 0}, {0, -1, 0}, 100, all, nullptr, 0},
        {"sideways into the player box",
         {-5, 2, 0},
         {1, 0, 0},
         Physics::kInfinity,
         all,
         "Player",
         4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RaycastHit hit;
        const bool got = Physics::Raycast(c.Origin, c.Direction, c.MaxDistance, c.Mask, hit);
        ASSERT_EQ(got, c.Hit != nullptr);
        // The overload without a hit result must give the same answer as the one that fills it in.
        EXPECT_EQ(Physics::Raycast(c.Origin, c.Direction, c.MaxDistance, c.Mask), got);
        if (!c.Hit) continue;
        EXPECT_EQ(hit.GetCollider()->GetGameObject().GetName(), c.Hit);
        // Distance is in world units, not multiples of the direction: for {0, -5, 0} the latter
        // would give 1.5 instead of 7.5.
        EXPECT_NEAR(hit.Distance, c.Distance, 1e-3f);
        const Vector3 dir = glm::normalize(c.Direction);
        EXPECT_NEAR(glm::length(hit.Point - (c.Origin + dir * c.Distance)), 0, 1e-3f);
        // Holds because the rays in the table meet their faces head on; a slanted ray would need
        // its own expected normal.
        EXPECT_NEAR(glm::dot(hit.Normal, -dir), 1.0f, 1e-3f);
        EXPECT_EQ(hit.GetTransform(), &hit.GetCollider()->GetTransform());
    }
}

TEST_F(RaycastTest, SeesNewCollidersAndMovesBeforeTheNextStep) {
    GameObject& lid = MakeBox(scene, "Lid", {0, 8, 0}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, ~0u, hit));
    EXPECT_EQ(hit.GetCollider()->GetGameObject().GetName(), "Lid");
    // No step follows the move, so the next two casts check both ends of it: the old place is
    // empty and uncovers the hidden box, and the new place already holds the lid.
    lid.GetTransform().SetPosition({4, 8, 0});
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, ~0u, hit));
    EXPECT_EQ(hit.GetCollider()->GetGameObject().GetName(), "Hidden");
    ASSERT_TRUE(Physics::Raycast({4, 10, 0}, {0, -1, 0}, 100, ~0u, hit));
    EXPECT_EQ(hit.GetCollider()->GetGameObject().GetName(), "Lid");
    // At x = 4 only the ground, which reaches x = 5, is left beneath the disabled lid.
    lid.GetComponent<BoxCollider>()->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast({4, 10, 0}, {0, -1, 0}, 100, ~0u, hit));
    EXPECT_EQ(hit.GetCollider()->GetGameObject().GetName(), "Ground");
}

TEST_F(RaycastTest, HitsPartsOfBodiesByTheirOwnLayer) {
    GameObject& cart = scene.CreateGameObject("Cart");
    cart.GetTransform().SetPosition({3, 5, 0});
    auto& rb = cart.AddComponent<Rigidbody>();
    rb.SetIsKinematic(true);
    // SetPosition takes world coordinates even under a parent, so Roof sits at the cart's own
    // height and Floor one unit below.
    MakeBox(scene, "Roof", {3, 5, 0}, {1, 0.2f, 1}, &cart.GetTransform()).SetLayer(kPlayerLayer);
    MakeBox(scene, "Floor", {3, 4, 0}, {1, 0.2f, 1}, &cart.GetTransform());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 10, 0}, {0, -1, 0}, 100, ~0u, hit));
    EXPECT_EQ(hit.GetCollider()->GetGameObject().GetName(), "Roof");
    EXPECT_EQ(hit.GetRigidbody(), &rb);
    // Masking out the roof's layer must not hide the whole body: filtering goes by the collider's
    // object. Floor's top is at 4.1, hence 10 - 4.1 = 5.9.
    ASSERT_TRUE(Physics::Raycast({3, 10, 0}, {0, -1, 0}, 100, ~(1u << kPlayerLayer), hit));
    EXPECT_EQ(hit.GetCollider()->GetGameObject().GetName(), "Floor");
    EXPECT_NEAR(hit.Distance, 5.9f, 1e-3f);
}

TEST_F(RaycastTest, RefusesBadInput) {
    Log::Capture log;
    RaycastHit hit;
    // A marker value, to show that a refused cast leaves the caller's result alone.
    hit.Distance = 42;
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, 0, 0}, 100, ~0u, hit));
    EXPECT_TRUE(log.Contains("direction", LogLevel::Error));
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, -1, ~0u, hit));
    EXPECT_TRUE(log.Contains("maxDistance", LogLevel::Error));
    EXPECT_EQ(hit.Distance, 42) << "untouched";
    // An unknown name adds no bit and is logged, while the known name beside it still counts.
    EXPECT_EQ(Physics::GetMask({"Ignore Raycast", "no such layer"}),
              1u << ProjectSettings::kIgnoreRaycastLayer);
    EXPECT_TRUE(log.Contains("no such layer", LogLevel::Error));
}
