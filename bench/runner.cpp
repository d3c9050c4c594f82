// Cost of the runner's own work per frame on the real game scene, headless, while it runs and
// is steered: its frame update (drag, levelling, the ground probe's ray cast), its physics-step
// movement (called 50 times in 60 frames, as the fixed steps fall) and the barbell follower,
// with the heap allocations they make. A whole headless frame of the game is measured beside
// it for scale.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "src/player/FollowCtrl.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/GameHarness.h"

namespace {

using namespace Brawnlane;
using TestSupport::GameHarness;

/// A game with its runner running, steered back and forth.
struct RunningGame {
    GameHarness Game{{}, GameHarness::DebugOptions()};
    PlayerController* Runner = nullptr;
    FollowCtrl* Follow = nullptr;
    int Frame = 0;

    RunningGame() {
        Engine::Input::SetScreenSize({1080, 1920});
        Game.RunUntilLevelReady();
        EventUtil::SendMessage(EventEnum::GameStart);
        Game.RunFrames(30);
        Runner = Game.Game().PlayerCtrl.Get();
        Follow = Runner->BarbellFollowCtrl.Get();
    }
    /// A weave: half a second right, half a second left.
    void Steer() { Engine::Input::Drag({(Frame++ / 30) % 2 ? -3.0f : 3.0f, 0}); }
    /// Keeps the runner on the first module, so it never runs out of track.
    void Rewind() {
        if (Runner->GetTransform().GetPosition().z > 15)
            Runner->GetTransform().SetPosition({0, 0, 2});
    }
};

void BM_RunnerWork(benchmark::State& state) {
    Engine::Log::SetConsole(false);
    RunningGame g;
    long long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g.Steer();
        g.Rewind();
        g.Game.RunFrames(1);
        const TestSupport::AllocationScope counting;
        const auto before = counting.Count().New;
        state.ResumeTiming();
        // This frame's share of the runner's hooks: five steps in six frames.
        g.Runner->Update();
        if (g.Frame % 6 != 0) g.Runner->FixedUpdate();
        g.Follow->LateUpdate();
        state.PauseTiming();
        allocations += counting.Count().New - before;
        state.ResumeTiming();
    }
    state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
}

void BM_GameFrameWhileRunning(benchmark::State& state) {
    Engine::Log::SetConsole(false);
    RunningGame g;
    const TestSupport::AllocationScope counting;
    const auto before = counting.Count().New;
    for (auto _ : state) {
        g.Steer();
        g.Rewind();
        g.Game.RunFrames(1);
    }
    state.counters["allocs_per_frame"] =
        double(counting.Count().New - before) / double(state.iterations());
}

}  // namespace

BENCHMARK(BM_RunnerWork)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameWhileRunning)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
