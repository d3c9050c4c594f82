// Frame cost of the sandbox at 540x960 under the offscreen driver, against a bare
// clear-and-swap frame measured in the same run. One repetition is one frame (poll, scene
// tick with rendering, swap, and a wait for the GPU); the first frames are skipped, since they
// compile shaders and upload meshes. Read the median and p95 aggregates.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/AppBackend.h"
#include "engine/platform/EngineTypes.h"
#include "engine/render/RenderSystem.h"
#include "src/sandbox/Sandbox.h"

using namespace Engine;

namespace {

constexpr int kWarmUpFrames = 30;

struct Window {
    std::unique_ptr<AppBackend> Backend;
    std::unique_ptr<Scene> Current;
    bool Sandbox = false;

    static Window& Get() {
        static Window w = [] {
            Window win;
            std::string error;
            win.Backend = CreateWindowBackend(error);
            AppOptions options;
            options.WindowWidth = 540;
            options.WindowHeight = 960;
            if (!win.Backend || !win.Backend->Init(options, error)) {
                Log::Error("no window for the benchmark: {}", error);
                std::exit(1);
            }
            return win;
        }();
        return w;
    }

    void Use(bool sandbox) {
        if (Current && Sandbox == sandbox) return;
        Current.reset();
        Current = std::make_unique<Scene>();
        Current->GetOrAddSystem<InputSystem>();
        Backend->OnSceneCreated(*Current);
        std::string error;
        if (sandbox && !Brawnlane::BuildSandbox(*Current, error)) {
            Log::Error("{}", error);
            std::exit(1);
        }
        Sandbox = sandbox;
        for (int i = 0; i < kWarmUpFrames; ++i)
            Frame();
    }

    void Frame() {
        Backend->BeginFrame();
        Current->Tick(Backend->FrameDelta());
        Backend->EndFrame(*Current, false);
        Current->GetSystem<RenderSystem>()->Finish();
    }
};

double Percentile95(const std::vector<double>& v) {
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s.empty() ? 0
                     : s[std::min(s.size() - 1, static_cast<std::size_t>(0.95 * double(s.size())))];
}

void BM_ClearAndSwapFrame(benchmark::State& state) {
    Window& w = Window::Get();
    w.Use(false);
    for (auto _ : state)
        w.Frame();
}

void BM_SandboxFrame(benchmark::State& state) {
    Window& w = Window::Get();
    w.Use(true);
    for (auto _ : state)
        w.Frame();
    state.counters["draw_calls"] = w.Current->GetSystem<RenderSystem>()->GetStats().DrawCalls;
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
    Window::Get().Current.reset();
    Window::Get().Backend->Shutdown();
    return 0;
}
