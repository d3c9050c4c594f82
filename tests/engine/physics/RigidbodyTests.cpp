// Rigid bodies: move-position on the ground and past its edge, gravity, forces in each mode,
// constraints, kinematic switching both ways, bodies added and removed at run time, teleports
// by transform writes, and the pose written back under a parent.
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestKit.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

// Steps bodies at 0.02 seconds and compares pose and velocity with motion worked out by hand.
// Settings, forces and transform writes made between steps take effect in the next one, and
// results are read from both the transform and the body, which must agree. MakeFloatingBody
// supplies bodies without gravity, so that what a test adds is what moves them, and Walker drives
// a body from inside the step. The fixture's scene serves all tests but ForceModes, which needs a
// fresh one per case.
class RigidbodyTest : public PhysicsFixture {};

/// Walks its body forward with MovePosition each fixed step, as the runner does.
class Walker : public Component {
public:
    // Units per second: 5 at a step of 0.02 is 0.1 per step.
    float Speed = 5;
    void FixedUpdate() override {
        auto* rb = GetComponent<Rigidbody>();
        // The target starts from the current transform, so progress depends on the pose being
        // written back after each step; otherwise the same target would be asked for again and
        // again. Needs a Rigidbody on the same object.
        rb->MovePosition(GetTransform().GetPosition() +
                         GetTransform().GetForward() * Speed * Time::FixedDeltaTime());
    }
};

// Puts a unit cube at the origin, so a second one in the same scene must be moved before stepping
// or the two overlap.
Rigidbody& MakeFloatingBody(Scene& scene, const std::string& name, float mass = 1) {
    GameObject& go = MakeBox(scene, name, {0, 0, 0}, {1, 1, 1});
    auto& rb = go.AddComponent<Rigidbody>();
    rb.SetMass(mass);
    rb.SetUseGravity(false);
    return rb;
}

}  // namespace

TEST_F(RigidbodyTest, MovePositionCapsuleStandsOnGroundAndFallsPastTheEdge) {
    MakeBox(scene, "Ground", {0, -0.5f, 0}, {4, 1, 10});  // top at y = 0, ends at z = 5
    GameObject& runner = scene.CreateGameObject("Runner");
    // Half the capsule's height of 1.8, so it starts with its foot exactly on the ground.
    runner.GetTransform().SetPosition({0, 0.9f, 0});
    auto& capsule = runner.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.3f);
    capsule.SetHeight(1.8f);
    auto& rb = runner.AddComponent<Rigidbody>();
    // Keeps the capsule upright; tipping over would also turn the forward direction that Walker
    // follows.
    rb.SetConstraints(RigidbodyConstraints::FreezeRotation);
    runner.AddComponent<Walker>();

    float lowestOnGround = 10, highestOnGround = -10;
    for (int i = 0; i < 200; ++i) {
        Steps(1);
        const Vector3 p = runner.GetTransform().GetPosition();
        // Sampling stops 0.4 before the edge at z = 5, while the capsule of radius 0.3 is still
        // wholly above the ground.
        if (p.z < 4.6f) {
            lowestOnGround = std::min(lowestOnGround, p.y);
            highestOnGround = std::max(highestOnGround, p.y);
        }
    }
    EXPECT_GT(lowestOnGround, 0.86f) << "sank into the ground";
    EXPECT_LT(highestOnGround, 0.93f) << "bounced off the ground";
    const Vector3 end = runner.GetTransform().GetPosition();
    EXPECT_NEAR(end.z, 20.0f, 0.05f) << "200 steps of 0.1";
    // About 150 of the 200 steps lie past the edge, some 3 seconds of falling, so the limit leaves
    // plenty of room.
    EXPECT_LT(end.y, -10.0f) << "fell past the edge";
    // Walker's target has the current height, yet MovePosition must not cancel the speed gained by
    // falling.
    EXPECT_LT(rb.GetVelocity().y, -5.0f);
    EXPECT_NEAR(end.x, 0.0f, 1e-3f);
}

