// Costs of the UI and tween machinery per frame: advancing many tweens, laying out and
// drawing a panel-sized canvas, finding the element under the pointer, and text from the
// rasteriser's cache versus rasterised anew.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/text/GlyphAtlas.h"
#include "engine/render/text/TextRasterizer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace Engine;

namespace {

// A canvas of `panels` panels, each with a background, a title, a button with a label and
// an icon: about the element count of the game's screens.
GameObject& BuildCanvas(Scene& scene, int panels) {
    GameObject& root = scene.CreateGameObject("Canvas");
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>();
    for (int p = 0; p < panels; ++p) {
        GameObject& panel = scene.CreateGameObject("Panel", &root.GetTransform());
        panel.AddComponent<Image>();
        panel.AddComponent<CanvasGroup>();
        auto& rect = *panel.GetComponent<RectTransform>();
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({-40.0f * p, -40.0f * p});
        GameObject& title = scene.CreateGameObject("Title", &panel.GetTransform());
        title.AddComponent<Text>().SetText("LEVEL " + std::to_string(p));
        GameObject& button = scene.CreateGameObject("Button", &panel.GetTransform());
        button.AddComponent<Image>();
        button.AddComponent<Button>();
        GameObject& label = scene.CreateGameObject("Label", &button.GetTransform());
        label.AddComponent<Text>().SetText("OK");
        GameObject& icon = scene.CreateGameObject("Icon", &button.GetTransform());
        icon.AddComponent<Image>().SetSprite(Sprite::MakeShape(SpriteShape::Circle, {64, 64}));
    }
    return root;
}

void BM_TweenFrame(benchmark::State& state) {
    Scene scene;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject& go = scene.CreateGameObject("t");
        Tweens::LocalMove(go.GetTransform(), {1, 2, 3}, 1).SetLoops(-1, LoopType::Yoyo);
    }
    for (auto _ : state)
        scene.Tick(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TweenFrame)->Arg(100)->Arg(1000);

void BM_BuildDrawList(benchmark::State& state) {
    Input::SetScreenSize({1080, 1920});
    Scene scene;
    BuildCanvas(scene, static_cast<int>(state.range(0)));
    UiDrawList list;
    auto& ui = UiSystem::Of(scene);
    for (auto _ : state) {
        ui.BuildDrawList(list);
        benchmark::DoNotOptimize(list.Quads.data());
    }
    state.counters["quads"] = static_cast<double>(list.Quads.size());
}
BENCHMARK(BM_BuildDrawList)->Arg(10)->Arg(40);

void BM_Raycast(benchmark::State& state) {
    Input::SetScreenSize({1080, 1920});
    Scene scene;
    BuildCanvas(scene, static_cast<int>(state.range(0)));
    auto& ui = UiSystem::Of(scene);
    for (auto _ : state)
        benchmark::DoNotOptimize(ui.Raycast({540, 960}));
}
BENCHMARK(BM_Raycast)->Arg(10)->Arg(40);

void BM_TextCached(benchmark::State& state) {
    TextRasterizer& text = TextRasterizer::Get();
    text.Render("x12\nCOMBO!", 64);
    for (auto _ : state)
        benchmark::DoNotOptimize(text.Render("x12\nCOMBO!", 64));
}
BENCHMARK(BM_TextCached);

void BM_TextRasterise(benchmark::State& state) {
    TextRasterizer& text = TextRasterizer::Get();
    int i = 0;
    for (auto _ : state) {
        // A rolling counter shows a new number almost every frame.
        std::string shown = "x";
        shown += std::to_string(i++);
        shown += "\nCOMBO!";
        benchmark::DoNotOptimize(text.Render(shown, 64));
    }
}
BENCHMARK(BM_TextRasterise);

// What the UI draws with: texts laid out from the glyph atlas.
void BM_TextLayoutCached(benchmark::State& state) {
    GlyphAtlas& atlas = GlyphAtlas::Get();
    atlas.Layout("x12\nCOMBO!", 64);
    for (auto _ : state)
        benchmark::DoNotOptimize(atlas.Layout("x12\nCOMBO!", 64));
}
BENCHMARK(BM_TextLayoutCached);

void BM_TextLayoutNew(benchmark::State& state) {
    GlyphAtlas& atlas = GlyphAtlas::Get();
    atlas.Warm("COMBO!", 64, 0, "x0123456789");
    std::string shown;
    shown.reserve(32);
    int i = 0;
    for (auto _ : state) {
        // The rolling counter again: a new text, its glyphs known.
        shown = "x";
        for (int v = ++i; v > 0; v /= 10)
            shown.insert(shown.begin() + 1, char('0' + v % 10));
        shown += "\nCOMBO!";
        benchmark::DoNotOptimize(atlas.Layout(shown, 64));
    }
}
BENCHMARK(BM_TextLayoutNew);

}  // namespace

BENCHMARK_MAIN();
