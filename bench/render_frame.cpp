// Frame cost of the sandbox and of the game's first level (track, runner and the scenery
// beside the track, the run started) at 540x960 under the offscreen driver, against a bare
// clear-and-swap frame measured in the same run. One repetition is one frame (poll, scene
// tick with rendering, swap, and a wait for the GPU); the first frames are skipped, since they
// compile shaders and upload meshes. Read the median, p95 and p99 aggregates.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/support/BenchWindow.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/EngineTypeRegistration.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/RenderSystem.h"
#include "sandbox/Sandbox.h"
#include "src/GameBoot.h"
#include "src/core/EventUtil.h"
#include "src/game/GameManager.h"
#include "src/game/LaunchOptions.h"

using namespace Engine;
using BenchSupport::AsFrames;
using BenchSupport::BenchWindow;

namespace {

void BM_ClearAndSwapFrame(benchmark::State& state) {
    BenchWindow& w = BenchWindow::Get();
    w.UseScene(0, [](Scene&) {});
    for (auto _ : state)
        w.Frame();
}

void BM_SandboxFrame(benchmark::State& state) {
    BenchWindow& w = BenchWindow::Get();
    w.UseScene(1, [](Scene& scene) {
        std::string error;
        if (!Sandbox::BuildSandbox(scene, error)) {
            Log::Error("{}", error);
            std::exit(1);
        }
    });
    for (auto _ : state)
        w.Frame();
    const RenderStats& stats = w.GetScene().GetSystem<RenderSystem>()->GetStats();
    state.counters["draw_calls"] = stats.DrawCalls;
    state.counters["triangles"] = stats.Triangles;
    state.counters["culled"] = stats.MeshesCulled;
}

void BM_GameFrame(benchmark::State& state) {
    BenchWindow& w = BenchWindow::Get();
    w.UseScene(2, [](Scene& scene) {
        Brawnlane::LaunchOptions options;
        options.AssetsDir = BRAWNLANE_SOURCE_DIR "/assets";
        options.Seed = 1;
        std::string error;
        auto store = PreferenceStore::Open(":memory:", error);
        if (!Brawnlane::PrepareGame(options, error) || !store) {
            Log::Error("{}", error);
            std::exit(1);
        }
        PlayerPrefs::SetStore(std::move(store));
        if (!Brawnlane::BuildGameScene(scene, error)) {
            Log::Error("{}", error);
            std::exit(1);
        }
        // Past the loading wait in large steps, then the run starts as the game starts it.
        scene.RunFrames(20, 0.3);
        Brawnlane::EventUtil::SendMessage(Brawnlane::EventEnum::GameStart);
    });
    for (auto _ : state)
        w.Frame();
    const RenderStats& stats = w.GetScene().GetSystem<RenderSystem>()->GetStats();
    state.counters["draw_calls"] = stats.DrawCalls;
    state.counters["triangles"] = stats.Triangles;
    state.counters["culled"] = stats.MeshesCulled;
}

}  // namespace

BENCHMARK(BM_ClearAndSwapFrame)->Apply([](benchmark::internal::Benchmark* b) { AsFrames(b, 300); });
BENCHMARK(BM_SandboxFrame)->Apply([](benchmark::internal::Benchmark* b) { AsFrames(b, 300); });
BENCHMARK(BM_GameFrame)->Apply([](benchmark::internal::Benchmark* b) { AsFrames(b, 300); });

int main(int argc, char** argv) {
    AssetDatabase::SetRoot(std::filesystem::path(BRAWNLANE_SOURCE_DIR) / "assets");
    return BenchSupport::RunFrameBenchmarks(argc, argv);
}
