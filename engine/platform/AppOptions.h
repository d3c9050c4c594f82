// AppOptions: what the engine's own command-line flags ask of the App and its window (see
// CommandLine.h). A program's own flags live in the program; the game's extend these.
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
    int WindowWidth = 540;              ///< --window WxH
    int WindowHeight = 960;
    bool Fullscreen = false;    ///< --fullscreen
    std::string Screenshot;     ///< --screenshot FILE: PNG of the last frame (with --frames)
    bool DebugPhysics = false;  ///< --debug-physics: draw the colliders (F3 toggles)
};

}  // namespace Engine
