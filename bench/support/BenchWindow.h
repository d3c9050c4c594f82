// The window the frame benchmarks draw into: one offscreen 540x960 window for the whole run,
// a fresh scene per configuration, and one frame as poll, tick with rendering, swap and a wait
// for the GPU. Also the p95 statistic the frame benchmarks report.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/AppBackend.h"
#include "engine/platform/EngineTypeRegistration.h"
#include "engine/render/RenderSystem.h"

namespace BenchSupport {

class BenchWindow {
public:
    static constexpr int kWarmUpFrames = 30;

    static BenchWindow& Get() {
        static BenchWindow w = [] {
            BenchWindow win;
            std::string error;
            win._backend = Engine::CreateWindowBackend(error);
            Engine::AppOptions options;
            options.WindowWidth = 540;
            options.WindowHeight = 960;
            if (!win._backend || !win._backend->Init({}, options, error)) {
                Engine::Log::Error("no window for the benchmark: {}", error);
                std::exit(1);
            }
            return win;
        }();
        return w;
    }

    /// Makes the scene of configuration `key`: kept when it is the current one (every
    /// repetition of a benchmark asks again), else a new scene that `build` fills, followed by
    /// the warm-up frames (shader compilation and uploads are not what the benchmarks time).
    void UseScene(int key, const std::function<void(Engine::Scene&)>& build) {
        if (_scene && _key == key) return;
        _key = key;
        _scene.reset();
        _scene = std::make_unique<Engine::Scene>();
        _scene->GetOrAddSystem<Engine::InputSystem>();
        _backend->OnSceneCreated(*_scene);
        build(*_scene);
        for (int i = 0; i < kWarmUpFrames; ++i)
            Frame();
    }

    void Frame() {
        _backend->BeginFrame();
        _scene->Tick(_backend->FrameDelta());
        _backend->EndFrame(*_scene, false);
        _scene->GetSystem<Engine::RenderSystem>()->Finish();
    }

    Engine::Scene& GetScene() { return *_scene; }

    /// Ends the scene and the window before static destruction.
    void Shutdown() {
        _scene.reset();
        _backend->Shutdown();
    }

private:
    std::unique_ptr<Engine::AppBackend> _backend;
    std::unique_ptr<Engine::Scene> _scene;
    int _key = 0;
};

/// The value below which a fraction `q` of the repetitions fall (nearest rank).
inline double Percentile(const std::vector<double>& v, double q) {
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s.empty() ? 0
                     : s[std::min(s.size() - 1, static_cast<std::size_t>(q * double(s.size())))];
}
inline double Percentile95(const std::vector<double>& v) {
    return Percentile(v, 0.95);
}
inline double Percentile99(const std::vector<double>& v) {
    return Percentile(v, 0.99);
}

/// One repetition per frame, timed on the wall clock, reported as mean, median, p95 and p99.
inline benchmark::internal::Benchmark* AsFrames(benchmark::internal::Benchmark* b,
                                                int repetitions) {
    return b->Iterations(1)
        ->Repetitions(repetitions)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->ComputeStatistics("p95", Percentile95)
        ->ComputeStatistics("p99", Percentile99)
        ->ReportAggregatesOnly(true);
}

/// The main of a frame benchmark: no display needed (an explicit driver in the environment
/// wins), engine types registered, the window closed before static destruction.
inline int RunFrameBenchmarks(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Engine::Log::SetConsole(false);
    Engine::RegisterEngineTypes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    BenchWindow::Get().Shutdown();
    return 0;
}

}  // namespace BenchSupport
