// Analytics calls as the game makes them on the main thread, written as JSON lines to a real
// file (flushed per line, rotated at 4 MiB): a level event (a mission call and a LevelInfo
// event), a video event and a single custom event. The target is a median under 20 µs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/AnalyticsService.h"
#include "src/services/AnalyticsManager.h"
#include "src/services/AnalyticsScenes.h"

namespace {

using namespace Brawnlane;

struct JsonlFile {
    JsonlFile() {
        Engine::Log::SetConsole(false);
        dir = std::filesystem::temp_directory_path() /
              ("brawnlane-bench-" + std::to_string(std::random_device{}()));
        Engine::AnalyticsService::Set(
            std::make_unique<Engine::JsonlAnalyticsService>(dir / "analytics.jsonl"));
    }
    ~JsonlFile() {
        Engine::AnalyticsService::Set(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    Engine::Scene scene;
};

void LevelEvent(benchmark::State& state) {
    JsonlFile file;
    for (auto _ : state)
        AnalyticsManager::StatLevelEvent(AnalyticsManager::EnumAnalyticsLevelState::FAILED, "5_3",
                                         "6");
}
BENCHMARK(LevelEvent)->Repetitions(9)->ReportAggregatesOnly(true);

void VideoEvent(benchmark::State& state) {
    JsonlFile file;
    for (auto _ : state)
        AnalyticsManager::VideoEvent("复活start");
}
BENCHMARK(VideoEvent)->Repetitions(9)->ReportAggregatesOnly(true);

void CustomEvent(benchmark::State& state) {
    JsonlFile file;
    for (auto _ : state)
        AnalyticsScenes::event_custom("视频", "展示", "1");
}
BENCHMARK(CustomEvent)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
