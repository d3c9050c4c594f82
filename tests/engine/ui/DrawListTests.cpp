// The draw list a frame's UI becomes: canvas-group alpha multiplying down the tree (and
// ignoring parents when asked), drawing order, text sizes in pixels, sprite shapes and layers
// loaded from assets, fill masks, text placement in a rectangle and the overlay labels on top.
#include "tests/engine/ui/UiTestScene.h"

#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/Text.h"
#include "tests/support/TempAssets.h"

using namespace UiTest;
using nlohmann::json;

namespace {

// Both parameters go straight into the component's JSON. With `ignoreParents` set, the group's own
// alpha replaces what its ancestors have multiplied up so far.
json Group(float alpha, bool ignoreParents = false) {
    return {{"type", "CanvasGroup"}, {"Alpha", alpha}, {"IgnoreParentGroups", ignoreParents}};
}
// The colour is white, so the alpha of the resulting quad's tint is this value times whatever the
// groups above contribute.
json Img(float alpha) {
    return {{"type", "Image"}, {"Color", {1, 1, 1, alpha}}};
}
// Anchors at opposite corners with zero offset and zero size make the element fill its parent, so
// nested nodes all share the canvas rectangle.
const json kFull = Rect({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});

class DrawListTest : public UiScene {
protected:
    // Each call fills a new list from the scene's current state and does not advance a frame, so
    // two calls in a row show what one pass leaves behind for the next.
    UiDrawList Draw() {
        UiDrawList list;
        UiSystem::Of(scene).BuildDrawList(list);
        return list;
    }
    // The path starts below `root`, so it leaves out the canvas's own name. The object and the
    // chosen component must exist, because both are dereferenced unchecked. `text` picks the Text
    // component's id instead of the Image's, as quads carry the id of the component that drew
    // them.
    std::uint64_t IdOf(GameObject* root, const char* path, bool text = false) {
        GameObject& go = root->GetTransform().Find(path)->GetGameObject();
        return text ? go.GetComponent<Text>()->GetInstanceId()
                    : go.GetComponent<Image>()->GetInstanceId();
    }
};

}  // namespace

TEST_F(DrawListTest, CanvasGroupAlphaMultipliesDownTheTree) {
    // Three branches under one half-transparent group: one multiplies, one ignores its parents and
    // one is fully faded.
    GameObject* root = Build(CanvasNode(
        "Canvas", {Node("Outer", {kFull, Group(0.5f)},
                        {Node("Inner", {kFull, Group(0.5f)}, {Node("Leaf", {kFull, Img(0.8f)})}),
                         Node("Own", {kFull, Group(0.6f, true)}, {Node("Loner", {kFull, Img(1)})}),
                         Node("Faded", {kFull, Group(0)}, {Node("Gone", {kFull, Img(1)})})})}));
    const UiDrawList list = Draw();
    // An assertion rather than an expectation, since the lines below index the list.
    ASSERT_EQ(list.Quads.size(), 2u) << "nothing is drawn under a group at alpha 0";
    EXPECT_EQ(list.Quads[0].SourceId, IdOf(root, "Outer/Inner/Leaf"));
    EXPECT_NEAR(list.Quads[0].Tint.a, 0.5f * 0.5f * 0.8f, 1e-6f);
    EXPECT_EQ(list.Quads[1].SourceId, IdOf(root, "Outer/Own/Loner"));
    // Multiplying by Outer as well would give 0.3.
    EXPECT_NEAR(list.Quads[1].Tint.a, 0.6f, 1e-6f);

    auto* outer = root->GetTransform().Find("Outer")->GetGameObject().GetComponent<CanvasGroup>();
    outer->SetAlpha(1);
    // Outer now contributes 1, leaving 1 * 0.5 * 0.8. No frame runs in between, so the new alpha
    // has to be picked up by building the list alone.
    EXPECT_NEAR(Draw().Quads[0].Tint.a, 0.4f, 1e-6f);
}

