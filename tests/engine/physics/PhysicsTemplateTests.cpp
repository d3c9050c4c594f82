// Physics components authored in templates: their fields, a component built disabled, a joint
// referencing a body inside the template, and the errors for bad values.
#include <nlohmann/json.hpp>

#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/PhysicsTypeRegistration.h"
#include "tests/engine/physics/PhysicsTestKit.h"

using namespace Engine;
using namespace PhysicsTest;
using nlohmann::json;

namespace {

// Turns template JSON into live objects and checks the components that come out. The constructor
// registers the template loader and the physics types before a test body runs, since parsing looks
// component names up there. Load parses a document and gathers problems in a LoadErrors list;
// where none are expected, a test checks that list and then instantiates into the fixture's scene
// and reads values back through getters. Values of the wrong kind or name stop at loading, while
// numbers of the right kind but out of range pass it and are logged on instantiation.
class PhysicsTemplateTest : public PhysicsFixture {
protected:
    // Runs anew for each test, because gtest builds a fresh fixture per test, so both
    // registrations have to tolerate being repeated in one process.
    PhysicsTemplateTest() {
        Template::RegisterLoader();
        RegisterPhysicsTypes();
    }
    std::shared_ptr<Template> Load(const json& j, LoadErrors& errors) {
        return Template::FromJson(j, "Test/Ragdoll", errors);
    }
};

// The joint's ConnectedBody has to resolve to the root's Rigidbody, which is the parent's, not the
// arm's own. The sphere is authored disabled, so its fields must load although it takes no part in
// the world.
const char* kRagdoll = R"json({
    "type": "Template", "name": "Body",
    "transform": {"position": [0, 2, 0]},
    "components": [
        {"type": "Rigidbody", "Mass": 2, "UseGravity": false, "IsKinematic": true,
         "Constraints": ["FreezeRotationX", "FreezeRotationZ"], "Drag": 0.5, "AngularDrag": 1},
        {"type": "CapsuleCollider", "Center": [0, 1, 0], "Radius": 0.3, "Height": 1.8,
         "Direction": "Z"},
        {"type": "SphereCollider", "IsTrigger": true, "Radius": 2, "enabled": false}
    ],
    "children": [{
        "name": "Arm", "transform": {"position": [0.5, 1.5, 0]},
        "components": [
            {"type": "Rigidbody", "IsKinematic": true},
            {"type": "BoxCollider", "Size": [0.2, 0.6, 0.2], "Center": [0, -0.3, 0]},
            {"type": "CharacterJoint", "ConnectedBody": {"ref": ""}, "Anchor": [0, 0.1, 0],
             "Axis": [0, -1, 0], "SwingAxis": [1, 0, 0], "LowTwistLimit": -5,
             "HighTwistLimit": 15, "Swing1Limit": 60, "Swing2Limit": 10,
             "EnableCollision": true}
        ]
    }]
})json";

}  // namespace

TEST_F(PhysicsTemplateTest, FieldsReachTheComponents) {
    LoadErrors errors;
    auto tmpl = Load(json::parse(kRagdoll), errors);
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    GameObject* root = Instantiate(*tmpl, nullptr, false, &scene);
    ASSERT_NE(root, nullptr);

    auto* rb = root->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->GetMass(), 2);
    EXPECT_FALSE(rb->GetUseGravity());
    EXPECT_TRUE(rb->IsKinematic());
    EXPECT_EQ(rb->GetConstraints(),
              RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    EXPECT_EQ(rb->GetDrag(), 0.5f);
    EXPECT_EQ(rb->GetAngularDrag(), 1.0f);
    auto* capsule = root->GetComponent<CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->GetCenter(), Vector3(0, 1, 0));
    EXPECT_EQ(capsule->GetDirection(), CapsuleDirection::Z);
    // 1.8 has no exact float form; equality holds because the loaded number and the literal round
    // to the same float.
    EXPECT_EQ(capsule->GetHeight(), 1.8f);
    auto* range = root->GetComponent<SphereCollider>();
    ASSERT_NE(range, nullptr);
    EXPECT_FALSE(range->IsEnabled());
    EXPECT_TRUE(range->IsTrigger());

    GameObject& arm = root->GetTransform().GetChild(0)->GetGameObject();
    auto* joint = arm.GetComponent<CharacterJoint>();
    ASSERT_NE(joint, nullptr);
    // Compares pointers: the reference must lead to the Rigidbody of this instance, not to another
    // with equal values.
    EXPECT_EQ(joint->GetConnectedBody(), rb);
    EXPECT_EQ(joint->GetAxis(), Vector3(0, -1, 0));
    EXPECT_EQ(joint->GetHighTwistLimit(), 15);
    EXPECT_EQ(joint->GetSwing2Limit(), 10);
    EXPECT_TRUE(joint->GetEnableCollision());
    EXPECT_EQ(arm.GetComponent<BoxCollider>()->GetSize(), Vector3(0.2f, 0.6f, 0.2f));

    // In the world: the capsule and the arm's box, not the disabled sphere; each part belongs
    // to its nearest body.
    const auto colliders = World().GetColliders();
    EXPECT_EQ(colliders.size(), 2u);
    EXPECT_EQ(std::count(colliders.begin(), colliders.end(), range), 0);
    EXPECT_EQ(arm.GetComponent<BoxCollider>()->GetAttachedRigidbody(),
              arm.GetComponent<Rigidbody>());
    // Centre height is the root's y of 2 plus the capsule's offset of 1, giving 3. Axis 2 is the
    // index of Z, counting x as 0.
    const ColliderShape shape = capsule->GetWorldShape();
    EXPECT_EQ(shape.Type, ColliderShapeType::Capsule);
    EXPECT_EQ(shape.Axis, 2);
    EXPECT_NEAR(shape.Center.y, 3.0f, 1e-5f);
    Steps(5);
    EXPECT_EQ(root->GetTransform().GetPosition(), Vector3(0, 2, 0)) << "kinematic";
}

