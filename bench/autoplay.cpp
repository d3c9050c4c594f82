// Speed of the autoplay: the careful bot plays every shipped level once, headless, on the real
// game scene. The rate counter game_s is game seconds played per second of real time, i.e.
// how many times faster than real time the autoplay runs.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "src/tools/Autoplay.h"
#include "tests/support/GameHarness.h"

namespace {

using namespace Brawnlane;

void BM_AutoplayEveryLevel(benchmark::State& state) {
    Engine::Log::SetConsole(false);
    TestSupport::GameHarness game({}, TestSupport::GameHarness::DebugOptions());
    const int count = int(game.Data().GameDataCfg->LevelObjs.size());
    Autoplay autoplay(game.GetScene(), BotKind::Careful, 1);
    double gameSeconds = 0;
    for (auto _ : state) {
        for (int level = 0; level < count; ++level) {
            game.Data().UpdateLevel(level);
            game.Game().LoadLevelScene();
            gameSeconds += autoplay.PlayAttempt().Seconds;
        }
    }
    state.counters["levels"] = double(count);
    state.counters["game_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutoplayEveryLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
