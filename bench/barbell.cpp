// Cost of a fully loaded runner on the real game scene, headless: the carry limit of the top
// upgrade (119) with a full bar, 40 knocked-off discs tumbling on the track, while it runs and is
// steered. One whole headless frame is measured: the runner's update, its physics-step work, the
// physics step with every dropped disc, and the rest of the frame besides.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "src/player/BarbellController.h"
#include "src/player/DiscItem.h"
#include "tests/support/GameHarness.h"

namespace {

using namespace Brawnlane;
using TestSupport::GameHarness;

void BM_LoadedRunnerFrame(benchmark::State& state) {
    Engine::Log::SetConsole(false);
    GameHarness game{{}, GameHarness::DebugOptions()};
    Engine::Input::SetScreenSize({1080, 1920});
    game.RunUntilLevelReady();
    game.Record().MuscleLimitLevel = 30;
    PlayerController& runner = *game.Game().PlayerCtrl;
    runner.InitPlayerLevel();
    EventUtil::SendMessage(EventEnum::GameStart);
    game.RunFrames(30);
    BarbellController& bar = *runner.BarbellCtrl;
    runner.UpdateDiscNum(runner.GetInitLimitValue());
    // Forty discs knocked off, kept on the track for the whole run.
    for (int i = 0; i < 40; ++i) {
        auto& end = i % 2 ? bar.GetLeftBar() : bar.GetRightBar();
        DiscItem* disc = end.back().Get();
        bar.RemoveDiscItem(disc);
        disc->RemoveFromPlayer(1e9f);
    }
    runner.UpdateDiscNum(runner.GetInitLimitValue());
    int frame = 0;
    for (auto _ : state) {
        Engine::Input::Drag({(frame++ / 30) % 2 ? -3.0f : 3.0f, 0});
        if (runner.GetTransform().GetPosition().z > 15)
            runner.GetTransform().SetPosition({0, 0, 2});
        game.RunFrames(1);
    }
    state.counters["discs_on_bar"] = bar.GetDiscNum();
}

}  // namespace

BENCHMARK(BM_LoadedRunnerFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
