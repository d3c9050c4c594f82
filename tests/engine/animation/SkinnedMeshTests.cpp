// Skinned meshes generated from a model description: bones and bind poses from the skeleton,
// joints shared by the bones on both sides, blend shape weights moving the vertices (and
// going further above 100), skinning following the bones, bounds around the posed mesh,
// descriptions built on a base, and the errors of bad descriptions.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/animation/SkinnedMeshGenerator.h"
#include "engine/core/Log.h"
#include "engine/platform/EngineTypeRegistration.h"
#include "tests/engine/animation/SkinTestKit.h"

using namespace Engine;
using namespace SkinTest;

namespace {

// The tests load the small arm model, or build it into a scene, and measure the vertices that come
// out. The model stands on the y axis, with Upper at 2, Lower at 1 and Tip at 0, so a height picks
// out a limb and the distance from the axis gives its thickness. Bone numbers follow the chain: 0
// is Upper, 1 Lower and 2 Tip. Pose and blend weights are set on the renderer first and BakeMesh
// then writes the resulting vertices, so each change needs a new bake before it can be measured.
class SkinnedMeshTest : public ::testing::Test {
protected:
    // The types are registered and both files written before a test body runs, because Build and
    // the loads find the rig and the model by name.
    SkinnedMeshTest() {
        RegisterEngineTypes();
        WriteModel(assets);
    }

    /// Largest distance from the vertical axis among baked vertices at heights y0..y1.
    static float Width(const Mesh& m, float y0, float y1) {
        // Stays 0 when no vertex lies in the band, which fails the checks that expect a radius.
        // The distance is taken from x = z = 0, so it means thickness only while the rig is
        // unmoved and straight.
        float w = 0;
        for (const Vector3& p : m.GetPositions())
            if (p.y >= y0 && p.y <= y1) w = std::max(w, glm::length(Vector2(p.x, p.z)));
        return w;
    }

    // Declared before the scene and so destroyed after it: the objects in the scene are gone
    // before the temporary assets are.
    TestSupport::TempAssets assets;
    Scene scene;
};

}  // namespace

// Bones are listed parent first, with paths relative to the rig's root, and blend shapes keep the
// order of the description, which makes "Slim" number 1.
TEST_F(SkinnedMeshTest, BonesComeFromTheSkeletonAndJointsAreShared) {
    LoadErrors errors;
    auto mesh = AssetDatabase::Load<SkinnedMesh>("Arm", &errors);
    ASSERT_TRUE(mesh) << errors.front().ToString();
    EXPECT_EQ(mesh->Validate(), "");
    ASSERT_EQ(mesh->GetBones().size(), 3u);
    EXPECT_EQ(mesh->GetBones()[1].Path, "Upper/Lower");
    // The bind pose takes the bone's rest position to its origin.
    const Vector4 lower = mesh->GetBones()[1].BindPose * Vector4(0, 1, 0, 1);
    EXPECT_LT(glm::length(Vector3(lower)), 1e-5f);
    EXPECT_EQ(mesh->GetBlendShapeIndex("Slim"), 1);

    const auto& pos = mesh->GetBindMesh()->GetPositions();
    const auto& w = mesh->GetWeights();
    // Counts two kinds of vertices: those near the elbow at height 1 that both bones hold by more
    // than a tenth, and those near the shoulder at height 2 that belong to Upper alone.
    int shared = 0, top = 0;
    for (std::size_t v = 0; v < pos.size(); ++v) {
        float upper = 0, lowerW = 0;
        // A vertex has four influence slots in no assumed order, so the weight of a bone is summed
        // over all of them.
        for (int k = 0; k < 4; ++k) {
            if (w[v].Index[k] == 0) upper += w[v].Weight[k];
            if (w[v].Index[k] == 1) lowerW += w[v].Weight[k];
        }
        if (std::abs(pos[v].y - 1) < 0.05f && upper > 0.1f && lowerW > 0.1f) ++shared;
        if (pos[v].y > 1.9f && upper > 0.999f) ++top;
    }
    EXPECT_GT(shared, 10) << "the elbow's vertices follow both bones";
    EXPECT_GT(top, 10) << "the shoulder end follows the upper bone alone";
    // Colours come from the named colours or are written out.
    const auto& colors = mesh->GetBindMesh()->GetColors();
    EXPECT_TRUE(std::count(colors.begin(), colors.end(), Color{1, 0, 0, 1}) > 0);
    EXPECT_TRUE(std::count(colors.begin(), colors.end(), Color{0, 1, 0, 1}) > 0);
}

