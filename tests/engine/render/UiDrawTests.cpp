// The UI as drawn under the offscreen driver, checked by its pixels: a sample panel with a
// rounded background, a button, a half-filled bar, a circle badge and Chinese and English
// text; canvas-group alpha; radial fills against the draw list's own mask; 3D text labels at
// their projected point, hidden behind geometry and turned to the camera as billboards; the
// overlay label over everything; and texts drawn from the shared glyph atlas.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/RawImage.h"
#include "engine/render/TextMesh.h"
#include "engine/render/UiRenderer.h"
#include "engine/render/text/GlyphAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/render/RenderFixture.h"

using namespace Engine;
using TestSupport::Near;

namespace {

/// Pixels [X0, X1) x [Y0, Y1), screen coordinates (origin bottom-left).
struct Box {
    int X0, Y0, X1, Y1;
    Box Grown(int by) const { return {X0 - by, Y0 - by, X1 + by, Y1 + by}; }
    bool Contains(int x, int y) const { return x >= X0 && x < X1 && y >= Y0 && y < Y1; }
};

bool Close(const Rgba8& p, const Color& c, int tolerance) {
    return std::abs(p.r - int(c.r * 255 + 0.5f)) <= tolerance &&
           std::abs(p.g - int(c.g * 255 + 0.5f)) <= tolerance &&
           std::abs(p.b - int(c.b * 255 + 0.5f)) <= tolerance;
}

/// Pixels of `box` within `tolerance` of `c`.
int Count(const PixelImage& img, const Box& box, const Color& c, int tolerance = 6) {
    int n = 0;
    for (int y = box.Y0; y < box.Y1; ++y)
        for (int x = box.X0; x < box.X1; ++x)
            n += Close(img.At(x, y), c, tolerance);
    return n;
}

/// Pixels of `outer` outside `inner` that are not `c`.
int CountOtherInRing(const PixelImage& img, const Box& outer, const Box& inner, const Color& c) {
    int n = 0;
    for (int y = outer.Y0; y < outer.Y1; ++y)
        for (int x = outer.X0; x < outer.X1; ++x)
            if (!inner.Contains(x, y) && !Close(img.At(x, y), c, 3)) ++n;
    return n;
}

/// Draws a label in the overlay pass while enabled, like a frame meter.
class LabelDrawer : public Component {
public:
    std::string Text;
    GuiRect Rect;
    Color TextColor{1, 0, 0, 1};
    void Awake() override {
        UiSystem::Of(GetScene()).AddGuiDrawer(*this, [this] {
            ImmediateGui::Label(Rect, Text, 24, TextColor, TextAnchor::MiddleCenter);
        });
    }
};

class UiDraw : public TestSupport::RenderFixture {
protected:
    static constexpr Color kBackground{0.1f, 0.1f, 0.15f, 1};

    void SetUp() override {
        RenderFixture::SetUp();
        AddCamera().BackgroundColor = kBackground;
    }

    /// A canvas drawn one unit to the pixel.
    GameObject& AddCanvas(int sortingOrder = 0) {
        GameObject& go = scene->CreateGameObject("Canvas");
        go.AddComponent<RectTransform>();
        auto& canvas = go.AddComponent<Canvas>();
        canvas.ScaleWithScreenSize = false;
        canvas.SortingOrder = sortingOrder;
        return go;
    }

    /// An element centred at a screen point.
    GameObject& Element(GameObject& parent, const char* name, Vector2 centre, Vector2 size) {
        GameObject& go = scene->CreateGameObject(name, &parent.GetTransform());
        auto& r = go.AddComponent<RectTransform>();
        r.SetAnchors({0, 0}, {0, 0});
        r.SetPivot({0.5f, 0.5f});
        r.SetAnchoredPosition(centre);
        r.SetSizeDelta(size);
        return go;
    }

    Image& AddImage(GameObject& parent, const char* name, Vector2 centre, Vector2 size,
                    const Color& color, std::shared_ptr<Sprite> sprite = nullptr) {
        auto& img = Element(parent, name, centre, size).AddComponent<Image>();
        img.SetColor(color);
        if (sprite) img.SetSprite(AssetRef<Sprite>(std::move(sprite)));
        return img;
    }

