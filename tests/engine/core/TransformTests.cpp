// Transform math: Euler conventions (z, then x, then y; read back in 0..360), world and local
// values under moving, rotated and scaled parents, SetParent with and without keeping the
// world pose, Find by path and sibling order.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"

using namespace Engine;

namespace {
void ExpectVec(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(TransformMath, EulerAxesAndOrder) {
    // yaw 90 turns forward to +x; pitch 90 turns forward down; roll 90 turns right up.
    struct Row {
        Vector3 euler, axis, expected;
    };
    const Row rows[] = {
        // euler        axis        expected
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        // z first, then x, then y: roll 90 then yaw 90 sends right to up, still up.
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},
        {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const Row& r : rows)
        ExpectVec(Math::Euler(r.euler) * r.axis, r.expected);
}

TEST(TransformMath, EulerReadBackInZeroTo360) {
    const Vector3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {0, 270, 0}, {45, 350, 5}, {0, 0, 359}};
    for (const Vector3& e : cases) {
        const Vector3 back = Math::ToEuler(Math::Euler(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        EXPECT_LT(Math::Angle(Math::Euler(back), Math::Euler(e)), 0.01f);
        ExpectVec(back, {Math::Repeat360(e.x), Math::Repeat360(e.y), Math::Repeat360(e.z)}, 1e-3f);
    }
}

TEST(TransformHierarchy, WorldAndLocalUnderParent) {
    Scene scene;
    Transform& parent = scene.CreateGameObject("p").GetTransform();
    Transform& child = scene.CreateGameObject("c", &parent).GetTransform();
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    child.SetLocalPosition({0, 0, 1});
    ExpectVec(child.GetPosition(), {12, 0, 0});
    ExpectVec(child.GetForward(), {1, 0, 0});
    child.SetPosition({10, 4, 0});
    ExpectVec(child.GetLocalPosition(), {0, 2, 0});
    ExpectVec(child.GetLossyScale(), {2, 2, 2});
    // Moving the parent moves the child's world position; its version grows.
    const auto v = child.GetVersion();
    parent.SetPosition({0, 0, 0});
    EXPECT_GT(child.GetVersion(), v);
    ExpectVec(child.GetPosition(), {0, 4, 0});
    ExpectVec(child.InverseTransformPoint(child.TransformPoint({1, 2, 3})), {1, 2, 3});
}

TEST(TransformHierarchy, VersionGrowsWithEveryMoveOfAnAncestor) {
    // Physics keeps the version it last synced and compares: every move above a transform must
    // show, also a second move of an ancestor whose world pose nobody has read since the first.
    Scene scene;
    Transform& root = scene.CreateGameObject("root").GetTransform();
    Transform& mid = scene.CreateGameObject("mid", &root).GetTransform();
    Transform& leaf = scene.CreateGameObject("leaf", &mid).GetTransform();
    Transform& other = scene.CreateGameObject("other").GetTransform();
    leaf.GetPosition();
    root.SetPosition({1, 0, 0});
    auto v = leaf.GetVersion();
    mid.SetLocalPosition({0, 2, 0});
    EXPECT_GT(leaf.GetVersion(), v);
    v = leaf.GetVersion();
    root.SetPosition({3, 0, 0});
    EXPECT_GT(leaf.GetVersion(), v);
    v = leaf.GetVersion();
    mid.SetParent(&other, false);
    EXPECT_GT(leaf.GetVersion(), v);
    ExpectVec(leaf.GetPosition(), {0, 2, 0});
}

TEST(TransformHierarchy, SetParentKeepsWorldPoseOrLocalValues) {
    Scene scene;
    Transform& a = scene.CreateGameObject("a").GetTransform();
    a.SetPosition({5, 0, 0});
    a.SetEulerAngles({0, 180, 0});
    Transform& t = scene.CreateGameObject("t").GetTransform();
    t.SetPosition({1, 2, 3});
    ASSERT_TRUE(t.SetParent(&a, true));
    ExpectVec(t.GetPosition(), {1, 2, 3});
    ExpectVec(t.GetLocalPosition(), {4, 2, -3});
    ASSERT_TRUE(t.SetParent(nullptr, false));
    ExpectVec(t.GetPosition(), {4, 2, -3});
    EXPECT_FALSE(a.SetParent(&a));
    t.SetParent(&a);
    EXPECT_FALSE(a.SetParent(&t));  // a cycle is refused
}

TEST(TransformHierarchy, FindChildrenAndSiblingOrder) {
    Scene scene;
    Transform& root = scene.CreateGameObject("root").GetTransform();
    Transform& bip = scene.CreateGameObject("Bip001", &root).GetTransform();
    Transform& prop = scene.CreateGameObject("Bip001 Prop1", &bip).GetTransform();
    Transform& second = scene.CreateGameObject("second", &root).GetTransform();
    EXPECT_EQ(root.Find("Bip001/Bip001 Prop1"), &prop);
    EXPECT_EQ(root.Find("Bip001/missing"), nullptr);
    EXPECT_EQ(root.GetChild(1), &second);
    EXPECT_EQ(root.GetChild(2), nullptr);
    second.SetAsFirstSibling();
    EXPECT_EQ(root.GetChild(0), &second);
    EXPECT_EQ(bip.GetSiblingIndex(), 1u);
}
