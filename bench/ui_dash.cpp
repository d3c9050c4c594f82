// Cost of a UI frame in the busiest moment of a run, on the real game scene headless: a dash
// with the combo counter rolling every frame, about 20 diamond icons flying into the gold
// counter, disc texts rising over the head and the title following it. Each iteration is one
// frame of the whole scene plus the UI's draw list; the same frame without the burst is
// measured beside it, so the difference is what the UI adds.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/AppOptions.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"
#include "src/GameBoot.h"
#include "src/core/CommEnum.h"
#include "src/core/EventUtil.h"
#include "src/game/GameManager.h"
#include "src/game/LaunchOptions.h"
#include "src/player/PlayerController.h"
#include "src/ui/SpawnerPanel.h"
#include "src/ui/UIManager.h"
#include "src/ui/UITipsManager.h"

using namespace Engine;
using namespace Brawnlane;

namespace {

/// The game booted headless on a throw-away save store, its first level ready and running.
struct Game {
    std::filesystem::path Dir;
    std::unique_ptr<Scene> TheScene;

    Game() {
        Dir = std::filesystem::temp_directory_path() /
              ("brawnlane-bench-" + std::to_string(std::rand()));
        LaunchOptions o;
        o.Headless = true;
        o.Debug = true;
        o.Seed = 1;
        o.Lang = "en";
        o.DataDir = Dir.string();
        std::string error;
        if (!PrepareGame(o, error) || !OpenSaveStore(o, error)) throw std::runtime_error(error);
        Input::SetScreenSize({540, 960});
        TheScene = std::make_unique<Scene>();
        TheScene->GetOrAddSystem<InputSystem>();
        if (!BuildGameScene(*TheScene, error)) throw std::runtime_error(error);
        for (int i = 0; i < 120 && UIManager::Instance()->LoadingPanelGO->IsActiveSelf(); ++i)
            TheScene->Tick(1.0 / 60);
        EventUtil::SendMessage(EventEnum::GameStart);
        UITipsManager::Instance()->InitCombo();
    }
    ~Game() {
        TheScene.reset();
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }
    static Game& Get() {
        static Game game;
        return game;
    }
};

void Frame(Game& game, UiDrawList& list) {
    game.TheScene->Tick(1.0 / 60);
    UiSystem::Of(*game.TheScene).BuildDrawList(list);
    benchmark::DoNotOptimize(list.Quads.data());
}

void BM_GameFrameQuiet(benchmark::State& state) {
    Game& game = Game::Get();
    UiDrawList list;
    for (auto _ : state)
        Frame(game, list);
}
BENCHMARK(BM_GameFrameQuiet)->Unit(benchmark::kMicrosecond);

void BM_GameFrameDashBurst(benchmark::State& state) {
    Game& game = Game::Get();
    PlayerController& runner = *GameManager::Instance()->PlayerCtrl;
    SpawnerPanel& spawner = *SpawnerPanel::Instance();
    UITipsManager& tips = *UITipsManager::Instance();
    UiDrawList list;
    int frame = 0, combo = 0, live = 0;
    for (auto _ : state) {
        // An icon flies 0.9 s (54 frames): two every 5 frames keep 20 or more in the air.
        if (frame % 5 == 0 || frame % 5 == 2) spawner.AddDiamond(runner.GetTransform(), 0);
        if (frame % 6 == 0) spawner.AddDiscItem(*runner.HeadPosTrans, 3);
        tips.ChangeCombo(combo += 2);
        EventUtil::SendMessage(EventUIEnum::UpdateTitleState, 0.2f + float(frame % 60) / 75);
        Frame(game, list);
        ++frame;
        live = int(spawner.DiamondParentRect->GetTransform().GetChildCount());
    }
    state.counters["icons"] = live;
    state.counters["quads"] = double(list.Quads.size());
}
BENCHMARK(BM_GameFrameDashBurst)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    Log::SetConsole(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