TEST_F(DrawListTest, OrderTextSizesAndOverlay) {
    // Half the reference resolution in each direction, so one canvas unit is 0.5 pixels.
    Input::SetScreenSize({540, 960});
    // Built first but given the higher sorting order, so its label must come after both of
    // Bottom's images. Build order alone would put it first.
    GameObject* top = Build(CanvasNode("Top",
                                       {Node("Label", {Centered({0, 0}, {400, 100}),
                                                       {{"type", "Text"},
                                                        {"Text", "关卡 3\nLEVEL 3"},
                                                        {"FontSize", 48},
                                                        {"Outline", 3},
                                                        {"Alignment", "MiddleCenter"}}})},
                                       {{"SortingOrder", 1}}));
    GameObject* bottom = Build(
        CanvasNode("Bottom", {Node("Back", {kFull, Img(1)}), Node("Front", {kFull, Img(1)})}));
    ImmediateGui::Label({0, 0, 540, 19}, "16.7 ms (60 fps)", 19, {1, 0, 0, 1});

    const UiDrawList list = Draw();
    ASSERT_EQ(list.Quads.size(), 4u);
    EXPECT_EQ(list.Quads[0].SourceId, IdOf(bottom, "Back"));
    EXPECT_EQ(list.Quads[1].SourceId, IdOf(bottom, "Front"));
    EXPECT_EQ(list.Quads[2].SourceId, IdOf(top, "Label", true));
    const UiTextRun& run = list.Texts[list.Quads[2].TextIndex];
    EXPECT_EQ(run.Text, "关卡 3\nLEVEL 3");
    EXPECT_EQ(run.PixelSize, 24) << "48 canvas units at half scale";
    // 3 units at half scale are 1.5 pixels, which come out as 2 whole pixels.
    EXPECT_EQ(run.OutlinePx, 2);

    // The canvases fill indices 0 to 2, so the overlay begins at 3 and is drawn over them.
    EXPECT_EQ(list.OverlayStart, 3u);
    const UiQuad& label = list.Quads[3];
    EXPECT_EQ(label.Kind, UiQuadKind::Text);
    // Corner 0 is the bottom-left with y pointing up: a 19-pixel strip at the top of a 960-pixel
    // screen starts at 960 - 19 = 941.
    EXPECT_EQ(label.Corners[0], Vector2(0, 941)) << "a GUI rectangle is measured from the top";
    EXPECT_EQ(label.Corners[2], Vector2(540, 960));
    // Overlay sizes are already pixels; the canvas scale of 0.5 does not apply.
    EXPECT_EQ(list.Texts[label.TextIndex].PixelSize, 19);

    // Labels asked for by a drawer come every pass; those of a past frame do not.
    struct Meter : Component {};
    Meter& meter = scene.CreateGameObject("meter").AddComponent<Meter>();
    // The drawer is tied to `meter`, whose enabled state decides whether it runs.
    UiSystem::Of(scene).AddGuiDrawer(meter, [] {
        ImmediateGui::Label({0, 0, 100, 10}, "meter", 10, {1, 1, 1, 1});
    });
    // The new frame drops the frame-time label, so the count of four below is three canvas quads
    // plus the meter's label.
    Frame();
    EXPECT_EQ(Draw().Quads.size(), 4u);
    // Drawn a second time in the same frame to show that the drawer's label is replaced and does
    // not pile up.
    EXPECT_EQ(Draw().Quads.size(), 4u);
    meter.SetEnabled(false);
    EXPECT_EQ(Draw().Quads.size(), 3u);
}

TEST_F(DrawListTest, SpritesFromAssetsDrawTheirShapesAndLayers) {
    TestSupport::TempAssets assets;
    // The glyph layer spans 0 to 0.4 of the width and the full height: 0.4 * 240 = 96 units, a 96
    // by 96 square.
    assets.WriteJson(
        "UI/Button",
        {{"type", "Sprite"},
         {"Size", {240, 96}},
         {"Shape", "RoundedRect"},
         {"Radius", 24},
         {"Color", "#FFC83D"},
         {"Layers", {{{"Shape", "Glyph"}, {"Glyph", "★"}, {"Min", {0, 0}}, {"Max", {0.4f, 1}}}}}});
    Input::SetScreenSize({540, 960});
    // The rectangle starts at 10 by 10, so the size checked below can only come from the sprite.
    GameObject* root = Build(CanvasNode("Canvas", {Node("Button", {Centered({0, 0}, {10, 10}),
                                                                   {{"type", "Image"},
                                                                    {"Sprite", "UI/Button"},
                                                                    {"Type", "Filled"},
                                                                    {"FillAmount", 0.5}}})}));
    auto* image = root->GetTransform().Find("Button")->GetGameObject().GetComponent<Image>();
    image->SetNativeSize();
    EXPECT_EQ(image->GetRectTransform().GetSize(), Vector2(240, 96));

    const UiDrawList list = Draw();
    // One Image yields two quads, the base shape first and its layer on top.
    ASSERT_EQ(list.Quads.size(), 2u);
    const UiQuad& base = list.Quads[0];
    EXPECT_EQ(base.Kind, UiQuadKind::RoundedRect);
    EXPECT_EQ(base.RadiusPx, 12) << "24 canvas units at half scale";
    EXPECT_EQ(base.SizePx(), Vector2(120, 48));
    EXPECT_NEAR(base.Tint.r, 1, 1e-6f);
    // The green byte C8 is 200.
    EXPECT_NEAR(base.Tint.g, 200 / 255.0f, 1e-6f);
    EXPECT_TRUE(base.Fill.Enabled);
    EXPECT_EQ(base.Fill.Amount, 0.5f);
    const UiQuad& star = list.Quads[1];
    EXPECT_EQ(star.Kind, UiQuadKind::Text);
    EXPECT_EQ(list.Texts[star.TextIndex].Text, "★");
    EXPECT_EQ(star.SizePx(), Vector2(48, 48));
    EXPECT_EQ(star.Fill.FillMax, Vector2(0.4f, 1)) << "the layer's place in the fill";

    assets.WriteJson("UI/Broken", {{"type", "Sprite"}, {"Shape", "Hexagon"}});
    LoadErrors errors;
    // An unknown shape fails the whole load: the result is null and the reason goes into `errors`.
    EXPECT_EQ(AssetDatabase::Load<Sprite>("UI/Broken", &errors), nullptr);
    ASSERT_FALSE(errors.empty());
    // The message must name both the asset and the rejected value, so that a bad file can be found
    // from the log.
    EXPECT_NE(errors.front().ToString().find("UI/Broken"), std::string::npos);
    EXPECT_NE(errors.front().ToString().find("Hexagon"), std::string::npos);
}

