// Surface materials (friction and bounciness per collider, and how two surfaces combine) and the
// cylinder collider: its shape and its rest on a face or a rim.
#include <cmath>

#include "engine/physics/CylinderCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsTestKit.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

class MaterialTest : public PhysicsFixture {
protected:
    GameObject& Floor(float friction, float bounciness) {
        GameObject& floor = MakeBox(scene, "Floor", {0, -0.5f, 0}, {40, 1, 40});
        auto* c = floor.GetComponent<BoxCollider>();
        c->SetFriction(friction);
        c->SetBounciness(bounciness);
        return floor;
    }
    Rigidbody& Ball(const Vector3& at, float bounciness) {
        GameObject& ball = MakeSphere(scene, "Ball", at, 0.25f);
        ball.GetComponent<SphereCollider>()->SetBounciness(bounciness);
        return ball.AddComponent<Rigidbody>();
    }
    /// Highest centre height reached in `steps` steps after the first touch of the floor.
    float ReboundHeight(Rigidbody& body, int steps) {
        bool touched = false;
        float best = 0;
        for (int i = 0; i < steps; ++i) {
            Steps(1);
            const float y = body.GetPosition().y;
            if (y < 0.3f) touched = true;
            if (touched) best = std::max(best, y);
        }
        return best;
    }
};

}  // namespace

TEST_F(MaterialTest, TheLivelierSurfaceSetsTheBounceOfAPair) {
    struct Case {
        float Ball, Floor;
        bool Bounces;
    };
    const Case cases[] = {
        {0, 0, false},    // today's default: no bounce
        {0.8f, 0, true},  // a lively ball off a dead floor
        {0, 0.8f, true},  // a dead ball off a lively floor
        {0.8f, 0.8f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ball " << c.Ball << ", floor " << c.Floor);
        Floor(0.6f, c.Floor);
        Rigidbody& ball = Ball({0, 2, 0}, c.Ball);
        const float rebound = ReboundHeight(ball, 90);
        if (c.Bounces) {
            EXPECT_GT(rebound, 0.8f);
        } else {
            EXPECT_LT(rebound, 0.35f);
        }
        scene.DestroyImmediate(scene.Find("Floor"));
        scene.DestroyImmediate(&ball.GetGameObject());
        Steps(1);
    }
}

TEST_F(MaterialTest, FrictionIsTheGeometricMeanOfBothSurfaces) {
    // A box pushed along the floor slows by about g * friction per second.
    struct Case {
        float Box, Floor, Friction;
    };
    const Case cases[] = {{0.6f, 0.6f, 0.6f}, {0.2f, 0.8f, 0.4f}, {0, 0.6f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "box " << c.Box << ", floor " << c.Floor);
        Floor(c.Floor, 0);
        GameObject& box = MakeBox(scene, "Box", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
        box.GetComponent<BoxCollider>()->SetFriction(c.Box);
        auto& body = box.AddComponent<Rigidbody>();
        Steps(10);
        body.SetVelocity({4, 0, 0});
        Steps(1);
        const float v0 = body.GetVelocity().x;
        Steps(10);  // 0.2 s
        const float slowed = (v0 - body.GetVelocity().x) / 0.2f;
        EXPECT_NEAR(slowed, 9.81f * c.Friction, 0.6f);
        scene.DestroyImmediate(scene.Find("Floor"));
        scene.DestroyImmediate(&box);
        Steps(1);
    }
}

TEST_F(MaterialTest, BadMaterialsAreRefusedAndTheOldValueKept) {
    GameObject& floor = Floor(0.3f, 0.2f);
    auto* c = floor.GetComponent<BoxCollider>();
    for (float bad : {-1.0f, NAN, INFINITY})
        c->SetFriction(bad);
    for (float bad : {-0.1f, 1.5f, NAN})
        c->SetBounciness(bad);
    EXPECT_FLOAT_EQ(c->GetFriction(), 0.3f);
    EXPECT_FLOAT_EQ(c->GetBounciness(), 0.2f);
}

TEST_F(MaterialTest, ACylinderRestsOnItsFaceOrItsRimAndContainsItsVolume) {
    Floor(0.6f, 0);
    struct Case {
        CapsuleDirection Axis;
        float RestHeight;  // centre height at rest
    };
    // Radius 0.5, height 0.1: flat on a face at 0.05, up on its rim at 0.5 (a capsule of that
    // size would be a ball resting at 0.5 either way).
    const Case cases[] = {{CapsuleDirection::Y, 0.05f}, {CapsuleDirection::X, 0.5f}};
    for (const Case& c : cases) {
        GameObject& go = scene.CreateGameObject("Plate");
        go.GetTransform().SetPosition({0, 1, 0});
        auto& cyl = go.AddComponent<CylinderCollider>();
        cyl.SetRadius(0.5f);
        cyl.SetHeight(0.1f);
        cyl.SetDirection(c.Axis);
        auto& body = go.AddComponent<Rigidbody>();
        body.SetConstraints(RigidbodyConstraints::FreezeRotation);
        Steps(100);
        EXPECT_NEAR(body.GetPosition().y, c.RestHeight, 0.03f) << int(c.Axis);
        const ColliderShape shape = cyl.GetWorldShape();
        EXPECT_EQ(shape.Type, ColliderShapeType::Cylinder);
        Vector3 alongAxis{0, 0, 0}, across{0, 0, 0};
        alongAxis[int(c.Axis)] = 0.04f;
        across[(int(c.Axis) + 1) % 3] = 0.45f;
        const Vector3 centre = body.GetPosition();
        EXPECT_TRUE(shape.Contains(centre + alongAxis + across));
        EXPECT_FALSE(shape.Contains(centre + alongAxis * 2.0f));  // past the face
        EXPECT_FALSE(shape.Contains(centre + across * 1.2f));     // past the rim
        scene.DestroyImmediate(&go);
    }
}
