// UI particle bursts (emission from the pivot, motion under gravity, size and colour over
// life, removal at the end of life, their place in the drawing order, glyph shapes drawn from
// one bitmap size) and best-fit text (the largest size that fits, never below the minimum,
// recomputed only when the text or its rectangle changes).
#include "tests/engine/ui/UiTestScene.h"

#include <string>

#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiParticleBurst.h"

using namespace UiTest;
using nlohmann::json;

namespace {

class ParticleAndFitTest : public UiScene {
protected:
    void TearDown() override {
        Text::SetMeasurer({});
        UiScene::TearDown();
    }
    UiDrawList Draw() {
        UiDrawList list;
        UiSystem::Of(scene).BuildDrawList(list);
        return list;
    }
    template <typename T>
    T& Get(GameObject* root, const char* path) {
        return *root->GetTransform().Find(path)->GetGameObject().GetComponent<T>();
    }
};

}  // namespace

TEST_F(ParticleAndFitTest, ABurstFliesFromThePivotFallsFadesAndEndsInItsDrawingPlace) {
    Input::SetScreenSize({540, 960});  // half the reference: 0.5 px per unit
    GameObject* root = Build(
        CanvasNode("Canvas", {Node("Below", {Centered({0, 0}, {100, 100}), {{"type", "Image"}}}),
                              Node("Sparks", {Centered({100, -200}, {10, 10}),
                                              {{"type", "UiParticleBurst"},
                                               {"Count", 12},
                                               {"Lifetime", {0.5, 0.5}},
                                               {"Speed", {600, 600}},
                                               {"Angle", {90, 90}},
                                               {"Gravity", -1200},
                                               {"StartSize", 40},
                                               {"EndSize", 0},
                                               {"StartColor", "#FFFF00FF"},
                                               {"EndColor", "#FF000000"}}}),
                              Node("Above", {Centered({0, 0}, {100, 100}), {{"type", "Image"}}})}));
    Frame();
    auto& burst = Get<UiParticleBurst>(root, "Sparks");
    EXPECT_EQ(Draw().Quads.size(), 2u) << "nothing before Play";
    burst.Play();
    EXPECT_EQ(burst.GetParticleCount(), 12u);
    UiDrawList list = Draw();
    ASSERT_EQ(list.Quads.size(), 14u);
    EXPECT_EQ(list.Quads[0].SourceId, Get<Image>(root, "Below").GetInstanceId());
    EXPECT_EQ(list.Quads[13].SourceId, Get<Image>(root, "Above").GetInstanceId());
    // At the pivot, 40 units = 20 px across, full start colour.
    const UiQuad& first = list.Quads[1];
    EXPECT_EQ(first.Kind, UiQuadKind::Circle);
    const Vector2 pivot{270 + 50, 480 - 100};
    EXPECT_NEAR((first.Corners[0].x + first.Corners[2].x) / 2, pivot.x, 1e-3f);
    EXPECT_NEAR((first.Corners[0].y + first.Corners[2].y) / 2, pivot.y, 1e-3f);
    EXPECT_NEAR(first.SizePx().x, 20, 1e-3f);
    EXPECT_EQ(first.Tint, Color(1, 1, 0, 1));

    // After 15 frames (0.25 s): straight up, slowed by gravity, half size, half-way colour.
    for (int i = 0; i < 15; ++i)
        Frame();
    list = Draw();
    ASSERT_EQ(list.Quads.size(), 14u);
    const UiQuad& q = list.Quads[1];
    float v = 600, y = 0;  // the same explicit steps the burst takes
    for (int i = 0; i < 15; ++i) {
        v += -1200.0f / 60;
        y += v / 60;
    }
    EXPECT_NEAR((q.Corners[0].x + q.Corners[2].x) / 2, pivot.x, 1e-3f);
    EXPECT_NEAR((q.Corners[0].y + q.Corners[2].y) / 2, pivot.y + y * 0.5f, 0.05f);
    EXPECT_NEAR(q.SizePx().x, 10, 0.1f);
    EXPECT_NEAR(q.Tint.g, 0.5f, 0.01f);
    EXPECT_NEAR(q.Tint.a, 0.5f, 0.01f);

    for (int i = 0; i < 16; ++i)
        Frame();
    EXPECT_FALSE(burst.IsAlive());
    EXPECT_EQ(Draw().Quads.size(), 2u);

    // Hidden mid-flight, it comes back empty.
    burst.Play();
    burst.GetGameObject().SetActive(false);
    burst.GetGameObject().SetActive(true);
    EXPECT_FALSE(burst.IsAlive());
}

