// The runner's content as the game uses it: every body skin has the bone paths the game looks
// up, an animator with the runner's controller, a body mesh whose blend shape 0 is muscular
// and 1 thin, and a ragdoll of kinematic bodies with disabled colliders; the skins look
// different; the controller maps AnimState and the triggers to its states and names the
// behaviours where the game expects them; released, the ragdoll falls in one piece, held by
// its joints; a planted foot keeps pace with the ground at the run, plank and dash speeds.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "engine/animation/Animator.h"
#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/EngineTypeRegistration.h"
#include "src/GameTypeRegistration.h"
#include "src/data/PlayerSkinCfgData.h"
#include "tests/support/Guards.h"

using namespace Engine;

namespace {

constexpr const char* kProp = "Bip001/Bip001 Prop1";
constexpr const char* kSpine1 = "Bip001/Bip001 Pelvis/Bip001 Spine/Bip001 Spine1";

class RunnerModel : public ::testing::Test {
protected:
    RunnerModel() {
        RegisterEngineTypes();
        Brawnlane::RegisterGameTypes();
    }
    TestSupport::AssetRootGuard root{TestSupport::ShippedAssets()};

    std::vector<TemplateRef> Skins() {
        LoadErrors errors;
        auto cfg =
            AssetDatabase::Load<Brawnlane::PlayerSkinCfgData>("Config/PlayerSkinCfgData", &errors);
        EXPECT_TRUE(cfg) << (errors.empty() ? "" : errors.front().ToString());
        std::vector<TemplateRef> out;
        if (cfg)
            for (const auto& c : cfg->PlayerBodySkinCfgs)
                out.push_back(c.SkinBody);
        return out;
    }

    GameObject& Body(const TemplateRef& skin, const Vector3& at = {0, 0, 0}) {
        GameObject& holder = scene.CreateGameObject("Runner");
        holder.GetTransform().SetPosition(at);
        return *Instantiate(skin, &holder.GetTransform(), false);
    }

    Scene scene;
};

}  // namespace

TEST_F(RunnerModel, EveryBodySkinHasTheBonesBodyAndRagdollTheGameUses) {
    const auto skins = Skins();
    ASSERT_GE(skins.size(), 6u);
    std::set<std::vector<std::uint32_t>> looks;
    for (const TemplateRef& skin : skins) {
        ASSERT_TRUE(skin);
        SCOPED_TRACE(skin->GetPath());
        Log::Capture log;
        GameObject& model = Body(skin);
        Transform& root = model.GetTransform();
        ASSERT_TRUE(root.Find(kProp));
        Transform* spine1 = root.Find(kSpine1);
        ASSERT_TRUE(spine1);
        EXPECT_TRUE(spine1->GetGameObject().GetComponent<Rigidbody>());

        auto* animator = model.GetComponent<Animator>();
        ASSERT_TRUE(animator && animator->Controller);
        EXPECT_EQ(animator->Controller->GetName(), "Animations/Runner/Runner");
        auto* body = model.GetComponentInChildren<SkinnedMeshRenderer>();
        ASSERT_TRUE(body && body->SharedMesh);
        EXPECT_EQ(body->GetBlendShapeIndex("Muscular"), 0);
        EXPECT_EQ(body->GetBlendShapeIndex("Thin"), 1);
        for (const auto& bone : body->GetBones())
            EXPECT_TRUE(bone) << "a mesh bone the model lacks";

        // The ragdoll: kinematic bodies on the main bones, colliders off, each jointed to the
        // body above it, except the pelvis at the top.
        const auto bodies = model.GetComponentsInChildren<Rigidbody>();
        EXPECT_GE(bodies.size(), 11u);
        for (Rigidbody* rb : bodies) {
            SCOPED_TRACE(rb->GetGameObject().GetName());
            EXPECT_TRUE(rb->IsKinematic());
            const auto colliders = rb->GetGameObject().GetComponents<Collider>();
            ASSERT_EQ(colliders.size(), 1u);
            EXPECT_FALSE(colliders[0]->IsEnabled());
            auto* joint = rb->GetComponent<CharacterJoint>();
            if (rb->GetGameObject().GetName() == "Bip001 Pelvis") {
                EXPECT_FALSE(joint);
                continue;
            }
            ASSERT_TRUE(joint && joint->GetConnectedBody());
            EXPECT_TRUE(rb->GetTransform().IsChildOf(joint->GetConnectedBody()->GetTransform()));
        }
        // Every bone a clip animates is there.
        scene.RunFrames(2);
        EXPECT_FALSE(log.Contains("not below it"));
        EXPECT_FALSE(log.Contains("no bone"));

        // What the skin looks like: its colours and its shape.
        std::vector<std::uint32_t> look;
        const auto& mesh = *body->SharedMesh->GetBindMesh();
        for (std::size_t v = 0; v < mesh.GetVertexCount(); v += 7) {
            const Color c = mesh.GetColors()[v];
            look.push_back(std::uint32_t(c.r * 255) << 16 | std::uint32_t(c.g * 255) << 8 |
                           std::uint32_t(c.b * 255));
        }
        look.push_back(std::uint32_t(mesh.GetVertexCount()));
        looks.insert(look);
        scene.DestroyImmediate(&model.GetTransform().GetParent()->GetGameObject());
    }
    EXPECT_EQ(looks.size(), skins.size()) << "every skin looks different";
}

