// Start-up costs. "ProcessStartToFirstFrame" starts the game as a child process under the
// offscreen driver and times it until its log says the first frame was drawn: program loading,
// the command line, the save store, SDL and GL, shader compilation, the game scene and its
// first frame ("ProcessStartToSplash" times the same runs to the splash, the one-colour frame
// shown as soon as the window is open, and splash_ms is its mean; to_exit_ms adds a second frame
// and the shutdown; cpu_ms is the processor time of the whole run). "LevelLoad" instantiates the
// shortest level of at least 200 objects built from the track modules and the disc template (the
// shipped levels are shorter) and runs its first frame, in which its components start.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/support/BenchWindow.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "src/GameBoot.h"

extern char** environ;

using namespace Engine;

namespace {

std::filesystem::path TempFolder() {
    static const std::filesystem::path dir = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "brawnlane-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            Log::Error("no temporary folder for the benchmark");
            std::exit(1);
        }
        return std::filesystem::path(pattern);
    }();
    return dir;
}

/// Times the game from its process start to its first frame drawn or, with `toSplash`, to the
/// splash.
void TimeProcessStart(benchmark::State& state, bool toSplash) {
    const std::string dataDir = (TempFolder() / "data").string();
    setenv("XDG_STATE_HOME", (TempFolder() / "state").c_str(), 1);
    std::vector<std::string> args = {BRAWNLANE_GAME_EXE, "--frames", "2", "--data-dir", dataDir,
                                     "--seed",           "1"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    double toExit = 0, cpu = 0, splashTotal = 0;
    for (auto _ : state) {
        // The game logs "first frame drawn" on its console (stderr) once the frame is shown.
        int out[2];
        if (pipe(out) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        posix_spawn_file_actions_t io;
        posix_spawn_file_actions_init(&io);
        posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&io, out[1], 2);
        posix_spawn_file_actions_addclose(&io, out[0]);
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&io);
        close(out[1]);
        if (spawned != 0) {
            close(out[0]);
            state.SkipWithError("cannot start the game");
            break;
        }
        std::string seen;
        auto firstFrame = start, splash = start;
        bool drawn = false, splashed = false;
        char buf[4096];
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) {
            seen.append(buf, std::size_t(n));
            if (!splashed && seen.find("splash drawn") != std::string::npos) {
                splash = std::chrono::steady_clock::now();
                splashed = true;
            }
            if (!drawn && seen.find("first frame drawn") != std::string::npos) {
                firstFrame = std::chrono::steady_clock::now();
                drawn = true;
            }
        }
        close(out[0]);
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        cpu += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
        toExit += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        splashTotal += std::chrono::duration<double>(splash - start).count();
        if (!drawn || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game did not draw its first frame");
            break;
        }
        state.SetIterationTime(
            std::chrono::duration<double>((toSplash ? splash : firstFrame) - start).count());
    }
    // The child's processor time (every thread, to its exit): on a loaded machine the wall
    // clock waits for a processor, this does not.
    state.counters["cpu_ms"] = 1000 * cpu / double(std::max<std::int64_t>(1, state.iterations()));
    state.counters["splash_ms"] =
        1000 * splashTotal / double(std::max<std::int64_t>(1, state.iterations()));
    state.counters["to_exit_ms"] =
        1000 * toExit / double(std::max<std::int64_t>(1, state.iterations()));
}

void BM_ProcessStartToFirstFrame(benchmark::State& state) {
    TimeProcessStart(state, false);
}

// The first pixels the player sees: the one-colour splash, drawn as soon as the window is open.
void BM_ProcessStartToSplash(benchmark::State& state) {
    TimeProcessStart(state, true);
}

int CountObjects(const Transform& t) {
    int n = 1;
    for (std::size_t i = 0; i < t.GetChildCount(); ++i)
        n += CountObjects(*t.GetChild(i));
    return n;
}

/// A level of `modules` track modules in turn, each with three discs on it, and the finish.
TemplateRef LevelOf(int modules) {
    const char* kinds[] = {"Start", "Straight", "Bridge", "Straight", "Slide", "Dash"};
    nlohmann::json children = nlohmann::json::array();
    for (int i = 0; i < modules; ++i) {
        const float z = 30.0f * float(i);
        children.push_back({{"template", std::string("Prefabs/Track/") + kinds[i % 6]},
                            {"name", "Module" + std::to_string(i)},
                            {"transform", {{"position", {0, 0, z}}}}});
        for (int d = 0; d < 3; ++d)
            children.push_back(
                {{"template", "Prefabs/Disc"},
                 {"name", "Disc" + std::to_string(i * 3 + d)},
                 {"transform", {{"position", {-1.5f + 1.5f * float(d), 0.3f, z + 10}}}}});
    }
    children.push_back({{"template", "Prefabs/Track/Finish"},
                        {"name", "Finish"},
                        {"transform", {{"position", {0, 0, 30.0f * float(modules)}}}}});
    const nlohmann::json json = {
        {"type", "Template"}, {"name", "BenchLevel"}, {"children", children}};
    LoadErrors errors;
    auto tmpl = Template::FromJson(json, "Bench/Level", errors);
    if (!tmpl || !errors.empty()) {
        Log::Error("the benchmark level does not load: {}",
                   errors.empty() ? "no template" : errors.front().ToString());
        std::exit(1);
    }
    return TemplateRef(tmpl);
}

/// The shortest such level of at least 200 objects (what a module holds changes as the track
/// is built, so the objects are counted, not assumed).
TemplateRef LevelOf200Objects() {
    static TemplateRef level = [] {
        for (int modules = 1; modules <= 200; ++modules) {
            TemplateRef tmpl = LevelOf(modules);
            Scene scene;
            GameObject* root = Instantiate(tmpl, nullptr, true, &scene);
            if (root && CountObjects(root->GetTransform()) >= 200) return tmpl;
        }
        Log::Error("200 track modules do not make a level of 200 objects");
        std::exit(1);
    }();
    return level;
}

void BM_LevelLoad(benchmark::State& state) {
    const TemplateRef level = LevelOf200Objects();
    int objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        state.ResumeTiming();
        GameObject* root = Instantiate(level, nullptr, true, scene.get());
        scene->RunFrames(1);
        state.PauseTiming();
        objects = root ? CountObjects(root->GetTransform()) : 0;
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = objects;
}

}  // namespace

BENCHMARK(BM_ProcessStartToFirstFrame)
    ->Iterations(1)
    ->Repetitions(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("p99", BenchSupport::Percentile99)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ProcessStartToSplash)
    ->Iterations(1)
    ->Repetitions(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("p99", BenchSupport::Percentile99)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LevelLoad)
    ->Iterations(1)
    ->Repetitions(100)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("p99", BenchSupport::Percentile99)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    Log::SetConsole(false);
    Brawnlane::LaunchOptions options;
    options.Seed = 1;
    std::string error;
    if (!Brawnlane::PrepareGame(options, error)) {
        Log::Error("{}", error);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(TempFolder());
    return 0;
}
