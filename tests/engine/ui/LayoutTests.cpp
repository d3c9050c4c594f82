// Canvas scaling and rectangle layout: anchors and pivots at several screen sizes (the same
// scene laid out again as the screen changes), rotation about the pivot, and placing an
// element at a screen point, moving it under another parent and tweening it onto that
// parent's anchor.
#include "tests/engine/ui/UiTestScene.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"

using namespace UiTest;

namespace {

void ExpectCorners(RectTransform& r, Vector2 bl, Vector2 tr, const char* what) {
    Vector3 c[4];
    r.GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, bl.x, 1e-3f) << what;
    EXPECT_NEAR(c[0].y, bl.y, 1e-3f) << what;
    EXPECT_NEAR(c[2].x, tr.x, 1e-3f) << what;
    EXPECT_NEAR(c[2].y, tr.y, 1e-3f) << what;
}

class LayoutTest : public UiScene {
protected:
    GameObject* BuildLayout(float match) {
        using nlohmann::json;
        return Build(CanvasNode(
            "Canvas",
            json::array(
                {{{"name", "TopLeft"},
                  {"components", {Rect({0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 100})}},
                  {"children",
                   {{{"name", "Corner"},
                     {"components", {Rect({1, 0}, {1, 0}, {0.5f, 0.5f}, {0, 0}, {10, 10})}}}}}},
                 {{"name", "Stretch"},
                  {"components", {Rect({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40})}}},
                 {{"name", "Bottom"},
                  {"components", {Rect({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 50}, {300, 80})}}}}),
            {{"MatchWidthOrHeight", match}}));
    }
};

}  // namespace

TEST_F(LayoutTest, AnchorsAndPivotsFollowTheScreen) {
    struct Case {
        float W, H, Match, Scale;
    };
    const Case cases[] = {
        // screen        match  scale (pixels per canvas unit)
        {1080, 1920, 0, 1},          {540, 960, 0, 0.5f},  // same shape, half size
        {1080, 2340, 0, 1},                                // taller phone, width matched
        {1080, 2340, 1, 1.21875f},    // taller phone, height matched: 2340 / 1920
        {1440, 1920, 0.5f, 1.1547f},  // between: sqrt(1440/1080 × 1920/1920)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.W)) + "x" + std::to_string(int(c.H)) + " match " +
                     std::to_string(c.Match));
        Input::SetScreenSize({c.W, c.H});
        GameObject* root = BuildLayout(c.Match);
        Frame();
        const float s = c.Scale;
        EXPECT_NEAR(root->GetComponent<Canvas>()->GetScaleFactor(), s, 1e-4f);
        ExpectCorners(RectOf(root, "TopLeft"), {20 * s, c.H - 130 * s}, {220 * s, c.H - 30 * s},
                      "TopLeft");
        ExpectCorners(RectOf(root, "TopLeft/Corner"), {215 * s, c.H - 135 * s},
                      {225 * s, c.H - 125 * s}, "Corner at its parent's bottom-right");
        ExpectCorners(RectOf(root, "Stretch"), {20 * s, 20 * s}, {c.W - 20 * s, c.H - 20 * s},
                      "Stretch");
        ExpectCorners(RectOf(root, "Bottom"), {c.W / 2 - 150 * s, 50 * s},
                      {c.W / 2 + 150 * s, 130 * s}, "Bottom");
        scene.DestroyImmediate(root);
    }

    // One scene, screen resized: the next frame lays it out again.
    Input::SetScreenSize({1080, 1920});
    GameObject* root = BuildLayout(0);
    Frame();
    ExpectCorners(RectOf(root, "TopLeft"), {20, 1790}, {220, 1890}, "before");
    Input::SetScreenSize({720, 1280});
    Frame();
    ExpectCorners(RectOf(root, "TopLeft"), {20 * 2 / 3.0f, 1280 - 130 * 2 / 3.0f},
                  {220 * 2 / 3.0f, 1280 - 30 * 2 / 3.0f}, "after");
}

TEST_F(LayoutTest, RotationAndScaleTurnAboutThePivot) {
    GameObject* root = Build(CanvasNode(
        "Canvas", {{{"name", "Needle"},
                    {"components", {Rect({0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 40})}}}}));
    RectTransform& needle = RectOf(root, "Needle");
    needle.GetTransform().SetLocalEulerAngles({0, 0, 90});
    Vector3 c[4];
    needle.GetWorldCorners(c);
    EXPECT_NEAR(glm::length(Vector2(c[0]) - Vector2(100, 100)), 0, 1e-3f);  // the pivot stays
    EXPECT_NEAR(glm::length(Vector2(c[1]) - Vector2(100, 300)), 0, 1e-3f);  // x now points up
    EXPECT_TRUE(needle.ContainsScreenPoint({90, 250}));
    EXPECT_FALSE(needle.ContainsScreenPoint({250, 110}));

    needle.GetTransform().SetLocalScale({0.5f, 1, 1});
    needle.GetWorldCorners(c);
    EXPECT_NEAR(glm::length(Vector2(c[1]) - Vector2(100, 200)), 0, 1e-3f);
}

TEST_F(LayoutTest, PlacedAtAScreenPointThenFlownIntoAnotherParentsAnchor) {
    Input::SetScreenSize({540, 960});
    GameObject* root = Build(CanvasNode(
        "Canvas", {{{"name", "Spawner"},
                    {"components", {Rect({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})}}},
                   {{"name", "Gold"},
                    {"components", {Rect({1, 1}, {1, 1}, {1, 1}, {-40, -60}, {300, 90})}}}}));
    RectTransform& spawner = RectOf(root, "Spawner");
    RectTransform& gold = RectOf(root, "Gold");

    GameObject& icon = scene.CreateGameObject("Icon", &spawner.GetTransform());
    RectTransform& rect = icon.AddComponent<RectTransform>();
    rect.SetPosition({123, 456, 0});  // a projected 3D point, in pixels
    EXPECT_EQ(rect.GetPosition(), Vector3(123, 456, 0));

    ASSERT_TRUE(rect.SetParent(&gold, true));
    EXPECT_NEAR(glm::length(rect.GetPosition() - Vector3(123, 456, 0)), 0, 1e-3f);
    // Gold's pivot (its top-right) sits at (540 - 20, 960 - 30) pixels; its rectangle is
    // 150 × 45 pixels, so its centre anchor (the icon's default) lies at (445, 907.5).
    const Vector2 anchored = rect.GetAnchoredPosition();
    EXPECT_NEAR(anchored.x, (123 - 445) * 2.0f, 1e-2f);
    EXPECT_NEAR(anchored.y, (456 - 907.5f) * 2.0f, 1e-2f);

    Tweens::AnchorPos(rect, {anchored.x, anchored.y + 100}, 0.3f).OnComplete([&] {
        Tweens::AnchorPos(rect, {0, 0}, 0.6f);
    });
    scene.RunSeconds(0.3);
    EXPECT_NEAR(rect.GetPosition().y, 456 + 50, 1e-2f) << "100 canvas units are 50 pixels here";
    scene.RunSeconds(0.7);
    EXPECT_EQ(rect.GetAnchoredPosition(), Vector2(0, 0));
    EXPECT_NEAR(glm::length(rect.GetPosition() - Vector3(445, 907.5f, 0)), 0, 1e-3f);
}