TEST_F(RigidbodyTest, GravityOnAndOff) {
    Rigidbody& falling = MakeFloatingBody(scene, "Falling");
    falling.SetUseGravity(true);
    Rigidbody& floating = MakeFloatingBody(scene, "Floating");
    // Moved before the first step, so the two cubes made at the origin never touch.
    floating.GetTransform().SetPosition({5, 0, 0});
    Steps(50);
    // Semi-implicit Euler over 50 steps: 9.81 * 0.02^2 * (1 + ... + 50).
    EXPECT_NEAR(falling.GetTransform().GetPosition().y, -9.81f * 0.0004f * 1275, 0.01f);
    EXPECT_NEAR(falling.GetVelocity().y, -9.81f, 0.01f);
    EXPECT_EQ(floating.GetTransform().GetPosition(), Vector3(5, 0, 0));

    falling.SetUseGravity(false);
    floating.SetUseGravity(true);
    const float y = falling.GetTransform().GetPosition().y;
    Steps(10);
    // Gravity off leaves the speed as it was: 9.81 for ten steps, or 0.2 seconds, covers 1.962.
    EXPECT_NEAR(falling.GetTransform().GetPosition().y - y, -9.81f * 0.2f, 0.01f) << "coasts";
    EXPECT_LT(floating.GetTransform().GetPosition().y, -0.05f);
}

TEST_F(RigidbodyTest, ForceModes) {
    struct Case {
        const char* Name;
        ForceMode Mode;
        float Amount;
        float Velocity;  // after one step, mass 2
    };
    // Force and acceleration are multiplied by the step, impulse and velocity change are not; mass
    // divides force and impulse. That gives 0.1, 0.2, 2 and 3.
    const Case cases[] = {
        // name            mode                       amount  velocity
        {"force", ForceMode::Force, 10, 10.0f / 2 * 0.02f},
        {"acceleration", ForceMode::Acceleration, 10, 10 * 0.02f},
        {"impulse", ForceMode::Impulse, 4, 4.0f / 2},
        {"velocity change", ForceMode::VelocityChange, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh scene per case, so no speed carries over from the mode before.
        Scene local;
        Rigidbody& rb = MakeFloatingBody(local, "Body", 2);
        local.RunFrames(1, 0.02);
        rb.AddForce({c.Amount, 0, 0}, c.Mode);
        local.RunFrames(1, 0.02);
        EXPECT_NEAR(rb.GetVelocity().x, c.Velocity, 1e-4f);
        // A further step without a new call: a force kept from the last one would raise the speed
        // again.
        local.RunFrames(1, 0.02);
        EXPECT_NEAR(rb.GetVelocity().x, c.Velocity, 1e-4f) << "applied once";
    }
}

TEST_F(RigidbodyTest, ConstraintsFreezeAxes) {
    Rigidbody& rb = MakeFloatingBody(scene, "Body");
    rb.SetConstraints(RigidbodyConstraints::FreezePositionX |
                      RigidbodyConstraints::FreezeRotationY);
    Steps(1);
    // Pushes along a frozen and a free axis at once: x must stay at 0 while y covers 2 * 0.2 =
    // 0.4. The torque below does the same for y and z.
    rb.AddForce({3, 2, 0}, ForceMode::VelocityChange);
    rb.AddTorque({0, 5, 1}, ForceMode::Impulse);
    Steps(10);
    const Vector3 p = rb.GetTransform().GetPosition();
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2 * 0.2f, 1e-3f);
    EXPECT_NEAR(rb.GetAngularVelocity().y, 0.0f, 1e-5f);
    EXPECT_GT(std::abs(rb.GetAngularVelocity().z), 0.1f);

    rb.SetConstraints(RigidbodyConstraints::None);
    rb.AddForce({3, 0, 0}, ForceMode::VelocityChange);
    Steps(10);
    // With the axis released, a new push of 3 covers about 0.6 in ten steps.
    EXPECT_GT(rb.GetTransform().GetPosition().x, 0.5f);
}