// A weight is a percentage of the shape's offset and is not clamped. "Big" doubles the thickness,
// so the arm measures 1 + weight / 100 radii: 1.5 at 50, 2.5 at 150 and 0.5 at -50.
TEST_F(SkinnedMeshTest, BlendShapeWeightsMoveTheVerticesAndExtrapolatePast100) {
    SkinnedMeshRenderer& r = Build(scene);
    ASSERT_EQ(r.GetBlendShapeCount(), 2);
    struct Case {
        float Big, Slim;
        float ArmWidth, ForeWidth;  // as multiples of the radius
    };
    const Case cases[] = {
        // Big  Slim  arm   forearm
        {0, 0, 1, 1},      {100, 0, 2, 1},      {50, 0, 1.5f, 1},  {150, 0, 2.5f, 1},
        {0, 100, 1, 0.5f}, {100, 100, 2, 0.5f}, {-50, 0, 0.5f, 1},
    };
    // One mesh serves all cases, so BakeMesh must replace its content; vertices left from the case
    // at 100 would make the next one, at 50, too wide.
    Mesh baked;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Big " << c.Big << ", Slim " << c.Slim);
        r.SetBlendShapeWeight(0, c.Big);
        r.SetBlendShapeWeight(r.GetBlendShapeIndex("Slim"), c.Slim);
        r.BakeMesh(baked);
        // The bands lie around the middle of each limb, at 1.5 and 0.5, away from the elbow and
        // from the ball, which reaches up only to 0.15.
        EXPECT_NEAR(Width(baked, 1.4f, 1.6f), kArmRadius * c.ArmWidth, 1e-4f);
        EXPECT_NEAR(Width(baked, 0.4f, 0.6f), kArmRadius * c.ForeWidth, 1e-4f);
    }
    EXPECT_FLOAT_EQ(r.GetBlendShapeWeight(0), -50);
    // With no shape the renderer draws the asset's own mesh; with one, a copy of its own.
    r.SetBlendShapeWeight(0, 0);
    r.SetBlendShapeWeight(1, 0);
    EXPECT_EQ(r.GetSkinMesh(), r.SharedMesh->GetBindMesh());
    r.SetBlendShapeWeight(1, 30);
    EXPECT_NE(r.GetSkinMesh(), r.SharedMesh->GetBindMesh());

    Log::Capture log;
    // The model has two shapes, so 2 is the first index past the end.
    r.SetBlendShapeWeight(2, 100);
    EXPECT_TRUE(log.Contains("blend shape index 2 is out of range", LogLevel::Error));
}

