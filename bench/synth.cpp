// Start-up cost of the game's sounds: loading the eight clip assets of the audio manager, which
// synthesises each from its parameters (the JSON read and the synthesis).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Log.h"
#include "engine/platform/EngineTypeRegistration.h"

namespace {

const char* const kClips[] = {
    "Audio/Btn",   "Audio/CrashBarrierWall", "Audio/PickupDiamond", "Audio/PickupDisc",
    "Audio/Throw", "Audio/MagnetFloor",      "Audio/Attack",        "Audio/BrickWall"};

void Prepare() {
    Engine::Log::SetConsole(false);
    Engine::AssetDatabase::SetRoot(std::filesystem::path(BRAWNLANE_SOURCE_DIR) / "assets");
    Engine::RegisterEngineTypes();
}

void LoadEightClips(benchmark::State& state) {
    Prepare();
    double seconds = 0;
    for (auto _ : state) {
        Engine::AssetDatabase::ClearCache();
        seconds = 0;
        for (const char* path : kClips) {
            Engine::LoadErrors errors;
            auto clip = Engine::AssetDatabase::Load<Engine::AudioClip>(path, &errors);
            if (!clip) {
                state.SkipWithError((std::string(path) + " does not load").c_str());
                return;
            }
            seconds += clip->GetLength();
        }
    }
    state.counters["audio_s"] = seconds;
}
BENCHMARK(LoadEightClips)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