TEST_F(ParticleAndFitTest, StarAndGlyphParticlesScaleOneBitmapSize) {
    Input::SetScreenSize({1080, 1920});
    GameObject* root = Build(CanvasNode("Canvas", {Node("Sparks", {Centered({0, 0}, {10, 10}),
                                                                   {{"type", "UiParticleBurst"},
                                                                    {"Count", 5},
                                                                    {"Lifetime", {1, 2}},
                                                                    {"Speed", {100, 500}},
                                                                    {"Shape", "Glyph"},
                                                                    {"Glyph", "◆"},
                                                                    {"StartSize", 60},
                                                                    {"EndSize", 20}}})}));
    Frame();
    auto& burst = Get<UiParticleBurst>(root, "Sparks");
    Random::InitState(7);
    burst.Play();
    for (int i = 0; i < 30; ++i)
        Frame();
    const UiDrawList list = Draw();
    ASSERT_EQ(list.Quads.size(), 5u);
    for (const UiQuad& q : list.Quads) {
        ASSERT_EQ(q.Kind, UiQuadKind::Text);
        const UiTextRun& run = list.Texts[q.TextIndex];
        EXPECT_EQ(run.Text, "◆");
        EXPECT_EQ(run.PixelSize, 60) << "one bitmap for every size";
        EXPECT_LT(run.Scale.x, 1);
        EXPECT_NEAR(run.Scale.x * 60, q.SizePx().x, 1e-3f);
    }
    burst.Shape = UiParticleShape::Star;
    EXPECT_EQ(Draw().Texts[0].Text, "★");
}

TEST_F(ParticleAndFitTest, BestFitShrinksToTheLargestSizeThatFitsAndNoFurtherThanTheMinimum) {
    Input::SetScreenSize({540, 960});  // 0.5 px per unit
    int measures = 0;
    // Monospaced stand-in: 0.6 of the size per character, 1.2 of it per line.
    Text::SetMeasurer([&](std::string_view text, int px, int outline, TextAlign) {
        ++measures;
        return Vector2(0.6f * px * float(text.size()) + 2 * outline, 1.2f * px + 2 * outline);
    });
    GameObject* root = Build(CanvasNode("Canvas", {Node("Label", {Centered({0, 0}, {400, 200}),
                                                                  {{"type", "Text"},
                                                                   {"Text", "ABCDEFGHIJ"},
                                                                   {"FontSize", 80},
                                                                   {"BestFit", true},
                                                                   {"MinFontSize", 30}}})}));
    Frame();
    Text& label = Get<Text>(root, "Label");
    struct Case {
        const char* Text;
        int Px;  // drawn size in pixels; the rectangle is 200 x 100 px
    };
    const Case cases[] = {
        {"ABC", 40},                         // fits at its size (80 units = 40 px)
        {"ABCDEFGHIJ", 33},                  // 0.6 * 33 * 10 = 198 <= 200; 34 would be 204
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 15},  // would need 12 px: held at the minimum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        label.SetText(c.Text);
        EXPECT_EQ(label.GetDrawPixelSize(0.5f), c.Px);
        const UiDrawList list = Draw();
        ASSERT_EQ(list.Texts.size(), 1u);
        EXPECT_EQ(list.Texts[0].PixelSize, c.Px);
    }
    const int before = measures;
    Draw();
    Draw();
    EXPECT_EQ(measures, before) << "the same text in the same rectangle is not measured again";
    label.GetRectTransform().SetSize({800, 200});
    EXPECT_EQ(label.GetDrawPixelSize(0.5f), 25) << "a wider rectangle fits a larger size";
    label.SetText("ABCDEFGHIJ");
    EXPECT_EQ(label.GetDrawPixelSize(0.5f), 40);

    // Off, or without a measurer, the text keeps its size.
    label.BestFit = false;
    label.GetRectTransform().SetSize({10, 10});
    EXPECT_EQ(label.GetDrawPixelSize(0.5f), 40);
    label.BestFit = true;
    Text::SetMeasurer({});
    EXPECT_EQ(label.GetDrawPixelSize(0.5f), 40);
}