// Baked vertices are in world space: moving the root by 5 moves them by 5, although the renderer
// sits on a child of that root.
TEST_F(SkinnedMeshTest, SkinFollowsTheBonesAndTheBoundsHoldIt) {
    SkinnedMeshRenderer& r = Build(scene);
    Transform& root = *r.GetTransform().GetParent();
    Transform* lower = root.Find("Upper/Lower");
    ASSERT_TRUE(lower);
    Mesh rest, bent;
    // Without a pose change the bone matrices must cancel the bind poses, so a baked vertex equals
    // the one in the asset.
    r.BakeMesh(rest);
    EXPECT_LT(glm::length(rest.GetPositions()[0] - r.SharedMesh->GetBindMesh()->GetPositions()[0]),
              1e-5f);

    // The elbow bends 90 degrees: the forearm swings out sideways, the upper arm stays.
    lower->SetLocalEulerAngles({0, 0, 90});
    root.SetPosition({5, 0, 0});
    r.BakeMesh(bent);
    const auto& w = r.SharedMesh->GetWeights();
    const Quaternion turn = Math::Euler(0, 0, 90);
    for (std::size_t v = 0; v < w.size(); ++v) {
        const Vector3 before = rest.GetPositions()[v];
        // Only vertices held by a single bone move rigidly and have an exact expected place; the
        // blended ones around the elbow are passed over.
        if (w[v].Weight[0] == 1 && w[v].Index[0] == 0) {
            EXPECT_LT(glm::length(bent.GetPositions()[v] - (before + Vector3{5, 0, 0})), 1e-4f);
        } else if (w[v].Weight[0] == 1 && w[v].Index[0] == 2) {
            // Tip has no turn of its own but hangs below Lower, so its vertices swing about the
            // elbow. The offset from the elbow at (0, 1, 0) is turned and then added to the
            // elbow's new place, (5, 1, 0).
            const Vector3 expected = Vector3{5, 1, 0} + turn * (before - Vector3{0, 1, 0});
            EXPECT_LT(glm::length(bent.GetPositions()[v] - expected), 1e-4f);
        }
    }
    const Bounds b = r.GetWorldBounds();
    for (const Vector3& p : bent.GetPositions()) {
        EXPECT_GE(p.x, b.Min.x - 1e-4f);
        EXPECT_LE(p.x, b.Max.x + 1e-4f);
        EXPECT_GE(p.y, b.Min.y - 1e-4f);
        EXPECT_LE(p.y, b.Max.y + 1e-4f);
    }
    // The far side of the ball is 1 + 0.15 from the elbow at x = 5, so no vertex passes 6.15, and
    // bounds up to 6.6 still count as close.
    EXPECT_LT(b.Max.x, 5 + 1.6f) << "and stay close to it";
}

