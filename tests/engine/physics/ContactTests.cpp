// Solid contacts: begin, continue and end with contact points and normals seen from each side,
// the other party's collider, object and rigid body, and contacts of a body's child colliders.
#include "tests/engine/physics/PhysicsTestKit.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

class ContactTest : public PhysicsFixture {};

/// Keeps the last Collision it was given, as seen during the call.
class CollisionProbe : public Component {
public:
    Collider* Self = nullptr;
    Collider* Other = nullptr;
    Rigidbody* OtherBody = nullptr;
    std::string OtherObject;
    void OnCollisionEnter(const Collision& c) override {
        Self = c.GetThisCollider();
        Other = c.GetCollider();
        OtherBody = c.GetRigidbody();
        OtherObject = c.GetGameObject().GetName();
    }
};

}  // namespace

TEST_F(ContactTest, BeginContinueAndEndWithContactPoints) {
    GameObject& ground = MakeBox(scene, "Ground", {0, -0.5f, 0}, {10, 1, 10});
    auto& groundLog = ground.AddComponent<Recorder>();
    auto& groundProbe = ground.AddComponent<CollisionProbe>();
    GameObject& ball = MakeSphere(scene, "Ball", {1, 1, 2}, 0.5f);
    auto& rb = ball.AddComponent<Rigidbody>();
    auto& ballLog = ball.AddComponent<Recorder>();
    auto& ballProbe = ball.AddComponent<CollisionProbe>();

    Steps(60);
    ASSERT_EQ(ballLog.Count("CollisionEnter"), 1u);
    ASSERT_EQ(groundLog.Count("CollisionEnter"), 1u);
    EXPECT_NEAR(ball.GetTransform().GetPosition().y, 0.5f, 0.02f);

    // Both sides get the same points, each with the normal pointing toward itself.
    const Event ballEnter = ballLog.Of("CollisionEnter").front();
    const Event groundEnter = groundLog.Of("CollisionEnter").front();
    EXPECT_EQ(ballEnter.Step, groundEnter.Step);
    ASSERT_FALSE(ballEnter.Contacts.empty());
    ASSERT_EQ(ballEnter.Contacts.size(), groundEnter.Contacts.size());
    for (std::size_t i = 0; i < ballEnter.Contacts.size(); ++i) {
        const ContactPoint& a = ballEnter.Contacts[i];
        const ContactPoint& b = groundEnter.Contacts[i];
        EXPECT_NEAR(a.Point.x, 1.0f, 0.05f);
        EXPECT_NEAR(a.Point.y, 0.0f, 0.05f);
        EXPECT_NEAR(a.Point.z, 2.0f, 0.05f);
        EXPECT_NEAR(a.Normal.y, 1.0f, 1e-3f);
        EXPECT_NEAR(b.Normal.y, -1.0f, 1e-3f);
        EXPECT_EQ(a.Point, b.Point);
        EXPECT_LE(a.Separation, 0.01f);
    }
    EXPECT_EQ(ballProbe.Other, ground.GetComponent<BoxCollider>());
    EXPECT_EQ(ballProbe.Self, ball.GetComponent<SphereCollider>());
    EXPECT_EQ(ballProbe.OtherBody, nullptr);
    EXPECT_EQ(ballProbe.OtherObject, "Ground");
    EXPECT_EQ(groundProbe.OtherBody, &rb);
    EXPECT_EQ(groundProbe.OtherObject, "Ball");

    // Resting: one stay per step, nothing else.
    const std::size_t before = ballLog.Events.size();
    Steps(10);
    ASSERT_EQ(ballLog.Events.size(), before + 10);
    for (std::size_t i = before; i < ballLog.Events.size(); ++i) {
        EXPECT_EQ(ballLog.Events[i].What, "CollisionStay");
        EXPECT_FALSE(ballLog.Events[i].Contacts.empty());
    }

    // Lifted away by code: the contact ends at the next step, without points.
    ball.GetTransform().SetPosition({1, 5, 2});
    Steps(1);
    EXPECT_EQ(ballLog.Events.back().What, "CollisionExit");
    EXPECT_TRUE(ballLog.Events.back().Contacts.empty());
    EXPECT_EQ(groundLog.Events.back().What, "CollisionExit");
    Steps(5);
    EXPECT_EQ(ballLog.Count("CollisionExit"), 1u);
}

TEST_F(ContactTest, ChildCollidersFormTheBodysShape) {
    MakeBox(scene, "Ground", {0, -0.5f, 0}, {10, 1, 10});
    // A body whose only collider is a child 1 unit below its origin, moved sideways.
    GameObject& cart = scene.CreateGameObject("Cart");
    cart.GetTransform().SetPosition({0, 3, 0});
    cart.AddComponent<Rigidbody>().SetConstraints(RigidbodyConstraints::FreezeRotation);
    auto& cartLog = cart.AddComponent<Recorder>();
    GameObject& wheel = MakeSphere(scene, "Wheel", {0, 2, 0}, 0.5f, &cart.GetTransform());
    auto& wheelLog = wheel.AddComponent<Recorder>();
    Steps(80);

    // It rests on the child: origin 1.5 above the ground, the child's pose unchanged locally.
    EXPECT_NEAR(cart.GetTransform().GetPosition().y, 1.5f, 0.03f);
    EXPECT_NEAR(wheel.GetTransform().GetLocalPosition().y, -1.0f, 1e-4f);
    EXPECT_EQ(cartLog.Count("CollisionEnter"), 1u);
    EXPECT_EQ(wheelLog.Count("CollisionEnter"), 1u);
    EXPECT_EQ(cartLog.Events.front().Other, "Ground");

    // Moving the child by code moves the body's shape: it now rests 0.5 higher.
    wheel.GetTransform().SetLocalPosition({0, -1.5f, 0});
    Steps(60);
    EXPECT_NEAR(cart.GetTransform().GetPosition().y, 2.0f, 0.03f);
}

TEST_F(ContactTest, CentreMovedAtRunTimeMovesTheBodysShape) {
    MakeBox(scene, "Ground", {0, -0.5f, 0}, {10, 1, 10});
    GameObject& crate = MakeBox(scene, "Crate", {0, 1, 0}, {1, 1, 1});
    crate.AddComponent<Rigidbody>().SetConstraints(RigidbodyConstraints::FreezeRotation);
    Steps(60);
    EXPECT_NEAR(crate.GetTransform().GetPosition().y, 0.5f, 0.02f);
    crate.GetComponent<BoxCollider>()->SetCenter({0, -0.5f, 0});
    Steps(60);
    EXPECT_NEAR(crate.GetTransform().GetPosition().y, 1.0f, 0.02f);
    crate.GetComponent<BoxCollider>()->SetCenter({0, 0, 0});
    Steps(60);
    EXPECT_NEAR(crate.GetTransform().GetPosition().y, 0.5f, 0.02f);
}
