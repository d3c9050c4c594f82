// The layer collision matrix: which layers meet, per collider of a body, and changes at run
// time (an object's layer, the matrix itself) taking effect for pairs that already touch.
#include "tests/engine/physics/PhysicsTestKit.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

constexpr int kPlayer = 8;
constexpr int kBroken = 16;

class LayerTest : public PhysicsFixture {
protected:
    // The matrix belongs to the global settings, not to a scene, so it also holds for the local
    // scenes built per case. The pair is set in one order only; the cases check it both ways
    // round.
    LayerTest() { ProjectSettings::Get().SetLayerCollision(kBroken, kPlayer, false); }
};

}  // namespace

TEST_F(LayerTest, MatrixDecidesWhatCollides) {
    struct Case {
        const char* Name;
        int Ground;
        int Crate;     // layer of the crate's collider object
        bool OnChild;  // the collider sits on a child of the body
        bool Lands;
    };
    const Case cases[] = {
        // name                        ground   crate    child  lands
        {"default on default", 0, 0, false, true},
        {"broken on player", kPlayer, kBroken, false, false},
        {"player on broken", kBroken, kPlayer, false, false},
        {"broken on default", 0, kBroken, false, true},
        {"player on player", kPlayer, kPlayer, false, true},
        {"broken child of a body on player", kPlayer, kBroken, true, false},
        {"default child of a body on player", kPlayer, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Scene local;
        MakeBox(local, "Ground", {0, -0.5f, 0}, {10, 1, 10}).SetLayer(c.Ground);
        GameObject* crate = nullptr;
        if (c.OnChild) {
            GameObject& root = local.CreateGameObject("Root");
            root.GetTransform().SetPosition({0, 2, 0});
            // The root gets the layer with the opposite outcome: a broken crate sits under a
            // default root that would land, a default crate under a broken root that would fall
            // through. Going by the body's layer would fail both cases.
            root.SetLayer(c.Crate == 0 ? kBroken : 0);  // the body's own layer does not matter
            root.AddComponent<Rigidbody>();
            crate = &MakeBox(local, "Crate", {0, 2, 0}, {1, 1, 1}, &root.GetTransform());
            crate->SetLayer(c.Crate);
        } else {
            crate = &MakeBox(local, "Crate", {0, 2, 0}, {1, 1, 1});
            crate->SetLayer(c.Crate);
            crate->AddComponent<Rigidbody>();
        }
        // 1.6 s: free fall covers about 12.5 units in that time, ending far below -3, while a
        // crate that lands rests at 0.5, half its height above the ground's top at y = 0.
        local.RunFrames(80, 0.02);
        const float y = crate->GetTransform().GetPosition().y;
        if (c.Lands)
            EXPECT_NEAR(y, 0.5f, 0.03f);
        else
            EXPECT_LT(y, -3.0f);
    }
}

TEST_F(LayerTest, LayerChangeAtRunTimeEndsAnExistingContact) {
    GameObject& ground = MakeBox(scene, "Ground", {0, -0.5f, 0}, {10, 1, 10});
    ground.SetLayer(kPlayer);
    auto& groundLog = ground.AddComponent<Recorder>();
    GameObject& brick = MakeBox(scene, "Brick", {0, 0.5f, 0}, {1, 1, 1});
    brick.AddComponent<Rigidbody>();
    Steps(30);
    ASSERT_EQ(groundLog.Count("CollisionEnter"), 1u);
    EXPECT_NEAR(brick.GetTransform().GetPosition().y, 0.5f, 0.02f);

    // Only the brick changes layer; the ground has been on kPlayer from the start, so this turns a
    // touching pair into one the matrix separates.
    brick.SetLayer(kBroken);
    Steps(1);
    EXPECT_EQ(groundLog.Events.back().What, "CollisionExit");
    Steps(40);
    EXPECT_LT(brick.GetTransform().GetPosition().y, -1.0f);
    // Falling on through the ground's volume must not report a second exit.
    EXPECT_EQ(groundLog.Count("CollisionExit"), 1u);
}

TEST_F(LayerTest, MatrixChangeAtRunTimeTakesEffect) {
    GameObject& ground = MakeBox(scene, "Ground", {0, -0.5f, 0}, {10, 1, 10});
    GameObject& crate = MakeBox(scene, "Crate", {0, 0.5f, 0}, {1, 1, 1});
    crate.SetLayer(3);
    crate.AddComponent<Rigidbody>();
    Steps(150);  // long enough to fall asleep on the ground
    EXPECT_TRUE(crate.GetComponent<Rigidbody>()->IsSleeping());
    // Neither object is touched here, so the matrix change itself has to get a sleeping body
    // moving again.
    ProjectSettings::Get().SetLayerCollision(3, ground.GetLayer(), false);
    Steps(40);
    EXPECT_LT(crate.GetTransform().GetPosition().y, -1.0f);
    // The crate is below the ground by now, so it is lifted to y = 2 once the pair is back on;
    // coming to rest at 0.5 shows that they collide again.
    ProjectSettings::Get().SetLayerCollision(3, ground.GetLayer(), true);
    crate.GetTransform().SetPosition({0, 2, 0});
    Steps(80);
    EXPECT_NEAR(crate.GetTransform().GetPosition().y, 0.5f, 0.03f);
}
