// The busiest stretch of real levels, frame by frame. The careful bot plays every level of the
// game once (headless, recorded: its finger events and, after every frame, the awake dynamic
// bodies); the stretch of a level is the two seconds with the most awake bodies (a crowd
// knocked off, discs flying, a ragdoll, the finish steps). The three levels with the busiest
// stretches are then played again in a fresh game from the recorded fingers (no bot), and
// every frame of the stretch is one repetition:
//   HeadlessFrame/<level>  the whole game frame, headless;
//   WindowFrame/<level>    the same frame drawn at 540x960 under the offscreen driver
//                          (llvmpipe), waiting for the GPU;
//   BareFrame/<level>      the same frame drawn bare: the same meshes, culled and ordered the
//                          same, with one flat program and nothing else.
// After the runs, a table gives per level the headless frame's median and p99, its physics
// step alone (the engine's FrameStats: Bullet and the syncing around it, not the game's
// handlers) and their ratio, and the window frame against the bare one, all of this run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchWindow.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/platform/AppBackend.h"
#include "engine/render/RenderSystem.h"
#include "src/tools/Autoplay.h"
#include "tests/support/GameHarness.h"

using namespace Brawnlane;
using BenchSupport::Percentile;
using Engine::FrameStats;
using TestSupport::GameHarness;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kStretchFrames = 120;
constexpr int kLevelsMeasured = 3;

struct Stretch {
    int Level = 0;  ///< index in the game's level list
    std::string Template;
    std::string Outcome;
    std::vector<AutoplayInput> Inputs;
    std::vector<int> Active;  ///< awake bodies after each frame
    std::uint64_t Start = 0;  ///< first frame of the stretch
    double MeanActive = 0;
    int PeakActive = 0;
};

/// A game set to `level` and loading it, as the recording and every replay start.
std::unique_ptr<GameHarness> StartLevel(int level, TestSupport::HarnessHooks hooks = {}) {
    auto game = std::make_unique<GameHarness>(std::vector<std::pair<std::string, std::string>>{},
                                              GameHarness::DebugOptions(), std::move(hooks));
    game->Data().UpdateLevel(level);
    game->Game().LoadLevelScene();
    return game;
}

Stretch Record(int level) {
    Stretch s;
    s.Level = level;
    auto game = StartLevel(level);
    Autoplay autoplay(game->GetScene(), BotKind::Careful, 1);
    autoplay.RecordInputs(true);
    autoplay.SetFrameObserver(
        [&] { s.Active.push_back(FrameStats::Get().GetLast().ActiveBodies); });
    const AutoplayAttempt a = autoplay.PlayAttempt();
    s.Template = a.Template;
    s.Outcome = a.Won ? "won" : "lost " + a.Reason;
    s.Inputs = autoplay.GetInputs();
    // The window of frames with the most awake bodies in all.
    long best = -1, sum = 0;
    for (std::size_t i = 0; i < s.Active.size(); ++i) {
        sum += s.Active[i];
        if (i >= std::size_t(kStretchFrames)) sum -= s.Active[i - kStretchFrames];
        if (i + 1 >= std::size_t(kStretchFrames) && sum > best) {
            best = sum;
            s.Start = i + 1 - kStretchFrames;
        }
    }
    s.MeanActive = double(std::max(best, 0L)) / kStretchFrames;
    for (std::size_t i = s.Start; i < s.Start + kStretchFrames && i < s.Active.size(); ++i)
        s.PeakActive = std::max(s.PeakActive, s.Active[i]);
    return s;
}

/// Plays a recorded attempt again, frame by frame, with the bot's finger events.
class Replay {
public:
    /// `frame` runs one frame of the scene (a tick of 1/60 s without one).
    Replay(const Stretch& s, TestSupport::HarnessHooks hooks,
           std::function<void(Engine::Scene&)> frame = {})
        : _stretch(s), _game(StartLevel(s.Level, std::move(hooks))), _frame(std::move(frame)) {}

    /// Plays the frames before the stretch.
    void ToStretch() {
        while (_next < _stretch.Start)
            Next();
    }
    bool InStretch() const { return _next < _stretch.Start + kStretchFrames; }
    void Next() {
        while (_input < _stretch.Inputs.size() && _stretch.Inputs[_input].Frame == _next)
            _stretch.Inputs[_input++].Apply();
        if (_frame)
            _frame(_game->GetScene());
        else
            _game->GetScene().Tick(kFrame);
        if (_next >= _stretch.Start && _next - _stretch.Start < _stretch.Active.size()) {
            const int recorded = _stretch.Active[_next];
            if (FrameStats::Get().GetLast().ActiveBodies == recorded) ++Matching;
        }
        ++_next;
    }
    Engine::Scene& GetScene() { return _game->GetScene(); }
    /// Frames of the stretch whose awake bodies matched the recording.
    int Matching = 0;

private:
    const Stretch& _stretch;
    std::unique_ptr<GameHarness> _game;
    std::function<void(Engine::Scene&)> _frame;
    std::uint64_t _next = 0;
    std::size_t _input = 0;
};