TEST(UiFillTest, VisibleParts) {
    struct Case {
        FillMethod Method;
        // The side the fill grows from: 0 is left or bottom and 1 is right or top for the straight
        // fills; for the radial one 0 is bottom and 2 is top.
        int Origin;
        bool Clockwise;
        float Amount;
        // In fractions of the rectangle, with y pointing up.
        Vector2 Point;
        bool Visible;
    };
    // For the radial rows, 0.3 of a turn is 108 degrees. Seen from the centre, (0.1, 0.45) lies
    // about 83 degrees clockwise from the bottom and is covered, while (0.9, 0.45) lies about 277
    // degrees round and is not. The last two rows pin the ends: amount 0 hides even the starting
    // edge, and amount 1 shows everything.
    const Case cases[] = {
        // method                 origin  cw     amount  point        visible
        {FillMethod::Horizontal, 0, true, 0.3f, {0.2f, 0.5f}, true},
        {FillMethod::Horizontal, 0, true, 0.3f, {0.4f, 0.5f}, false},
        {FillMethod::Horizontal, 1, true, 0.3f, {0.8f, 0.5f}, true},  // from the right
        {FillMethod::Horizontal, 1, true, 0.3f, {0.6f, 0.5f}, false},
        {FillMethod::Vertical, 0, true, 0.5f, {0.5f, 0.4f}, true},
        {FillMethod::Vertical, 1, true, 0.5f, {0.5f, 0.4f}, false},   // from the top
        {FillMethod::Radial360, 0, true, 0.3f, {0.1f, 0.45f}, true},  // bottom, clockwise: left
        {FillMethod::Radial360, 0, true, 0.3f, {0.9f, 0.45f}, false},
        {FillMethod::Radial360, 0, false, 0.3f, {0.9f, 0.45f}, true},  // anticlockwise: right
        {FillMethod::Radial360, 2, true, 0.3f, {0.9f, 0.55f}, true},   // top, clockwise: right
        {FillMethod::Horizontal, 0, true, 0, {0.0f, 0.5f}, false},
        {FillMethod::Radial360, 3, true, 1, {0.9f, 0.1f}, true},
    };
    for (const Case& c : cases) {
        UiFill f;
        f.Enabled = true;
        f.Method = c.Method;
        f.Origin = c.Origin;
        f.Clockwise = c.Clockwise;
        f.Amount = c.Amount;
        EXPECT_EQ(f.Covers(c.Point), c.Visible)
            << EnumName(c.Method) << " origin " << c.Origin << " amount " << c.Amount << " at ("
            << c.Point.x << ", " << c.Point.y << ")";
    }
}

TEST(UiDrawListTest, TextSitsInItsRectangleByAnchor) {
    // A 400 by 100 rectangle, its corners listed from the bottom-left through bottom-right and
    // top-right to top-left.
    UiQuad rect;
    rect.Corners[0] = {100, 200};
    rect.Corners[1] = {500, 200};
    rect.Corners[2] = {500, 300};
    rect.Corners[3] = {100, 300};
    struct Case {
        TextAnchor Anchor;
        Vector2 BottomLeft;
    };
    // Upper anchors put the bitmap's bottom at 300 - 40 = 260, and right anchors put its left edge
    // at 500 - 100 = 400.
    const Case cases[] = {
        {TextAnchor::UpperLeft, {100, 260}},
        {TextAnchor::MiddleCenter, {250, 230}},  // (400 - 100) / 2, (100 - 40) / 2
        {TextAnchor::LowerRight, {400, 200}},
        {TextAnchor::UpperCenter, {250, 260}},
    };
    for (const Case& c : cases) {
        UiTextRun run;
        run.Anchor = c.Anchor;
        const UiQuad placed = UiDrawList::PlaceText(rect, run, {100, 40});
        EXPECT_EQ(placed.Corners[0], c.BottomLeft) << EnumName(c.Anchor);
        // At the default scale the bitmap keeps its own size, whatever the anchor.
        EXPECT_EQ(placed.Corners[2], c.BottomLeft + Vector2(100, 40)) << EnumName(c.Anchor);
    }
    // An element scaled up draws its bitmap larger, still placed by the anchor.
    UiTextRun scaled;
    scaled.Anchor = TextAnchor::MiddleCenter;
    // The 100 by 40 bitmap is drawn at 200 by 80, leaving margins of (400 - 200) / 2 = 100 and
    // (100 - 80) / 2 = 10 around it.
    scaled.Scale = {2, 2};
    const UiQuad big = UiDrawList::PlaceText(rect, scaled, {100, 40});
    EXPECT_EQ(big.Corners[0], Vector2(200, 210));
    EXPECT_EQ(big.Corners[2], Vector2(400, 290));
}
