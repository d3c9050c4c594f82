// Frame cost of the sandbox at 540x960 under the offscreen driver, against a bare
// clear-and-swap frame measured in the same run. One repetition is one frame (poll, scene
// tick with rendering, swap, and a wait for the GPU); the first frames are skipped, since they
// compile shaders and upload meshes. Read the median and p95 aggregates.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/support/BenchWindow.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/EngineTypes.h"
#include "engine/render/RenderSystem.h"
#include "src/sandbox/Sandbox.h"

using namespace Engine;
using BenchSupport::BenchWindow;
using BenchSupport::Percentile95;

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
        if (!Brawnlane::BuildSandbox(scene, error)) {
            Log::Error("{}", error);
            std::exit(1);
        }
    });
    for (auto _ : state)
        w.Frame();
    state.counters["draw_calls"] = w.GetScene().GetSystem<RenderSystem>()->GetStats().DrawCalls;
}

}  // namespace

BENCHMARK(BM_ClearAndSwapFrame)
    ->Iterations(1)
    ->Repetitions(300)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("p95", Percentile95)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SandboxFrame)
    ->Iterations(1)
    ->Repetitions(300)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("p95", Percentile95)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    // No display needed; an explicit driver in the environment wins.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Log::SetConsole(false);
    AssetDatabase::SetRoot(std::filesystem::path(BRAWNLANE_SOURCE_DIR) / "assets");
    RegisterEngineTypes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    BenchWindow::Get().Shutdown();
    return 0;
}