struct Samples {
    std::vector<double> FrameMs, PhysicsMs, WindowMs, BareMs;
    int Matching = 0, Replayed = 0;
};
std::vector<Stretch> gStretches;
std::map<int, Samples> gSamples;

void BM_HeadlessFrame(benchmark::State& state, const Stretch* s) {
    static std::unique_ptr<Replay> replay;
    static const Stretch* current = nullptr;
    if (current != s || !replay || !replay->InStretch()) {
        replay.reset();
        replay = std::make_unique<Replay>(*s, TestSupport::HarnessHooks{});
        replay->ToStretch();
        current = s;
    }
    const double cpu = FrameStats::ThreadCpuSeconds();
    for (auto _ : state)
        replay->Next();
    const double frameCpu = FrameStats::ThreadCpuSeconds() - cpu;
    const FrameStats::Frame& f = FrameStats::Get().GetLast();
    Samples& out = gSamples[s->Level];
    out.FrameMs.push_back(frameCpu * 1000);
    out.PhysicsMs.push_back(f.Physics * 1000);
    state.counters["physics_ms"] = f.Physics * 1000;
    state.counters["active_bodies"] = f.ActiveBodies;
    if (!replay->InStretch()) {
        out.Matching = replay->Matching;
        out.Replayed = kStretchFrames;
        replay.reset();
        current = nullptr;
    }
}

/// The window frames share one window, made once.
Engine::AppBackend& Window() {
    static std::unique_ptr<Engine::AppBackend> window = [] {
        std::string error;
        auto w = Engine::CreateWindowBackend(error);
        Engine::AppOptions options;
        options.WindowWidth = 540;
        options.WindowHeight = 960;
        if (!w || !w->Init({}, options, error)) {
            Engine::Log::Error("no window for the benchmark: {}", error);
            std::exit(1);
        }
        return w;
    }();
    return *window;
}

/// Where the frame being drawn is written as a PNG (BRAWNLANE_BENCH_SHOTS); empty for none.
std::string gShot;

void BM_DrawnFrame(benchmark::State& state, const Stretch* s, bool bare) {
    static std::unique_ptr<Replay> replay;
    static const Stretch* current = nullptr;
    static bool currentBare = false;
    if (current != s || currentBare != bare || !replay || !replay->InStretch()) {
        replay.reset();
        Engine::AppBackend& window = Window();
        TestSupport::HarnessHooks hooks;
        hooks.OnSceneCreated = [&window](Engine::Scene& scene) { window.OnSceneCreated(scene); };
        replay = std::make_unique<Replay>(*s, std::move(hooks), [&window](Engine::Scene& scene) {
            window.BeginFrame();
            scene.Tick(kFrame);
            if (!gShot.empty()) {
                std::string error;
                scene.GetSystem<Engine::RenderSystem>()->ReadScreen().WritePng(gShot, error);
                gShot.clear();
            }
            window.EndFrame(scene, false);
            scene.GetSystem<Engine::RenderSystem>()->Finish();
        });
        replay->GetScene().GetSystem<Engine::RenderSystem>()->SetPlainFrames(bare);
        replay->ToStretch();
        current = s;
        currentBare = bare;
    }
    // Every 20th window frame of a stretch is written out, to compare how frames look
    // before and after a change to the renderer (the read-back is then in its time).
    static int frame = 0;
    if (const char* dir = std::getenv("BRAWNLANE_BENCH_SHOTS"); dir && !bare && ++frame % 20 == 0)
        gShot = std::string(dir) + "/" + std::to_string(s->Level + 1) + "_" +
                std::to_string(frame) + ".png";
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        replay->Next();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    (bare ? gSamples[s->Level].BareMs : gSamples[s->Level].WindowMs).push_back(ms);
    const Engine::RenderStats& stats =
        replay->GetScene().GetSystem<Engine::RenderSystem>()->GetStats();
    state.counters["draw_calls"] = stats.DrawCalls;
    state.counters["triangles"] = stats.Triangles;
    if (!replay->InStretch()) {
        replay.reset();
        current = nullptr;
    }
}