TEST_F(PhysicsTemplateTest, BadValuesAreRefusedWithFieldAndReason) {
    // Reason is a fragment that must occur somewhere in the error text, so the surrounding wording
    // may change freely.
    struct Case {
        const char* Component;
        const char* Field;
        json Value;
        const char* Reason;
    };
    // The first case puts a valid name ahead of the bad one, so the message has to pick out the
    // offending element rather than the whole list.
    const Case cases[] = {
        {"Rigidbody", "Constraints", json::array({"FreezeRotationX", "FreezeSideways"}),
         "unknown constraint \"FreezeSideways\""},
        {"Rigidbody", "Constraints", 3, "expected a constraint name"},
        {"Rigidbody", "Mass", "heavy", "number"},
        {"CapsuleCollider", "Direction", "W", "unknown value \"W\""},
        {"BoxCollider", "Size", json::array({1, 2}), "3"},
        {"SphereCollider", "Stickiness", 1, "Stickiness"},
        {"CylinderCollider", "Bounciness", "high", "number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Component) + "." + c.Field);
        // nlohmann reads a braced list as an object when its elements are pairs starting with a
        // string. The extra pair of braces around the component therefore makes "components" an
        // array holding one object.
        json j = {{"type", "Template"},
                  {"name", "Bad"},
                  {"components", {{{"type", c.Component}, {c.Field, c.Value}}}}};
        LoadErrors errors;
        Load(j, errors);
        // An ASSERT, because front() on an empty list is undefined; a failure ends the whole test,
        // leaving later cases unrun.
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().Path.find(c.Field), std::string::npos)
            << errors.front().ToString();
        EXPECT_NE(errors.front().ToString().find(c.Reason), std::string::npos)
            << errors.front().ToString();
    }
}

TEST_F(PhysicsTemplateTest, NegativeDimensionsAreReportedWhenEnabled) {
    // Has to exist before Instantiate, which is where the two messages are expected.
    Log::Capture log;
    json j = {
        {"type", "Template"},
        {"name", "Odd"},
        {"components",
         {{{"type", "SphereCollider"}, {"Radius", -0.5}}, {{"type", "Rigidbody"}, {"Mass", 0}}}}};
    LoadErrors errors;
    auto tmpl = Load(j, errors);
    ASSERT_TRUE(errors.empty());
    GameObject* root = Instantiate(*tmpl, nullptr, false, &scene);
    EXPECT_TRUE(log.Contains("radius must not be negative", LogLevel::Error));
    EXPECT_TRUE(log.Contains("mass 0 must be positive", LogLevel::Error));
    // Neither bad value got through: the shape has a usable radius in place of -0.5, and the mass
    // reads 1 in place of 0.
    EXPECT_EQ(root->GetComponent<SphereCollider>()->GetWorldShape().Radius, 0.5f);
    EXPECT_EQ(root->GetComponent<Rigidbody>()->GetMass(), 1.0f);
}
