// Start-up of the game, shared by the executable and the end-to-end tests: who the game is to
// the engine, its command line, asset root, types, project settings, the save store, and the
// game scene.
#pragma once

#include <string>

#include "engine/platform/AppInfo.h"
#include "engine/platform/PreferenceStore.h"
#include "src/game/LaunchOptions.h"

namespace Engine {
class Scene;
}

namespace Brawnlane {

/// The asset path of the game scene template.
inline constexpr const char* kGameScenePath = "Scenes/Game";

/// The game's name, version and folders as the engine shows and uses them (window title,
/// --help, --version, the folder under the XDG directories, the source tree's assets).
Engine::AppInfo GameInfo();
/// Parses the game's command line: the engine's flags and the game's (LaunchOptions). -1 to
/// go on, else the exit code (0 after --help, 2 after a usage error).
int ParseGameCommandLine(int argc, char** argv, LaunchOptions& options);
/// Everything before the first frame that does not need a scene: random seed, language, launch
/// options (--debug, --test-video), asset root, type registration, project settings and the
/// service settings (ConstApp). False with a reason.
bool PrepareGame(const LaunchOptions& options, std::string& error);
/// Installs the ad service (the local stand-in, configured by ConstApp.LocalAds, --ad-mode,
/// --ad-load-delay and --seed) and the analytics service (JSON lines in the state folder).
/// False with a reason.
bool InstallServices(const LaunchOptions& options, std::string& error);
/// Removes both services (joining the ad service's thread).
void RemoveServices();
/// How the save store is opened (the wait for a lock held by another process).
Engine::PreferenceStore::Options& SaveStoreOptions();
/// Opens the save store (--data-dir or $XDG_DATA_HOME/brawnlane). A store file that holds
/// something but cannot be opened is an error (false with the reason): starting anyway could
/// overwrite the progress in it. A store that does not exist and cannot be made yet is
/// installed as pending, and the game plays on without saving until it can be written.
bool OpenSaveStore(const LaunchOptions& options, std::string& error);
/// Reads the comfort settings, instantiates the game scene template into `scene` and checks that its managers have the
/// configuration the game needs (assets set, level templates, a level table that loaded).
/// False with a reason.
bool BuildGameScene(Engine::Scene& scene, std::string& error);
/// Checks the game data the asset check sees only as JSON (the level table's rows). False with
/// the file, row and reason.
bool CheckGameData(std::string& error);
/// The whole program: parses the command line and runs the game or the asset check.
int RunGame(int argc, char** argv);

}  // namespace Brawnlane
