// Cost of drawing the UI canvas. BM_CanvasGeometry turns a frame's draw list into vertices on
// the CPU (text from the rasteriser's cache). BM_CanvasFrame is a whole frame at 540x960 under
// the offscreen driver (poll, scene tick with the canvas passes, swap, and a wait for the GPU)
// with a grid of cards, each a rounded panel with a round icon, a text and a half-filled bar;
// 0 cards is the bare frame to compare with. One repetition is one frame; the first frames
// (shader compilation, text rasterisation and upload) are skipped. Read the median and p95.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/support/BenchWindow.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/EngineTypeRegistration.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/UiGeometry.h"
#include "engine/render/UiRenderer.h"
#include "engine/render/text/GlyphAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace Engine;
using BenchSupport::AsFrames;
using BenchSupport::BenchWindow;

namespace {

GameObject& Child(Scene& scene, GameObject& parent, Vector2 centre, Vector2 size) {
    GameObject& go = scene.CreateGameObject("Element", &parent.GetTransform());
    auto& r = go.AddComponent<RectTransform>();
    r.SetAnchors({0, 0}, {0, 0});
    r.SetAnchoredPosition(centre);
    r.SetSizeDelta(size);
    return go;
}

/// A canvas (1080x1920 reference) with `cards` cards in three columns from the top.
void BuildCards(Scene& scene, int cards) {
    GameObject& root = scene.CreateGameObject("Canvas");
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>();
    const auto panel = Sprite::MakeShape(SpriteShape::RoundedRect, {320, 150}, 30);
    const auto icon = Sprite::MakeShape(SpriteShape::Circle, {90, 90});
    for (int i = 0; i < cards; ++i) {
        const Vector2 c{200.0f + 340.0f * float(i % 3), 1820.0f - 170.0f * float(i / 3)};
        GameObject& card = Child(scene, root, c, {320, 150});
        auto& bg = card.AddComponent<Image>();
        bg.SetSprite(panel);
        bg.SetColor({0.96f, 0.94f, 0.9f, 1});
        auto& ic = Child(scene, card, {60, 75}, {90, 90}).AddComponent<Image>();
        ic.SetSprite(icon);
        ic.SetColor({1, 0.6f, 0.1f, 1});
        auto& label = Child(scene, card, {200, 100}, {200, 50}).AddComponent<Text>();
        label.SetText("等级 " + std::to_string(i + 1));
        label.FontSize = 40;
        label.SetColor({0.2f, 0.2f, 0.3f, 1});
        auto& bar = Child(scene, card, {200, 40}, {200, 24}).AddComponent<Image>();
        bar.SetType(ImageType::Filled);
        bar.SetFillAmount(0.5f);
        bar.SetColor({0.2f, 0.8f, 0.3f, 1});
    }
}

void BM_CanvasGeometry(benchmark::State& state) {
    Input::SetScreenSize({540, 960});
    Scene scene;
    BuildCards(scene, static_cast<int>(state.range(0)));
    UiDrawList list;
    UiSystem::Of(scene).BuildDrawList(list);
    UiGeometry geometry;
    GlyphAtlas& text = GlyphAtlas::Get();
    geometry.AddDrawList(list, 0, list.Quads.size(), text);
    for (auto _ : state) {
        geometry.Clear();
        geometry.AddDrawList(list, 0, list.Quads.size(), text);
        benchmark::DoNotOptimize(geometry.Vertices.data());
    }
    state.counters["quads"] = static_cast<double>(geometry.GetQuadCount());
    state.counters["batches"] = static_cast<double>(geometry.Batches.size());
}
BENCHMARK(BM_CanvasGeometry)->Arg(12)->Arg(48);

void BM_CanvasFrame(benchmark::State& state) {
    BenchWindow& w = BenchWindow::Get();
    const int cards = static_cast<int>(state.range(0));
    w.UseScene(cards, [cards](Scene& scene) {
        scene.CreateGameObject("Camera").AddComponent<Camera>();
        BuildCards(scene, cards);
    });
    for (auto _ : state)
        w.Frame();
    const UiRenderStats& s = w.GetScene().GetSystem<UiRenderer>()->GetStats();
    state.counters["quads"] = s.CanvasQuads;
    state.counters["draw_calls"] = s.CanvasDrawCalls;
}
BENCHMARK(BM_CanvasFrame)->Arg(0)->Arg(12)->Arg(48)->Apply([](benchmark::internal::Benchmark* b) {
    AsFrames(b, 200);
});

}  // namespace

int main(int argc, char** argv) {
    return BenchSupport::RunFrameBenchmarks(argc, argv);
}