double Median(const std::vector<double>& v) {
    return Percentile(v, 0.5);
}

void PrintTable() {
    std::printf(
        "\nBusiest stretches (%d frames each), this run; ms: headless frame and physics "
        "step in processor time of the main thread, drawn frames on the wall clock\n",
        kStretchFrames);
    std::printf("%-6s %-26s %8s %8s %9s %9s %7s %8s %8s %8s %8s %7s %6s\n", "level", "template",
                "frame", "frame", "physics", "physics", "ratio", "window", "window", "bare", "bare",
                "ratio", "same");
    std::printf("%-6s %-26s %8s %8s %9s %9s %7s %8s %8s %8s %8s %7s %6s\n", "", "", "median", "p99",
                "median", "p99", "median", "median", "p99", "median", "p99", "median", "frames");
    for (const Stretch& st : gStretches) {
        const Samples& m = gSamples[st.Level];
        const double fm = Median(m.FrameMs), pm = Median(m.PhysicsMs);
        const double wm = Median(m.WindowMs), bm = Median(m.BareMs);
        std::printf(
            "%-6d %-26s %8.3f %8.3f %9.3f %9.3f %7.2f %8.2f %8.2f %8.2f %8.2f %7.2f %3d/%d\n",
            st.Level + 1, st.Template.c_str(), fm, Percentile(m.FrameMs, 0.99), pm,
            Percentile(m.PhysicsMs, 0.99), pm > 0 ? fm / pm : 0.0, wm, Percentile(m.WindowMs, 0.99),
            bm, Percentile(m.BareMs, 0.99), bm > 0 ? wm / bm : 0.0, m.Matching, m.Replayed);
    }
    std::printf(
        "frame/physics: the whole headless frame over its physics step alone; "
        "window/bare: the drawn frame over the bare frame of the same meshes; same "
        "frames: frames of the replay whose awake bodies matched the recording\n");
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Engine::Log::SetConsole(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    int levels = 0;
    {
        auto game = StartLevel(0);
        levels = int(game->Data().GameDataCfg->LevelObjs.size());
    }
    std::vector<Stretch> all;
    // BRAWNLANE_BENCH_LEVELS=18,12,16 records only those levels (quicker, for comparing
    // changes on levels known to be the busiest).
    std::vector<int> only;
    if (const char* env = std::getenv("BRAWNLANE_BENCH_LEVELS"))
        for (const char* c = env; *c;) {
            only.push_back(std::atoi(c) - 1);
            while (*c && *c != ',')
                ++c;
            if (*c) ++c;
        }
    for (int level = 0; level < levels; ++level) {
        if (!only.empty() && std::find(only.begin(), only.end(), level) == only.end()) continue;
        all.push_back(Record(level));
        const Stretch& s = all.back();
        std::fprintf(stderr,
                     "level %d %s: %s, %zu frames; busiest stretch from frame %llu: %.1f awake "
                     "bodies on average, %d at most\n",
                     level + 1, s.Template.c_str(), s.Outcome.c_str(), s.Active.size(),
                     static_cast<unsigned long long>(s.Start), s.MeanActive, s.PeakActive);
    }
    std::stable_sort(all.begin(), all.end(), [](const Stretch& a, const Stretch& b) {
        return a.MeanActive > b.MeanActive;
    });
    all.resize(std::min<std::size_t>(all.size(), kLevelsMeasured));
    gStretches = all;
    for (const Stretch& s : gStretches) {
        const std::string name = std::to_string(s.Level + 1);
        benchmark::RegisterBenchmark(("HeadlessFrame/" + name).c_str(), BM_HeadlessFrame, &s)
            ->Iterations(1)
            ->Repetitions(kStretchFrames)
            ->Unit(benchmark::kMillisecond)
            ->ComputeStatistics("p99", BenchSupport::Percentile99)
            ->ReportAggregatesOnly(true);
    }
    for (const bool bare : {false, true})
        for (const Stretch& s : gStretches) {
            const std::string name =
                std::string(bare ? "BareFrame/" : "WindowFrame/") + std::to_string(s.Level + 1);
            benchmark::RegisterBenchmark(name.c_str(), BM_DrawnFrame, &s, bare)
                ->Iterations(1)
                ->Repetitions(kStretchFrames)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond)
                ->ComputeStatistics("p99", BenchSupport::Percentile99)
                ->ReportAggregatesOnly(true);
        }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTable();
    Window().Shutdown();
    return 0;
}