TEST_F(RunnerModel, AnimStateAndTriggersReachTheStatesWithTheirBehaviours) {
    GameObject& model = Body(Skins().at(0));
    auto& a = *model.GetComponent<Animator>();
    const int state = Animator::StringToHash("AnimState");
    scene.RunFrames(1);
    ASSERT_EQ(a.GetCurrentStateName(), "Idle");
    struct Step {
        int AnimState;
        const char* Trigger;  // fired first, or null
        double Seconds;       // then this long
        const char* Expected;
    };
    const Step steps[] = {
        // AnimState  trigger    seconds  state
        {1, nullptr, 0.5, "Run"},
        {2, nullptr, 0.5, "Slider"},
        {3, nullptr, 0.5, "NoGround"},
        {4, nullptr, 0.5, "SinglePlankBridge"},
        {5, nullptr, 0.5, "SinglePlankBridge"},  // the dash needs its trigger
        {5, "Trigger", 0.2, "DashThrow"},
        {5, nullptr, 1.0, "Dash"},
        {5, "Attack", 0.2, "Attack"},
        {5, nullptr, 1.0, "Dash"},
        {6, "Trigger", 0.3, "DashEnd"},
        {6, nullptr, 2.0, "DashEnd"},  // held until the game returns to running
        {7, nullptr, 0.3, "Roll"},
        {7, nullptr, 2.0, "Roll"},
        {1, nullptr, 0.5, "Run"},
        {8, nullptr, 0.5, "Dance"},
        {0, nullptr, 0.5, "Idle"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "AnimState " << s.AnimState);
        if (s.Trigger) a.SetTrigger(s.Trigger);
        a.SetInteger(state, s.AnimState);
        scene.RunSeconds(s.Seconds);
        EXPECT_EQ(a.GetCurrentStateName(), s.Expected);
    }

    // The behaviours sit where the game expects them; the throw is past its 0.4 mark before
    // the dash takes over.
    const AnimatorController& c = *a.Controller;
    auto behaviours = [&](const char* name) { return c.GetStates()[c.FindState(name)].Behaviours; };
    EXPECT_EQ(behaviours("DashEnd"), std::vector<std::string>{"BackNormalMachine"});
    EXPECT_EQ(behaviours("Roll"), std::vector<std::string>{"BackRunAnimMachine"});
    EXPECT_EQ(behaviours("DashThrow"), std::vector<std::string>{"ThrowUpAnimMachine"});
    for (const char* once : {"DashThrow", "DashEnd", "Roll", "Attack"})
        EXPECT_FALSE(c.GetStates()[c.FindState(once)].Loop) << once;
    for (const char* loop :
         {"Idle", "Run", "Slider", "NoGround", "SinglePlankBridge", "Dash", "Dance"})
        EXPECT_TRUE(c.GetStates()[c.FindState(loop)].Loop) << loop;
}

