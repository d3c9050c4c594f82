// LaunchOptions: the game's whole command line, the engine's flags (AppOptions: window,
// frames, seed, assets, ...) and the game's own. The game's flags are declared here and only
// here: a field below and one line in AddFlags (LaunchOptions.cpp); the README's table lists
// them. The start-up code (GameBoot) parses the command line and stores the result with Set
// before the game scene is built; the managers read it at their creation.
#pragma once

#include <string>

#include "engine/platform/AppOptions.h"

namespace CLI {
class App;
}

namespace Brawnlane {

struct LaunchOptions : Engine::AppOptions {
    std::string DataDir;       ///< --data-dir DIR: where the save store lives
    std::string Lang;          ///< --lang LOCALE: overrides the system language
    bool CheckAssets = false;  ///< --check-assets: load every asset, print errors, exit
    std::string ExportSounds;  ///< --export-sounds DIR: write the game's sounds as WAV, exit
    bool Debug = false;        ///< --debug: the game manager's debug mode, whatever the scene says
    std::string AdMode;        ///< --ad-mode MODE: how the local ad service answers
    double AdLoadDelay = -1;   ///< --ad-load-delay S: seconds every ad load takes (-1: settings)
    bool TestVideo = false;    ///< --test-video: one video request once the first level is ready
    std::string OpenPanel;     ///< --open-panel shop|settings|debug: opened once the level is ready
    int Autoplay = 0;          ///< --autoplay N: a bot plays N level attempts headless, exit
    std::string Bot = "careful";  ///< --bot careful|careless: who plays the autoplay
    int SoakReport =
        0;             ///< --soak-report N: the autoplay prints its object counts every N attempts
    int LevelMap = 0;  ///< --level-map N: draw level N (1-based) from above to --screenshot

    /// Adds the game's flags to `cli`, each bound to its field of `options`.
    static void AddFlags(CLI::App& cli, LaunchOptions& options);

    /// The options of the running game (defaults until Set).
    static const LaunchOptions& Current() { return _current; }
    static void Set(const LaunchOptions& options) { _current = options; }
    /// True when the game was started with --debug.
    static bool IsDebug() { return _current.Debug; }
    /// True when the game was started with --test-video.
    static bool IsTestVideo() { return _current.TestVideo; }

private:
    static LaunchOptions _current;
};

}  // namespace Brawnlane