    Text& AddText(GameObject& parent, const char* name, Vector2 centre, Vector2 size,
                  const std::string& s, int fontSize, const Color& color) {
        auto& t = Element(parent, name, centre, size).AddComponent<Text>();
        t.SetText(s);
        t.FontSize = fontSize;
        t.Alignment = TextAnchor::MiddleCenter;
        t.SetColor(color);
        return t;
    }

    static Box BoxOf(Vector2 centre, Vector2 size) {
        return {int(centre.x - size.x / 2), int(centre.y - size.y / 2), int(centre.x + size.x / 2),
                int(centre.y + size.y / 2)};
    }

    UiRenderer& Ui() { return *scene->GetSystem<UiRenderer>(); }
};

}  // namespace

TEST_F(UiDraw, SamplePanelShowsItsShapesAndChineseAndEnglishText) {
    const Color panel{0.95f, 0.93f, 0.88f, 1}, orange{1, 0.6f, 0.1f, 1}, green{0.2f, 0.8f, 0.3f, 1},
        red{0.9f, 0.1f, 0.2f, 1}, title{0.7f, 0.1f, 0.1f, 1}, blue{0.1f, 0.2f, 0.9f, 1};
    GameObject& canvas = AddCanvas();
    // Panel x 20..250, y 60..420, corner radius 40.
    AddImage(canvas, "Panel", {135, 240}, {230, 360}, panel,
             Sprite::MakeShape(SpriteShape::RoundedRect, {230, 360}, 40));
    AddImage(canvas, "Badge", {215, 385}, {40, 40}, red,
             Sprite::MakeShape(SpriteShape::Circle, {40, 40}));
    AddText(canvas, "Title", {120, 330}, {150, 44}, "LEVEL 12", 28, title);
    AddText(canvas, "Subtitle", {135, 270}, {200, 40}, "关卡完成", 28, blue);
    Image& bar = AddImage(canvas, "Bar", {135, 210}, {180, 20}, green);
    bar.SetType(ImageType::Filled);
    bar.SetFillAmount(0.5f);
    GameObject& button = AddImage(canvas, "Button", {135, 130}, {160, 56}, orange,
                                  Sprite::MakeShape(SpriteShape::RoundedRect, {160, 56}, 28))
                             .GetGameObject();
    AddText(button, "Label", {80, 28}, {160, 56}, "开始 GO", 28, Color::White());

    const PixelImage img = Frame();

    // Shapes: fill, crisp straight edges on whole pixels, rounded corners with blended edges.
    EXPECT_TRUE(Near(img.At(60, 380), panel));
    EXPECT_TRUE(Near(img.At(19, 240), kBackground)) << "left of the panel's edge";
    EXPECT_TRUE(Near(img.At(20, 240), panel)) << "the edge's first pixel is fully covered";
    EXPECT_TRUE(Near(img.At(23, 63), kBackground)) << "outside the rounded corner";
    int blended = 0;
    for (int y = 60; y < 100; ++y)
        for (int x = 20; x < 60; ++x) {
            const Rgba8 p = img.At(x, y);
            blended += !Close(p, panel, 8) && !Close(p, kBackground, 8);
        }
    EXPECT_GT(blended, 20) << "the corner's curve is anti-aliased";
    EXPECT_TRUE(Near(img.At(215, 385), red));
    EXPECT_TRUE(Near(img.At(198, 368), panel)) << "the badge is round";
    EXPECT_TRUE(Near(img.At(90, 210), green)) << "the filled half of the bar";
    EXPECT_TRUE(Near(img.At(180, 210), panel)) << "the empty half shows what is behind";
    EXPECT_TRUE(Near(img.At(70, 130), orange));
    EXPECT_TRUE(Near(img.At(57, 104), panel)) << "the button's ends are round";

    // Text: its colour inside its rectangle, and nothing at all around it.
    struct Case {
        const char* Name;
        Box Rect;
        Color Ink;
        Color Around;
    };
    const Case cases[] = {
        {"English title", BoxOf({120, 330}, {150, 44}), title, panel},
        {"Chinese subtitle", BoxOf({135, 270}, {200, 40}), blue, panel},
        {"button label", BoxOf({135, 130}, {100, 40}), Color::White(), orange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_GT(Count(img, c.Rect, c.Ink), 40) << "glyphs drawn in the text's colour";
        EXPECT_GT(Count(img, c.Rect, c.Around), 200) << "with the background between them";
    }
    EXPECT_EQ(CountOtherInRing(img, cases[0].Rect.Grown(10), cases[0].Rect, panel), 0);
    EXPECT_EQ(CountOtherInRing(img, cases[1].Rect.Grown(10), cases[1].Rect, panel), 0);
    EXPECT_EQ(Count(img, BoxOf({135, 130}, {160, 56}).Grown(12), Color::White()),
              Count(img, cases[2].Rect, Color::White()))
        << "the button label's white stays within its middle";

    EXPECT_GE(Ui().GetStats().CanvasQuads, 7);
    EXPECT_EQ(Ui().GetTextTextureCount(), 1u) << "the texts share one atlas page";
}

TEST_F(UiDraw, TextOutlineIsDrawnUnderTheTextAroundIt) {
    const Color ink{1, 1, 1, 1}, outline{0.9f, 0.2f, 0.6f, 1};
    GameObject& canvas = AddCanvas();
    Text& t = AddText(canvas, "Label", {135, 240}, {240, 80}, "x5 连击", 40, ink);
    const Box rect = BoxOf({135, 240}, {240, 80});
    const PixelImage plain = Frame();
    EXPECT_EQ(Count(plain, rect, outline, 20), 0);
    const int inkPlain = Count(plain, rect, ink);

    t.Outline = 3;
    t.OutlineColor = outline;
    const PixelImage outlined = Frame();
    EXPECT_GT(Count(outlined, rect, outline, 20), inkPlain / 2) << "a stroke around the glyphs";
    EXPECT_NEAR(Count(outlined, rect, ink), inkPlain, inkPlain / 10)
        << "the text itself stays on top, in place";
}

TEST_F(UiDraw, TextGrowsWithItsElementsScale) {
    GameObject& canvas = AddCanvas();
    GameObject& holder = Element(canvas, "Holder", {135, 240}, {100, 100});
    AddText(holder, "Gold", {50, 50}, {100, 40}, "+50 金币", 20, Color::White());
    auto inkWidth = [](const PixelImage& img) {
        int lo = img.GetWidth(), hi = -1;
        for (int y = 0; y < img.GetHeight(); ++y)
            for (int x = 0; x < img.GetWidth(); ++x)
                if (img.At(x, y).r > 128) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
        return hi - lo + 1;
    };
    const int plain = inkWidth(Frame());
    holder.GetTransform().SetLocalScale({2, 2, 1});
    const int doubled = inkWidth(Frame());
    EXPECT_GT(plain, 40);
    EXPECT_NEAR(doubled, 2 * plain, 4);
}

TEST_F(UiDraw, CanvasGroupAlphaHalvesThePanelsContrast) {
    GameObject& canvas = AddCanvas();
    GameObject& group = Element(canvas, "Group", {135, 240}, {270, 480});
    auto& cg = group.AddComponent<CanvasGroup>();
    AddImage(group, "Panel", {135, 240}, {200, 200}, Color::White());
    // Letters whose ink overlaps (as a kerned "AX" does) blend twice where they meet, so the
    // text's brightest pixel halves only where glyphs stand apart.
    AddText(group, "Text", {135, 100}, {200, 60}, "等级 MIN", 36, Color::White());
    const Box textBox = BoxOf({135, 100}, {200, 60});
    auto contrast = [&](const PixelImage& img) {
        return img.At(135, 240).ToColor().r - kBackground.r;
    };
    auto brightestText = [&](const PixelImage& img) {
        int best = 0;
        for (int y = textBox.Y0; y < textBox.Y1; ++y)
            for (int x = textBox.X0; x < textBox.X1; ++x)
                best = std::max(best, int(img.At(x, y).g));
        return (best / 255.0f) - kBackground.g;
    };
    const PixelImage full = Frame();
    cg.SetAlpha(0.5f);
    const PixelImage half = Frame();
    EXPECT_NEAR(contrast(half), contrast(full) / 2, 0.01f);
    EXPECT_NEAR(brightestText(half), brightestText(full) / 2, 0.01f);
    cg.SetAlpha(0);
    EXPECT_TRUE(Near(Frame().At(135, 240), kBackground));
}

TEST_F(UiDraw, RadialFillMatchesItsMaskAndLeavesTheRestEmpty) {
    const Color ink{1, 0.8f, 0, 1};
    GameObject& canvas = AddCanvas();
    Image& dial = AddImage(canvas, "Dial", {135, 240}, {200, 200}, ink);
    dial.SetType(ImageType::Filled);
    dial.SetFillMethod(FillMethod::Radial360);
    struct Case {
        int Origin;  // 0 bottom, 1 right, 2 top, 3 left
        bool Clockwise;
        float Amount;
        Vector2 Empty;  // a direction from the centre that must stay empty
        Vector2 Filled;
    };
    const Case cases[] = {
        {2, false, 0.5f, {1, 0}, {-1, 0}},              // top, anticlockwise: the left half
        {2, true, 0.5f, {-1, 0}, {1, 0}},               // top, clockwise: the right half
        {0, true, 0.75f, {0.7f, -0.7f}, {0.7f, 0.7f}},  // all but the lower right
        {1, false, 0.2f, {0, 1}, {0.9f, 0.3f}},         // a thin wedge above the right
        {3, true, 0.95f, {-0.9f, -0.2f}, {-0.9f, 0.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "origin " << c.Origin << " amount " << c.Amount);
        dial.SetFillOrigin(c.Origin);
        dial.SetFillClockwise(c.Clockwise);
        dial.SetFillAmount(c.Amount);
        const PixelImage img = Frame();
        const Vector2 centre{135, 240};
        EXPECT_TRUE(Near(img.At(centre + glm::normalize(c.Empty) * 60.0f), kBackground));
        EXPECT_TRUE(Near(img.At(centre + glm::normalize(c.Filled) * 60.0f), ink));
        // Every point of a ring agrees with the draw list's mask, away from the cut edges.
        UiFill mask;
        mask.Enabled = true;
        mask.Method = FillMethod::Radial360;
        mask.Origin = c.Origin;
        mask.Clockwise = c.Clockwise;
        mask.Amount = c.Amount;
        int checked = 0;
        for (int deg = 0; deg < 360; deg += 5) {
            auto frac = [](float a) {
                return Vector2{0.5f, 0.5f} + 0.35f * Vector2{std::cos(a), std::sin(a)};
            };
            const float a = deg * Math::Deg2Rad;
            const bool in = mask.Covers(frac(a));
            if (mask.Covers(frac(a - 0.06f)) != in || mask.Covers(frac(a + 0.06f)) != in) continue;
            const Vector2 p = centre + (frac(a) - Vector2{0.5f, 0.5f}) * 200.0f;
            EXPECT_TRUE(Near(img.At(p), in ? ink : kBackground)) << deg << " degrees";
            ++checked;
        }
        EXPECT_GT(checked, 50);
    }
}

TEST_F(UiDraw, TextMeshShowsAtItsProjectedPointInFrontOfWhatIsBehindIt) {
    Camera& cam = *scene->FindObjectOfType<Camera>();
    const Color red{1, 0.1f, 0.1f, 1};
    GameObject& go = scene->CreateGameObject("Label");
    go.GetTransform().SetPosition({1, 0.5f, 8});
    auto& label = go.AddComponent<TextMesh>();
    label.SetText("x8");
    label.SetColor(red);
    label.Size = 1;
    // A wall behind the label, one in front of it to come later.
    AddShape(Primitives::Quad(), Unlit({0.2f, 0.3f, 0.8f, 1}), {0, 0, 12})
        .GetTransform()
        .SetLocalScale({20, 20, 1});
    const Vector3 s = cam.WorldToScreenPoint({1, 0.5f, 8});
    const Box near{int(s.x) - 30, int(s.y) - 25, int(s.x) + 30, int(s.y) + 25};
    const Vector3 m = cam.WorldToScreenPoint({-1, 0.5f, 8});
    const Box mirror{int(m.x) - 30, int(m.y) - 25, int(m.x) + 30, int(m.y) + 25};

    PixelImage img = Frame();
    const int ink = Count(img, near, red, 8);
    EXPECT_GT(ink, 30) << "around (" << s.x << ", " << s.y << ")";
    EXPECT_EQ(Count(img, mirror, red, 60), 0);
    EXPECT_GE(Ui().GetStats().LabelQuads, 1);

    // Turned edge-on, an oriented label vanishes; a billboard keeps facing the camera.
    go.GetTransform().SetEulerAngles({0, 90, 0});
    EXPECT_LT(Count(Frame(), near, red, 8), ink / 5);
    label.Billboard = true;
    EXPECT_NEAR(Count(Frame(), near, red, 8), ink, ink / 5);

    // The depth test hides it behind a nearer object.
    AddShape(Primitives::Quad(), Unlit({0.2f, 0.8f, 0.3f, 1}), {0, 0, 6})
        .GetTransform()
        .SetLocalScale({20, 20, 1});
    EXPECT_EQ(Count(Frame(), near, red, 60), 0);
}

TEST_F(UiDraw, TextMeshOutlineRingsTheGlyphsInItsColourAndKeepsThemWhole) {
    const Color white = Color::White(), black = Color::Black();
    GameObject& go = scene->CreateGameObject("Number");
    go.GetTransform().SetPosition({0, 0.5f, 8});
    auto& label = go.AddComponent<TextMesh>();
    label.SetText("18");
    label.SetColor(white);
    label.Size = 1.5f;
    label.RasterSize = 96;
    AddShape(Primitives::Quad(), Unlit({0.75f, 0.3f, 0.2f, 1}), {0, 0, 12})
        .GetTransform()
        .SetLocalScale({20, 20, 1});
    Camera& cam = *scene->FindObjectOfType<Camera>();
    const Vector3 s = cam.WorldToScreenPoint({0, 0.5f, 8});
    const Box around{int(s.x) - 70, int(s.y) - 50, int(s.x) + 70, int(s.y) + 50};
    // The outermost ink of a colour: how far from the label's middle it reaches sideways.
    auto reach = [&](const PixelImage& img, const Color& c) {
        int far = 0;
        for (int y = around.Y0; y < around.Y1; ++y)
            for (int x = around.X0; x < around.X1; ++x)
                if (Close(img.At(x, y), c, 40)) far = std::max(far, std::abs(x - int(s.x)));
        return far;
    };

    const PixelImage plain = Frame();
    const int ink = Count(plain, around, white, 40);
    ASSERT_GT(ink, 100);
    EXPECT_EQ(Count(plain, around, black, 40), 0);

    label.Outline = 0.08f;
    label.OutlineColor = black;
    const PixelImage outlined = Frame();
    const int ring = Count(outlined, around, black, 40);
    EXPECT_GT(ring, ink / 4) << "a dark ring around the glyphs";
    EXPECT_GT(Count(outlined, around, white, 40), ink * 3 / 4) << "the glyphs stay on top";
    EXPECT_GT(reach(outlined, black), reach(outlined, white)) << "the ring lies outside";
    EXPECT_LE(reach(outlined, black), reach(plain, white) + 12) << "about the outline's width";

    // A transparent outline colour draws nothing.
    label.OutlineColor = Color::Clear();
    EXPECT_EQ(Count(Frame(), around, black, 40), 0);
}

TEST_F(UiDraw, OverlayLabelIsDrawnOverEveryCanvas) {
    const Color red{1, 0, 0, 1};
    GameObject& top = AddCanvas(100);
    AddImage(top, "Cover", {135, 240}, {270, 480}, Color::White());
    auto& drawer = scene->CreateGameObject("Meter").AddComponent<LabelDrawer>();
    drawer.Text = "16.7 ms (60 fps)";
    drawer.Rect = {0, 0, 270, 40};  // the top strip, measured from the top
    const Box strip{0, 440, 270, 480};

    PixelImage img = Frame();
    EXPECT_GT(Count(img, strip, red), 40);
    EXPECT_EQ(Count(img, {0, 0, 270, 440}, Color::White()), 270 * 440)
        << "the label stays in its strip; the canvas covers the rest";
    EXPECT_GE(Ui().GetStats().OverlayQuads, 1);

    drawer.SetEnabled(false);
    EXPECT_EQ(Count(Frame(), strip, red, 60), 0);
}

TEST_F(UiDraw, ChangedTextsDrawFromTheAtlasWithoutUploads) {
    GlyphAtlas& atlas = GlyphAtlas::Get();
    GameObject& canvas = AddCanvas();
    Text& counter = AddText(canvas, "Counter", {135, 400}, {200, 40}, "x1", 24, Color::White());
    Text& hidden = AddText(canvas, "Later", {135, 300}, {200, 40}, "第二 two", 24, Color::White());
    hidden.GetGameObject().SetActive(false);
    // The first frame draws what it shows; the second warms every text of the scene.
    Frame();
    Frame();
    const std::uint64_t rasterized = atlas.GetRasterizeCount();
    const std::uint64_t uploads = Ui().GetTextUploadCount();
    ASSERT_GT(uploads, 0u);

    // A rolling counter and a text shown later were warmed.
    for (const char* shown : {"x27", "x1024", "-5%"}) {
        counter.SetText(shown);
        const PixelImage img = Frame();
        EXPECT_GT(Count(img, BoxOf({135, 400}, {200, 40}), Color::White()), 30) << shown;
    }
    hidden.GetGameObject().SetActive(true);
    EXPECT_GT(Count(Frame(), BoxOf({135, 300}, {200, 40}), Color::White()), 60);
    EXPECT_EQ(atlas.GetRasterizeCount(), rasterized);
    EXPECT_EQ(Ui().GetTextUploadCount(), uploads);

    // A glyph never seen is rasterised into the page, which is uploaded again once.
    counter.SetText("龙");
    EXPECT_GT(Count(Frame(), BoxOf({135, 400}, {200, 40}), Color::White()), 30);
    EXPECT_GT(atlas.GetRasterizeCount(), rasterized);
    EXPECT_EQ(Ui().GetTextUploadCount(), uploads + 1);

    // An atlas that starts over is drawn from its new pages.
    atlas.Clear();
    EXPECT_GT(Count(Frame(), BoxOf({135, 300}, {200, 40}), Color::White()), 60);
}

TEST_F(UiDraw, RawImageShowsWhatItsCameraSeesUprightAndInItsPlace) {
    constexpr Color kGreen{0, 1, 0, 1};
    // A second camera draws a red box over the top half of a blue backdrop into a target
    // that only it sees (layer 5); the main camera leaves the layer out.
    scene->FindObjectOfType<Camera>()->CullingMask.Remove(5);
    auto target = Texture::CreateRenderTarget(64, 64);
    Camera& side = AddCamera({0, 100, 0});
    side.TargetTexture = target;
    side.BackgroundColor = {0, 0, 1, 1};
    side.CullingMask = LayerMask::Of(5);
    AddShape(Primitives::Box({20, 4, 1}), Unlit({1, 0, 0, 1}), {0, 102, 3}, 5);

    GameObject& canvas = AddCanvas();
    auto& picture = Element(canvas, "Picture", {135, 240}, {120, 120}).AddComponent<RawImage>();
    picture.SetTexture(target);
    AddImage(canvas, "Over", {100, 200}, {20, 20}, kGreen);  // drawn after: on top

    PixelImage img = Frame();
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    EXPECT_GT(Count(img, {80, 250, 190, 295}, red, 12), 110 * 40) << "red in the upper half";
    EXPECT_GT(Count(img, {80, 185, 190, 230}, blue, 12), 110 * 35) << "blue in the lower half";
    EXPECT_GT(Count(img, {92, 192, 108, 208}, kGreen, 12), 230) << "order kept";
    EXPECT_EQ(Count(img, {0, 0, 60, 480}, red, 40) + Count(img, {0, 0, 60, 480}, blue, 40), 0)
        << "nothing outside the picture";

    // Tinted by its colour; gone when disabled or without a texture.
    picture.SetColor({1, 1, 1, 0.5f});
    img = Frame();
    EXPECT_TRUE(Near(img.At(135, 200),
                     Color((kBackground.r) / 2, kBackground.g / 2, (kBackground.b + 1) / 2, 1), 8));
    picture.SetEnabled(false);
    EXPECT_TRUE(Near(Frame().At(135, 200), kBackground));
    picture.SetEnabled(true);
    picture.SetTexture(nullptr);
    EXPECT_TRUE(Near(Frame().At(135, 200), kBackground));
}