TEST_F(RunnerModel, RagdollIsKinematicUntilReleasedThenFallsInOnePieceHeldByItsJoints) {
    GameObject& ground = scene.CreateGameObject("Ground");
    ground.GetTransform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({20, 1, 20});
    GameObject& model = Body(Skins().at(0));
    auto& animator = *model.GetComponent<Animator>();
    animator.SetInteger("AnimState", 1);
    const auto bodies = model.GetComponentsInChildren<Rigidbody>();

    // Running: the bodies follow their animated bones (as of the next physics step).
    for (int i = 0; i < 40; ++i) {
        scene.RunFrames(1);
        scene.GetSystem<PhysicsWorld>()->SyncTransforms();
        for (Rigidbody* rb : bodies)
            ASSERT_LT(glm::length(rb->GetPosition() - rb->GetTransform().GetPosition()), 1e-3f)
                << rb->GetGameObject().GetName() << " at frame " << i;
    }

    // Released at death: the animator stops; colliders on, dynamic, at rest, gravity on; a
    // knock backwards on the upper spine.
    animator.SetEnabled(false);
    for (Rigidbody* rb : bodies) {
        rb->GetGameObject().GetComponent<Collider>()->SetEnabled(true);
        rb->SetIsKinematic(false);
        rb->SetVelocity({0, 0, 0});
        rb->SetUseGravity(true);
    }
    model.GetTransform().Find(kSpine1)->GetGameObject().GetComponent<Rigidbody>()->AddForce(
        {0, 0, -80}, ForceMode::Impulse);

    // Where each joint holds its body on the connected one, in the connected body's space.
    struct Hold {
        CharacterJoint* Joint;
        Vector3 OnConnected;
    };
    std::vector<Hold> holds;
    for (CharacterJoint* j : model.GetComponentsInChildren<CharacterJoint>())
        holds.push_back({j, j->GetConnectedBody()->GetTransform().InverseTransformPoint(
                                j->GetTransform().TransformPoint(j->GetAnchor()))});
    Transform& pelvis = *model.GetTransform().Find("Bip001/Bip001 Pelvis");
    const Vector3 start = pelvis.GetPosition();
    float worstGap = 0, restingGap = 0, lowest = 10, widest = 0;
    for (int i = 0; i < 180; ++i) {
        scene.RunFrames(1);
        for (const Hold& h : holds) {
            const Vector3 a = h.Joint->GetTransform().TransformPoint(h.Joint->GetAnchor());
            const Vector3 b =
                h.Joint->GetConnectedBody()->GetTransform().TransformPoint(h.OnConnected);
            worstGap = std::max(worstGap, glm::length(a - b));
            if (i >= 150) restingGap = std::max(restingGap, glm::length(a - b));
        }
        for (Rigidbody* rb : bodies) {
            lowest = std::min(lowest, rb->GetTransform().GetPosition().y);
            widest = std::max(widest,
                              glm::length(rb->GetTransform().GetPosition() - pelvis.GetPosition()));
        }
    }
    // The blow and the landing stretch the joints a little for a few steps; they never let go,
    // and at rest the bones meet where they should.
    EXPECT_LT(worstGap, 0.12f) << "the joints hold the bones together";
    EXPECT_LT(restingGap, 0.02f);
    EXPECT_LT(widest, 1.2f) << "in one piece";
    EXPECT_GT(lowest, -0.05f) << "on the ground, not through it";
    EXPECT_LT(pelvis.GetPosition().y, start.y - 0.5f) << "it fell";
    EXPECT_LT(pelvis.GetPosition().z, start.z - 0.2f) << "backwards";
    float fastest = 0;
    for (Rigidbody* rb : bodies)
        fastest = std::max(fastest, glm::length(rb->GetVelocity()));
    EXPECT_LT(fastest, 0.5f) << "and came to rest";
}

TEST_F(RunnerModel, TheFeetKeepPaceWithTheGroundAtTheRunnersSpeeds) {
    // A planted foot moves back under the body as fast as the body moves forward.
    struct Case {
        const char* state;
        int animState;
        float speed;  // units per second the runner covers in it
    };
    const Case cases[] = {{"Run", 1, 6}, {"SinglePlankBridge", 4, 3}, {"Dash", 5, 12}};
    TemplateRef skin = AssetDatabase::Load<Template>("Prefabs/BodySkins/BodySkin1");
    ASSERT_TRUE(skin);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Scene scene;
        GameObject* model = Instantiate(skin, nullptr, false, &scene);
        Animator& anim = *model->GetComponent<Animator>();
        anim.SetInteger("AnimState", c.animState);
        ASSERT_TRUE(anim.Play(c.state));
        const Transform* feet[2] = {
            model->GetTransform().Find(
                "Bip001/Bip001 Pelvis/Bip001 L Thigh/Bip001 L Calf/Bip001 L Foot"),
            model->GetTransform().Find(
                "Bip001/Bip001 Pelvis/Bip001 R Thigh/Bip001 R Calf/Bip001 R Foot")};
        ASSERT_TRUE(feet[0] && feet[1]);
        constexpr float dt = 1.0f / 240;
        std::vector<Vector3> l, r;
        for (int i = 0; i < 960; ++i) {
            anim.Advance(dt);
            l.push_back(feet[0]->GetPosition());
            r.push_back(feet[1]->GetPosition());
        }
        // A foot within 2 cm of the lowest a foot gets is on the ground: it must move back as
        // fast as the body goes on.
        float lowest = 1e9f;
        for (std::size_t i = 0; i < l.size(); ++i)
            lowest = std::min({lowest, l[i].y, r[i].y});
        double sum = 0;
        int n = 0;
        for (const auto* foot : {&l, &r})
            for (std::size_t i = 1; i + 1 < foot->size(); ++i)
                if ((*foot)[i].y < lowest + 0.02f) {
                    sum += -((*foot)[i + 1].z - (*foot)[i - 1].z) / (2 * dt);
                    ++n;
                }
        ASSERT_GE(n, 4);
        EXPECT_NEAR(sum / n, c.speed, 0.1 * c.speed);
    }
}
