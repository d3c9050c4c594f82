// Cost of the track's items on the real game scene, headless: one fixed step (the components'
// physics-step hooks, the physics step and its events) together with its frame's updates,
// timed as the game runs one 20 ms frame. Each case is a fixture that sets the track up and
// keeps it in the state measured; the runner is kept on the first module.
//   BM_TrackStepBricksTumbling  two walls broken in turn by the runner: a full wall and a half
//                               wall, 54 loose bricks tumbling, each pair rebuilt when gone
//   BM_TrackStepAtRest          the same walls standing and the runner waiting at the start
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "src/game/LevelController.h"
#include "src/track/BrickWallItem.h"
#include "tests/support/GameHarness.h"

namespace {

using namespace Brawnlane;
using TestSupport::GameHarness;

struct TrackGame {
    GameHarness Game{{}, GameHarness::DebugOptions()};
    std::vector<Engine::Ref<BrickWallItem>> Walls;

    TrackGame() {
        Engine::Log::SetConsole(false);
        Engine::Input::SetScreenSize({1080, 1920});
        Game.RunUntilLevelReady();
    }
    PlayerController& Runner() { return *Game.Game().PlayerCtrl; }
    BrickWallItem& Place(const char* path, float z) {
        Engine::TemplateRef tmpl = Engine::AssetDatabase::Load<Engine::Template>(path);
        Engine::GameObject* go =
            Engine::Instantiate(tmpl, &Game.Game().CurLevelCtrl->GetTransform(), false);
        go->GetTransform().SetPosition({0, 0, z});
        BrickWallItem& wall = *go->GetComponent<BrickWallItem>();
        wall.ConsumeNum = 0;
        Walls.emplace_back(&wall);
        return wall;
    }
    /// A full wall and a half wall just ahead of the runner.
    void Build() {
        Walls.clear();
        const float z = Runner().GetTransform().GetPosition().z;
        Place("Prefabs/Items/BrickWall", z + 1.2f);
        Place("Prefabs/Items/BrickWallHalf", z + 2.6f);
    }
    bool AllGone() const {
        for (const auto& w : Walls)
            if (w) return false;
        return true;
    }
    int Loose() const {
        int n = 0;
        for (const auto& w : Walls)
            if (w && w->IsBroken()) n += int(w->GetBricks().size()) - 1;
        return n;
    }
};

void BM_TrackStepBricksTumbling(benchmark::State& state) {
    TrackGame g;
    EventUtil::SendMessage(EventEnum::GameStart);
    g.Game.RunFrames(10);
    long long loose = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (g.AllGone()) {
            g.Runner().GetTransform().SetPosition({0, 0, 2});
            g.Build();
            // Until both have broken: only tumbling bricks are measured.
            while (g.Loose() < 54 && !g.AllGone())
                g.Game.GetScene().RunFrames(1, 0.02);
        }
        loose += g.Loose();
        state.ResumeTiming();
        g.Game.GetScene().RunFrames(1, 0.02);
    }
    state.counters["loose_bricks"] = double(loose) / double(state.iterations());
}

void BM_TrackStepAtRest(benchmark::State& state) {
    TrackGame g;
    g.Build();
    g.Game.RunFrames(10);
    for (auto _ : state)
        g.Game.GetScene().RunFrames(1, 0.02);
}

}  // namespace

BENCHMARK(BM_TrackStepBricksTumbling)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_TrackStepAtRest)->Unit(benchmark::kMicrosecond)->Repetitions(5);

BENCHMARK_MAIN();