TEST_F(RigidbodyTest, KinematicSwitchesBothWays) {
    GameObject& ground = MakeBox(scene, "Ground", {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody& rb = MakeFloatingBody(scene, "Crate");
    rb.SetUseGravity(true);
    rb.SetIsKinematic(true);
    rb.GetTransform().SetPosition({0, 3, 0});
    // Logs from the ground's side, so the counts below are of contacts with the crate.
    auto& groundLog = ground.AddComponent<Recorder>();
    Steps(20);
    EXPECT_EQ(rb.GetTransform().GetPosition(), Vector3(0, 3, 0)) << "kinematic: no gravity";

    // Follows its transform.
    rb.GetTransform().SetPosition({1, 2, 0});
    Steps(1);
    // Reads the body's own position rather than the transform, to show that the write reached it.
    EXPECT_EQ(rb.GetPosition(), Vector3(1, 2, 0));

    // Dynamic: falls from rest and lands.
    rb.SetIsKinematic(false);
    Steps(1);
    EXPECT_LT(rb.GetVelocity().y, 0.0f);
    // One step of gravity gives about -0.2. Anything much faster would mean speed gathered while
    // kinematic, for instance from the jump of one unit down within a single step.
    EXPECT_GT(rb.GetVelocity().y, -0.5f);
    // The drop of 1.5 takes about 28 steps; the rest is time to settle at half the crate's height.
    Steps(80);
    EXPECT_NEAR(rb.GetTransform().GetPosition().y, 0.5f, 0.03f);
    EXPECT_EQ(groundLog.Count("CollisionEnter"), 1u);

    // Kinematic again: it stays where it is put, and touching the ground no longer reports.
    rb.SetIsKinematic(true);
    rb.GetTransform().SetPosition({1, 4, 0});
    Steps(10);
    EXPECT_EQ(rb.GetTransform().GetPosition(), Vector3(1, 4, 0));
    EXPECT_EQ(rb.GetVelocity(), Vector3(0, 0, 0));
    // The contact made by landing ends once, although the crate was lifted away by a transform
    // write.
    EXPECT_EQ(groundLog.Count("CollisionExit"), 1u);
}

TEST_F(RigidbodyTest, KinematicMovePositionPushesDynamicBodies) {
    GameObject& pusher = MakeBox(scene, "Pusher", {-2, 0, 0}, {1, 1, 1});
    auto& rb = pusher.AddComponent<Rigidbody>();
    rb.SetIsKinematic(true);
    pusher.GetTransform().SetRotation(Math::Euler(0, 90, 0));  // forward = +x
    // Moves 0.04 per step, so 100 steps lead from -2 to 2. The cubes touch at centres 1 apart,
    // which puts the ball near 3 or beyond.
    pusher.AddComponent<Walker>().Speed = 2;
    Rigidbody& ball = MakeFloatingBody(scene, "Ball");
    Steps(100);
    EXPECT_NEAR(pusher.GetTransform().GetPosition().x, 2.0f, 1e-3f) << "written back";
    EXPECT_GT(ball.GetTransform().GetPosition().x, 2.5f) << "pushed ahead";
}

TEST_F(RigidbodyTest, BodiesAddedAndRemovedAtRunTime) {
    MakeBox(scene, "Ground", {0, -0.5f, 0}, {10, 1, 10});
    GameObject& crate = MakeBox(scene, "Crate", {0, 3, 0}, {1, 1, 1});
    Steps(10);
    EXPECT_EQ(crate.GetTransform().GetPosition(), Vector3(0, 3, 0)) << "static without a body";

    auto& rb = crate.AddComponent<Rigidbody>();
    // Twenty steps of gravity drop it by about 0.82, to roughly 2.18.
    Steps(20);
    const float falling = crate.GetTransform().GetPosition().y;
    EXPECT_LT(falling, 2.5f);

    // Removes just the body; the collider stays behind and must become static where it is, with no
    // further drift.
    scene.DestroyImmediate(&rb);
    Steps(20);
    EXPECT_EQ(crate.GetTransform().GetPosition().y, falling) << "static again";
    EXPECT_EQ(crate.GetComponent<BoxCollider>()->GetAttachedRigidbody(), nullptr);
}

TEST_F(RigidbodyTest, TransformWrittenByCodeTeleportsAndKeepsVelocity) {
    Rigidbody& rb = MakeFloatingBody(scene, "Body");
    rb.SetVelocity({1, 0, 0});
    Steps(5);
    rb.GetTransform().SetPosition({10, 10, 10});
    Steps(1);
    // The teleport comes first and the kept velocity is then applied for one step: 10 + 1 * 0.02.
    EXPECT_NEAR(rb.GetPosition().x, 10.02f, 1e-4f);
    EXPECT_NEAR(rb.GetPosition().y, 10.0f, 1e-4f);
    EXPECT_NEAR(rb.GetVelocity().x, 1.0f, 1e-5f);
}

TEST_F(RigidbodyTest, DynamicBodyUnderAMovingParentWritesALocalPose) {
    GameObject& platform = scene.CreateGameObject("Platform");
    platform.GetTransform().SetPosition({10, 0, 0});
    // Turned as well as shifted, so that a world pose stored as a local one would show up in the
    // comparison below.
    platform.GetTransform().SetRotation(Math::Euler(0, 90, 0));
    GameObject& ball = MakeSphere(scene, "Ball", {10, 5, 0}, 0.5f, &platform.GetTransform());
    auto& rb = ball.AddComponent<Rigidbody>();
    Steps(25);
    const Vector3 world = ball.GetTransform().GetPosition();
    EXPECT_NEAR(glm::length(world - rb.GetPosition()), 0, 1e-5f);
    // 25 steps drop the ball by about 1.28 from y = 5.
    EXPECT_LT(world.y, 4.0f);
    const Vector3 expectedLocal = platform.GetTransform().InverseTransformPoint(world);
    EXPECT_NEAR(glm::length(ball.GetTransform().GetLocalPosition() - expectedLocal), 0, 1e-4f);

    // The parent moved by code carries the body with it.
    platform.GetTransform().SetPosition({20, 0, 0});
    Steps(1);
    // The ball lies straight above the platform's origin, so its x follows the platform's from 10
    // to 20.
    EXPECT_NEAR(rb.GetPosition().x, 20.0f, 1e-3f);
}

TEST_F(RigidbodyTest, ChildColliderBelowAMovedObjectMovesWithIt) {
    // The wheel is the body's only collider, one object further down than the body's children.
    MakeBox(scene, "Ground", {0, -0.5f, 0}, {10, 1, 10});
    GameObject& cart = scene.CreateGameObject("Cart");
    cart.GetTransform().SetPosition({0, 2, 0});
    auto& rb = cart.AddComponent<Rigidbody>();
    // Without this the cart could tip over on its single wheel, and its height would no longer
    // follow from the offsets.
    rb.SetConstraints(RigidbodyConstraints::FreezeRotation);
    GameObject& axle = scene.CreateGameObject("Axle", &cart.GetTransform());
    axle.GetTransform().SetLocalPosition({0, -1, 0});
    MakeSphere(scene, "Wheel", {0, 1, 0}, 0.5f, &axle.GetTransform());
    Steps(150);
    EXPECT_NEAR(rb.GetPosition().y, 1.5f, 0.02f);  // wheel centre 0.5 above the ground

    // Lowering the axle by code, twice before a step, lifts the cart by the second amount.
    axle.GetTransform().SetLocalPosition({0, -1.2f, 0});
    axle.GetTransform().SetLocalPosition({0, -1.5f, 0});
    Steps(150);
    // The wheel rests at 0.5 and hangs 1.5 below the cart, giving 2.0; had the first write of -1.2
    // won, it would be 1.7.
    EXPECT_NEAR(rb.GetPosition().y, 2.0f, 0.02f);
}

TEST_F(RigidbodyTest, GravityIsTheActiveWorldsOrTheDefault) {
    // A scene without colliders has no world yet: the default a world starts with.
    EXPECT_EQ(Physics::GetGravity(), Vector3(0, -9.81f, 0));
    MakeBox(scene, "Ground", {0, 0, 0}, {1, 1, 1});
    // GetGravity takes no scene, so this checks that the static call reads the value set on this
    // scene's world.
    PhysicsWorld::Of(scene).SetGravity({0, -3, 1});
    EXPECT_EQ(Physics::GetGravity(), Vector3(0, -3, 1));
}
