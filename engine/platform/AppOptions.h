// The command line of the game, parsed with CLI11. Every flag is listed in the README.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Engine {

struct AppOptions {
    bool Headless = false;              ///< --headless: no window, fixed 1/60 s frames
    int Frames = -1;                    ///< --frames N: stop after N frames (-1: run until quit)
    std::optional<std::uint32_t> Seed;  ///< --seed N: fixed random seed
    std::string AssetsDir;              ///< --assets DIR|FILE.zip: the asset tree
    std::string DataDir;                ///< --data-dir DIR: where the save store lives
    std::string Lang;                   ///< --lang LOCALE: overrides the system language
    bool CheckAssets = false;           ///< --check-assets: load every asset, print errors, exit
    int WindowWidth = 540;              ///< --window WxH
    int WindowHeight = 960;
    bool Fullscreen = false;    ///< --fullscreen
    std::string Screenshot;     ///< --screenshot FILE: PNG of the last frame (with --frames)
    bool Sandbox = false;       ///< --sandbox: the renderer's test scene
    int Autoplay = -1;          ///< --autoplay N: play N levels by itself
    bool Debug = false;         ///< --debug: the game's debug mode
    bool DebugPhysics = false;  ///< --debug-physics: draw the colliders (F3 toggles)
    bool Verbose = false;       ///< --verbose: log to the console in headless runs too
};

/// Parses the command line. Returns -1 to go on, or the exit code to stop with (0 after
/// --help, 2 after a usage error, which is printed).
int ParseCommandLine(int argc, char** argv, AppOptions& options);

}  // namespace Engine