// A new mesh may get the address of the freed one, so an address alone cannot tell the renderer
// that its mesh has changed. The differing bone counts, 1 and 3, make a stale binding visible.
TEST_F(SkinnedMeshTest, AMeshAssignedInPlaceOfAFreedOneIsBoundToItsOwnBones) {
    // A triangle on the first `bones` bones of the rig, built from arrays.
    auto triangle = [](std::size_t bones) {
        auto mesh = std::make_shared<Mesh>();
        mesh->Set({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {}, {0, 1, 2});
        const char* paths[] = {"Upper", "Upper/Lower", "Upper/Lower/Tip"};
        std::vector<SkinnedMesh::Bone> list;
        for (std::size_t i = 0; i < bones; ++i)
            list.push_back({paths[i], Matrix4(1.0f), 0, {0, 0, 0}});
        return std::make_shared<SkinnedMesh>(mesh, std::vector<BoneWeights>(3), std::move(list),
                                             std::vector<SkinnedMesh::BlendShape>{});
    };
    SkinnedMeshRenderer& r = Build(scene);
    r.SharedMesh = triangle(1);
    // Asking for the matrices makes the renderer work with the one-bone mesh before it is swapped,
    // so that there is an earlier binding to go stale.
    ASSERT_EQ(r.GetSkinMatrices().size(), 1u);
    // The first mesh goes away; the next one is free to take its place in memory.
    r.SharedMesh = nullptr;
    r.SharedMesh = triangle(3);
    EXPECT_EQ(r.GetBones().size(), 3u);
    EXPECT_EQ(r.GetSkinMatrices().size(), 3u);
}

// The variant's entries are merged before the mesh is generated: the inherited arm still asks for
// "Red" and now gets blue. The ball writes its colour out, so it would stay green and has to be
// removed for the mesh to be all blue.
TEST_F(SkinnedMeshTest, DescriptionsBuildOnABase) {
    assets.WriteJson("Variant", {{"type", "SkinnedMesh"},
                                 {"Base", "Arm"},
                                 {"Colors", {{"Red", "#0000ff"}}},
                                 {"Remove", {"Ball"}},
                                 {"Proportions", {{"Arm", {1.5, 1, 1.5}}}},
                                 {"Parts",
                                  {{{"Name", "Fore"},
                                    {"Bone", "Lower"},
                                    {"End", "Tip"},
                                    {"Radius", {0.3}},
                                    {"Color", "Red"}}}}});
    LoadErrors errors;
    auto base = AssetDatabase::Load<SkinnedMesh>("Arm", &errors);
    auto variant = AssetDatabase::Load<SkinnedMesh>("Variant", &errors);
    ASSERT_TRUE(variant && base) << errors.front().ToString();
    const auto& colors = variant->GetBindMesh()->GetColors();
    EXPECT_EQ(std::size_t(std::count(colors.begin(), colors.end(), Color{0, 0, 1, 1})),
              colors.size())
        << "the ball went, the named colour changed";
    EXPECT_LT(variant->GetBindMesh()->GetVertexCount(), base->GetBindMesh()->GetVertexCount());
    Mesh m;
    m.Set(variant->GetBindMesh()->GetPositions(), {}, {}, {});
    // The proportions widen the arm from 0.1 to 0.15 across its length; the factor 1 along y
    // leaves it as long as before.
    EXPECT_NEAR(Width(m, 1.4f, 1.6f), kArmRadius * 1.5f, 1e-4f);
    EXPECT_NEAR(Width(m, 0.4f, 0.6f), 0.3f, 1e-4f) << "the variant's forearm replaced the base's";
    // Both shapes are still listed, although the new forearm gives no "Slim" form.
    EXPECT_EQ(variant->GetBlendShapeCount(), 2u);
}

TEST_F(SkinnedMeshTest, BadDescriptionsNameThePartAndTheReason) {
    // Changes one field of the first part, the arm, in a fresh copy of the valid model, so that
    // each description differs from it in a single point.
    auto with = [](const char* key, json value) {
        json j = Model();
        j["Parts"][0][key] = std::move(value);
        return j;
    };
    struct Case {
        json Description;
        const char* Reason;
    };
    json noSkeleton = Model();
    noSkeleton.erase("Skeleton");
    json badShape = Model();
    badShape["Parts"][0]["Shapes"]["Huge"] = {{"Scale", {2, 2, 2}}};
    json unknownPart = Model();
    unknownPart["Proportions"] = {{"Leg", {1, 1, 1}}};
    // Ending the arm at "Upper", the bone it starts from, gives a limb of length zero. The base
    // "Missing" is never written, while "Loop" names itself as its base and must end in an error
    // instead of endless recursion.
    const Case cases[] = {
        {with("Bone", "Shoulder"), "no bone \"Shoulder\" in the skeleton Rig"},
        {with("Color", "Blue"), "no colour named \"Blue\""},
        {with("End", ""), "needs an \"End\" bone"},
        {with("Radius", json::array()), "needs a \"Radius\""},
        {with("Shape", "Cube"), "expected \"Limb\" or \"Ellipsoid\""},
        {with("Thickness", 2), "unknown field \"Thickness\" of a part"},
        {with("End", "Upper"), "has no length"},
        {noSkeleton, "needs a \"Skeleton\""},
        {badShape, "\"Huge\", which is not one of the BlendShapes"},
        {unknownPart, "no part \"Leg\" to scale"},
        {{{"type", "SkinnedMesh"}, {"Base", "Missing"}}, "base \"Missing\""},
        {{{"type", "SkinnedMesh"}, {"Base", "Loop"}}, "nest too deep"},
    };
    assets.WriteJson("Loop", {{"type", "SkinnedMesh"}, {"Base", "Loop"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Description.dump());
        LoadErrors errors;
        // The description goes straight to the generator, so "Bad" is just the name given for the
        // source; the rig and the bases are still looked up among the assets.
        EXPECT_FALSE(SkinnedMeshGenerator::FromJson(c.Description, "Bad", errors));
        ASSERT_FALSE(errors.empty());
        bool found = false;
        // The reason may stand in any of the errors, not just the first, as one mistake can be
        // reported more than once on the way up.
        for (const auto& e : errors)
            found = found || e.ToString().find(c.Reason) != std::string::npos;
        EXPECT_TRUE(found) << errors.front().ToString();
    }
}
