#include "src/GameBoot.h"

#include <cstdio>
#include <optional>
#include <random>
#include <thread>

#include "engine/assets/AssetCheck.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ProjectSettingsAsset.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/platform/AdService.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/App.h"
#include "engine/platform/AssetPack.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/EngineTypeRegistration.h"
#include "engine/platform/LocalAdService.h"
#include "engine/platform/Paths.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/render/Screen.h"
#include "engine/ui/FrameStatsOverlay.h"
#include "src/GameTypeRegistration.h"
#include "src/data/ComfortSettings.h"
#include "src/data/DataManager.h"
#include "src/feedback/SoundExport.h"
#include "src/game/Replay.h"
#include "src/services/ConstApp.h"
#include "src/tools/Autoplay.h"
#include "src/tools/LevelMap.h"
#include "src/tools/LevelValidator.h"

namespace Brawnlane {

using namespace Engine;

AppInfo GameInfo() {
    AppInfo info;
    info.Name = "Brawnlane";
    info.Version = "0.1";
    info.Description = "run forward, stack the discs, grow strong.";
    info.Folder = "brawnlane";
    info.SourceAssets = BRAWNLANE_SOURCE_DIR "/assets";
    // The loading panel's colour (#243057): the splash turns into it without a flash.
    info.SplashColor = {0x24 / 255.0f, 0x30 / 255.0f, 0x57 / 255.0f, 1};
    // A portrait runner: the track and the panels are laid out at 9:16 and still read on the
    // tall phones (9:18 to 9:21). A wider window (a desktop, a tablet) would show empty
    // roadside and spread the HUD apart, a taller one squeeze the panels' rows, so outside
    // that range the picture keeps the nearest of these shapes between dark neutral bars
    // (#121316), which a player's eye passes over in light and dark rooms alike.
    info.NarrowestAspect = 9.0f / 21.0f;
    info.WidestAspect = 9.0f / 16.0f;
    info.BarColor = {0x12 / 255.0f, 0x13 / 255.0f, 0x16 / 255.0f, 1};
    return info;
}

int ParseGameCommandLine(int argc, char** argv, LaunchOptions& options) {
    return ParseCommandLine(argc, argv, GameInfo(), options,
                            [&options](CLI::App& cli) { LaunchOptions::AddFlags(cli, options); });
}

bool PrepareGame(const LaunchOptions& options, std::string& error) {
    Random::InitState(options.Seed ? *options.Seed : std::random_device{}());
    Language::SetOverride(options.Lang);
    LaunchOptions::Set(options);
    const auto root = Paths::FindAssetRoot(options.AssetsDir, GameInfo().SourceAssets, error);
    if (root.empty()) return false;
    auto reader = OpenAssetTree(root.string(), error);
    if (!reader) return false;
    AssetDatabase::SetReader(std::move(reader));
    RegisterEngineTypes();
    RegisterGameTypes();
    LoadErrors errors;
    if (!LoadProjectSettings(errors)) {
        error = "project settings: " + (errors.empty() ? "cannot load" : errors.front().ToString());
        return false;
    }
    return ConstApp::Load(error);
}

bool InstallServices(const LaunchOptions& options, std::string& error) {
    LocalAdSettings ads = ConstApp::LocalAds;
    if (!options.AdMode.empty() && !LocalAdSettings::ParseMode(options.AdMode, ads.Mode)) {
        error = "--ad-mode: unknown mode \"" + options.AdMode + "\"";
        return false;
    }
    if (options.AdLoadDelay >= 0) ads.LoadDelayMin = ads.LoadDelayMax = options.AdLoadDelay;
    // Nobody presses the close button of a headless run.
    ads.AutoClose = options.Headless;
    ads.Seed = options.Seed ? *options.Seed : std::random_device{}();
    AdService::Set(std::make_unique<LocalAdService>(ads));
    AnalyticsService::Set(std::make_unique<JsonlAnalyticsService>(
        Paths::StateDir(GameInfo().Folder) / "analytics.jsonl"));
    return true;
}

void RemoveServices() {
    AdService::Set(nullptr);
    AnalyticsService::Set(nullptr);
}

PreferenceStore::Options& SaveStoreOptions() {
    static PreferenceStore::Options options;
    return options;
}

bool OpenSaveStore(const LaunchOptions& options, std::string& error) {
    const std::filesystem::path dir = options.DataDir.empty()
                                          ? Paths::DataDir(GameInfo().Folder)
                                          : std::filesystem::path(options.DataDir);
    const std::filesystem::path file = dir / "prefs.sqlite3";
    std::string why;
    const ReadRetry& retry = DataManager::GetReadRetry();
    for (int attempt = 1;; ++attempt) {
        if (auto store = PreferenceStore::Open(file, SaveStoreOptions(), why)) {
            PlayerPrefs::SetStore(std::move(store));
            return true;
        }
        if (attempt >= retry.Attempts || !PreferenceStore::MayHoldValues(file)) break;
        Log::Warning("{}; trying again", why);
        std::this_thread::sleep_for(retry.Pause);
    }
    if (PreferenceStore::MayHoldValues(file)) {
        error = why + "; the game stops so that the saved progress in it stays as it is";
        return false;
    }
    // Nothing saved yet and nowhere to save (a read-only or full data folder): the game plays
    // from a new record and each change tries the store again.
    Log::Warning("{}; progress is kept in memory until the store can be written", why);
    PlayerPrefs::SetPendingStore(file, SaveStoreOptions());
    return true;
}

bool BuildGameScene(Scene& scene, std::string& error) {
    // Read before the scene's parts wake: the settings panel shows them, the camera and the
    // effects follow them from the first frame.
    ComfortSettings::Load();
    LoadErrors errors;
    auto tmpl = AssetDatabase::Load<Template>(kGameScenePath, &errors);
    if (!tmpl) {
        error =
            errors.empty() ? std::string("cannot load the game scene") : errors.front().ToString();
        for (const auto& e : errors)
            Log::Error("{}", e.ToString());
        return false;
    }
    Instantiate(*tmpl, nullptr, false, &scene);
    if (LaunchOptions::IsDebug())
        scene.CreateGameObject("FrameStatsOverlay").AddComponent<FrameStatsOverlay>();
    // The managers loaded the configuration at their creation; a scene without it, or a level
    // table that did not load, cannot start.
    const DataManager* data = DataManager::Instance();
    if (!data) {
        error = std::string(kGameScenePath) + ": the game scene has no DataManager";
        return false;
    }
    if (!DataManager::GetPlayerDataError().empty()) {
        error = DataManager::GetPlayerDataError();
        return false;
    }
    return data->CheckConfig(error);
}

bool CheckGameData(std::string& error) {
    std::vector<PlayerLevelCfg> rows;
    return DataManager::LoadPlayerLevelTable(rows, error);
}

namespace {

/// --replay: plays the file's run and says whether it went as recorded.
int RunReplay(LaunchOptions options) {
    std::string error;
    // The file is read before anything starts: it names the seed the game starts with.
    auto file = ReplayFile::Read(options.Replay, error);
    if (!file) {
        std::fprintf(stderr, "replay refused: %s\n", error.c_str());
        return 2;
    }
    options.Seed = file->Seed;
    if (!PrepareGame(options, error)) {
        Log::Error("{}", error);
        return 1;
    }
    if (!file->MatchesThisBuild(error)) {
        std::fprintf(stderr, "replay refused: %s: %s\n", options.Replay.c_str(), error.c_str());
        return 2;
    }
    // A save of its own: the player's progress is not touched, and the run starts from the
    // recorded record.
    auto store = PreferenceStore::Open(":memory:", error);
    if (!store) {
        Log::Error("replay store: {}", error);
        return 1;
    }
    PlayerPrefs::SetStore(std::move(store));
    if (!ReplayPlayer::Prepare(*file, error) || !InstallServices(options, error)) {
        Log::Error("replay: {}", error);
        return 1;
    }
    // A replayed level is not a level played: nothing goes to analytics.
    AnalyticsService::Set(std::make_unique<RecordingAnalyticsService>());
    const int width = file->ScreenWidth, height = file->ScreenHeight;
    ReplayPlayer player(std::move(*file));
    {
        App app(options, GameInfo());
        app.SetFrameHooks({[&](double& delta) {
                               // Headless, the screen is the recorded one (the UI's layout and
                               // the pointer's places depend on it).
                               if (options.Headless) Screen::SetSize(width, height);
                               return player.BeginFrame(delta);
                           },
                           [&] {
                               player.EndFrame();
                               if (player.IsDone() && App::Current()) App::Current()->Quit();
                           }});
        if (app.Run([](Scene& scene, std::string& err) { return BuildGameScene(scene, err); }) !=
            0) {
            RemoveServices();
            return 1;
        }
    }
    RemoveServices();
    if (player.Report().empty())
        std::printf("replay: stopped before the run ended\n");
    else
        std::printf("%s\n", player.Report().c_str());
    return player.Matched() ? 0 : 1;
}

}  // namespace

int RunGame(int argc, char** argv) {
    LaunchOptions options;
    if (int rc = ParseGameCommandLine(argc, argv, options); rc >= 0) return rc;

    std::string error;
    if (!Log::OpenFile((Paths::StateDir(GameInfo().Folder) / "brawnlane.log").string(), &error))
        Log::Warning("{}", error);
    // A recorded run needs its seed written down; a replayed one takes the recorded seed.
    if (!options.Record.empty() && !options.Seed) options.Seed = std::random_device{}();
    if (!options.Replay.empty()) return RunReplay(options);
    if (!PrepareGame(options, error)) {
        Log::Error("{}", error);
        return 1;
    }
    if (options.CheckAssets) {
        const AssetCheckReport report = CheckAllAssets();
        for (const auto& e : report.Errors)
            std::fprintf(stderr, "%s\n", e.ToString().c_str());
        for (const auto& w : report.Warnings)
            std::fprintf(stderr, "warning: %s\n", w.ToString().c_str());
        // The level table is plain JSON to the asset check: its rows are checked here.
        std::string tableError;
        const bool tableOk = CheckGameData(tableError);
        if (!tableOk) std::fprintf(stderr, "%s\n", tableError.c_str());
        std::size_t levels = 0;
        const std::vector<LevelProblem> problems = LevelValidator::CheckShippedLevels(&levels);
        for (const LevelProblem& p : problems)
            std::fprintf(stderr, "%s\n", p.ToString().c_str());
        const std::size_t errors = report.Errors.size() + (tableOk ? 0 : 1) + problems.size();
        std::printf("%zu assets and %zu levels checked, %zu error(s), %zu warning(s)\n",
                    report.Checked, levels, errors, report.Warnings.size());
        return errors == 0 ? 0 : 1;
    }
    if (!options.ExportSounds.empty()) {
        std::vector<ExportedSound> sounds;
        const bool ok = ExportSounds(options.ExportSounds, sounds, error);
        for (const ExportedSound& s : sounds)
            std::printf("%-22s %.3f s  peak %.3f  %s\n", s.Source.c_str(), double(s.Seconds),
                        double(s.Peak), s.File.c_str());
        if (!ok) std::fprintf(stderr, "%s\n", error.c_str());
        return ok ? 0 : 1;
    }
    // The bots' runs report nothing to analytics and show no ads: no services for them. The
    // autoplay plays on the save store; the level map on a save of its own.
    if (options.Autoplay > 0) return RunAutoplay(options);
    if (options.LevelMap > 0) return RunLevelMap(options);
    if (!OpenSaveStore(options, error)) {
        Log::Error("{}", error);
        return 1;
    }
    if (!InstallServices(options, error)) {
        Log::Error("{}", error);
        return 1;
    }
    int rc = 0;
    {
        App app(options, GameInfo());
        std::optional<ReplayRecorder> recorder;
        if (!options.Record.empty()) {
            recorder.emplace(options.Record, *options.Seed);
            app.SetFrameHooks({[&recorder](double& delta) {
                                   recorder->BeginFrame(delta);
                                   return true;
                               },
                               [&recorder] { recorder->EndFrame(); }});
        }
        rc = app.Run([](Scene& scene, std::string& err) { return BuildGameScene(scene, err); });
        if (recorder) recorder->Finish();
    }
    // The ad service's thread is joined here, after the scene and before static destruction.
    RemoveServices();
    return rc;
}

}  // namespace Brawnlane
