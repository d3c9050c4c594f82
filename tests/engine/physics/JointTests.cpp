// Character joints: a kinematic bone follows its (animated) transform; released, it falls but
// stays held at its anchor, within its swing limit; twist limits hold the twist in range.
#include "engine/core/Log.h"
#include "engine/physics/CharacterJoint.h"
#include "tests/engine/physics/PhysicsTestKit.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

class JointTest : public PhysicsFixture {};

float DegreesBetween(const Vector3& a, const Vector3& b) {
    return glm::degrees(
        std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

}  // namespace

TEST_F(JointTest, KinematicBoneFollowsThenHangsFromItsJointWhenReleased) {
    // A model root moved by code; a kinematic pelvis under it; a thigh under the pelvis,
    // jointed to it at its top, collider off and gravity off until released.
    GameObject& model = scene.CreateGameObject("Model");
    model.GetTransform().SetPosition({0, 3, 0});
    GameObject& pelvis =
        MakeBox(scene, "Pelvis", {0, 3, 0}, {0.6f, 0.4f, 0.4f}, &model.GetTransform());
    auto& pelvisBody = pelvis.AddComponent<Rigidbody>();
    pelvisBody.SetIsKinematic(true);
    GameObject& thigh = scene.CreateGameObject("Thigh", &pelvis.GetTransform());
    thigh.GetTransform().SetLocalPosition({0, -0.7f, 0});
    auto& thighCollider = thigh.AddComponent<CapsuleCollider>();
    thighCollider.SetRadius(0.1f);
    thighCollider.SetHeight(0.8f);
    thighCollider.SetEnabled(false);
    auto& thighBody = thigh.AddComponent<Rigidbody>();
    thighBody.SetIsKinematic(true);
    thighBody.SetUseGravity(false);
    auto& joint = thigh.AddComponent<CharacterJoint>();
    joint.SetConnectedBody(&pelvisBody);
    joint.SetAnchor({0, 0.45f, 0});
    joint.SetAxis({0, 1, 0});
    joint.SetSwingAxis({1, 0, 0});
    joint.SetSwingLimits(40, 0);

    for (int i = 0; i < 30; ++i) {
        model.GetTransform().SetPosition({0.1f * float(i), 3, 0});
        model.GetTransform().SetRotation(Math::Euler(0, 3.0f * float(i), 0));
        Steps(1);
        ASSERT_NEAR(glm::length(thighBody.GetPosition() - thigh.GetTransform().GetPosition()), 0,
                    1e-4f);
        ASSERT_LT(Math::Angle(thighBody.GetRotation(), thigh.GetTransform().GetRotation()), 0.01f);
    }

    // Released, as a ragdoll at death: collider on, dynamic, at rest, gravity on, a knock.
    thighCollider.SetEnabled(true);
    thighBody.SetIsKinematic(false);
    thighBody.SetVelocity({0, 0, 0});
    thighBody.SetUseGravity(true);
    // Knocked along the pelvis's back, so it swings about the first swing axis (the second is
    // locked).
    thighBody.AddForce(pelvis.GetTransform().TransformDirection({0, 0, -1}), ForceMode::Impulse);
    const Vector3 hold = pelvis.GetTransform().TransformPoint({0, -0.25f, 0});
    const Vector3 startCentre = thigh.GetTransform().GetPosition();
    float widest = 0, fastest = 0;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        const Vector3 anchor = thigh.GetTransform().TransformPoint(joint.GetAnchor());
        ASSERT_LT(glm::length(anchor - hold), 0.05f) << "pulled off its anchor at step " << i;
        widest = std::max(
            widest, DegreesBetween(thigh.GetTransform().GetUp(), pelvis.GetTransform().GetUp()));
        fastest = std::max(fastest, glm::length(thighBody.GetVelocity()));
    }
    EXPECT_GT(fastest, 0.5f) << "it moved";
    EXPECT_GT(widest, 10.0f) << "the knock swung it";
    EXPECT_LT(widest, 45.0f) << "within the 40 degree swing limit";
    EXPECT_LT(glm::length(thigh.GetTransform().GetPosition() - startCentre), 0.5f);
}

TEST_F(JointTest, TwistLimitsHoldTheTwistInRange) {
    struct Case {
        float Low, High, Spin;  // degrees; spin: degrees per second about the twist axis
        float Reaches;          // the limit it runs into
        int From;               // first step watched
    };
    const Case cases[] = {
        // low  high  spin   reaches  from
        {-10, 50, 200, 50, 0},
        {-10, 50, -200, -10, 0},
        {20, 30, 0, 20, 10},  // starts outside the range: pulled into it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Low << ".." << c.High << " spin " << c.Spin);
        Scene local;
        GameObject& parent = MakeBox(local, "Parent", {0, 0, 0}, {1, 1, 1});
        parent.AddComponent<Rigidbody>().SetIsKinematic(true);
        GameObject& child = MakeBox(local, "Child", {0, -1.5f, 0}, {0.5f, 1, 0.5f});
        auto& rb = child.AddComponent<Rigidbody>();
        rb.SetUseGravity(false);
        auto& joint = child.AddComponent<CharacterJoint>();
        joint.SetConnectedBody(parent.GetComponent<Rigidbody>());
        joint.SetAnchor({0, 0.5f, 0});
        joint.SetAxis({0, 1, 0});
        joint.SetSwingAxis({1, 0, 0});
        joint.SetTwistLimits(c.Low, c.High);
        joint.SetSwingLimits(0, 0);
        local.RunFrames(1, 0.02);
        rb.SetAngularVelocity({0, c.Spin * Math::Deg2Rad, 0});
        float lowest = 180, highest = -180;
        for (int i = 0; i < 100; ++i) {
            local.RunFrames(1, 0.02);
            const float twist =
                Math::WrapAngle180(Math::ToEuler(child.GetTransform().GetRotation()).y);
            if (i >= c.From) {
                lowest = std::min(lowest, twist);
                highest = std::max(highest, twist);
            }
        }
        EXPECT_GT(lowest, c.Low - 2.5f);
        EXPECT_LT(highest, c.High + 2.5f);
        EXPECT_NEAR(c.Reaches == c.High ? highest : lowest, c.Reaches, 2.5f);
    }
}

TEST_F(JointTest, ConnectedBodyDestroyedLeavesTheBoneHeldWhereItIs) {
    GameObject& parent = MakeBox(scene, "Parent", {0, 5, 0}, {1, 1, 1});
    parent.AddComponent<Rigidbody>().SetIsKinematic(true);
    GameObject& bone = MakeBox(scene, "Bone", {0, 4, 0}, {0.3f, 1, 0.3f});
    bone.AddComponent<Rigidbody>();
    auto& joint = bone.AddComponent<CharacterJoint>();
    joint.SetConnectedBody(parent.GetComponent<Rigidbody>());
    joint.SetAnchor({0, 0.5f, 0});
    Steps(30);
    const Vector3 held = bone.GetTransform().TransformPoint(joint.GetAnchor());
    scene.DestroyImmediate(&parent);
    Steps(60);
    EXPECT_EQ(joint.GetConnectedBody(), nullptr);
    EXPECT_LT(glm::length(bone.GetTransform().TransformPoint(joint.GetAnchor()) - held), 0.05f);
}

TEST_F(JointTest, NeedsABodyOnItsObject) {
    Log::Capture log;
    GameObject& loose = scene.CreateGameObject("Loose");
    loose.AddComponent<CharacterJoint>();
    Steps(1);
    EXPECT_TRUE(log.Contains("needs a Rigidbody", LogLevel::Error));
}
