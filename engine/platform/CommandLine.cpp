/*
 * Binds the flags to fields of the options, lets the program add its own, then parses everything
 * in one go. Values that need care, the seed and the window size, go through locals first and
 * reach the options only after a successful parse.
 */
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/platform/CommandLine.h"

namespace Engine {

namespace {
// "WIDTHxHEIGHT" (or with a capital X), each 64..8192; false for anything else.
bool ParseWindowSize(const std::string& s, int& width, int& height) {
    int w = 0, h = 0, used = 0;
    char x = 0;
    // sscanf does not count %n, so 3 means both numbers and the separator were read. Comparing the
    // consumed length with the whole text refuses trailing characters: "540x960px" stops after 7
    // of 9.
    if (std::sscanf(s.c_str(), "%d%c%d%n", &w, &x, &h, &used) != 3 ||
        used != static_cast<int>(s.size()) || (x != 'x' && x != 'X') || w < 64 || h < 64 ||
        w > 8192 || h > 8192)
        return false;
    width = w;
    height = h;
    return true;
}
}  // namespace

int ParseCommandLine(int argc, char** argv, const AppInfo& app, AppOptions& o,
                     const AddFlags& addFlags) {
    CLI::App cli{app.Name.empty() ? app.Description : app.Name + ": " + app.Description};
    cli.set_version_flag("--version", app.Name + " " + app.Version);
    cli.add_flag("--headless", o.Headless,
                 "Run without a window, 1/60 s per frame, as fast as possible");
    cli.add_option("--frames", o.Frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
    std::uint32_t seed = 0;
    // The option handle tells whether the flag was given at all, so --seed 0 still counts as a
    // fixed seed.
    auto* seedOpt = cli.add_option("--seed", seed, "Seed of the random numbers");
    cli.add_option("--assets", o.AssetsDir,
                   "Asset folder or .zip archive (default: next to the program, then the source "
                   "tree)");
    std::string window;
    cli.add_option("--window", window, "Window size WxH (default 540x960)")
        ->check([](const std::string& s) -> std::string {
            int w = 0, h = 0;
            return ParseWindowSize(s, w, h) ? std::string()
                                            : "expected WIDTHxHEIGHT, each 64..8192";
        });
    cli.add_flag("--fullscreen", o.Fullscreen, "Start in fullscreen (F11 toggles)");
    cli.add_option("--screenshot", o.Screenshot,
                   "Write the last frame as a PNG (use with --frames)");
    cli.add_flag("--debug-physics", o.DebugPhysics,
                 "Draw every collider as wire lines, triggers in orange (F3 toggles)");
    if (addFlags) addFlags(cli);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 prints the help, version or error text here; each nonzero code it returns becomes
        // 2.
        return cli.exit(e) == 0 ? 0 : 2;
    }
    if (*seedOpt) o.Seed = seed;
    // The option's check already accepted this text, so the result needs no second test.
    if (!window.empty()) ParseWindowSize(window, o.WindowWidth, o.WindowHeight);
    return -1;
}

}  // namespace Engine
