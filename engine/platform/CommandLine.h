// The command line of a program on the engine, parsed with CLI11: the engine's own flags
// (window, frames, seed, assets, screenshot, collider view) fill AppOptions, and the program
// adds its flags in `addFlags` before anything is parsed, so --help lists them all under the
// program's name.
#pragma once

#include <functional>

#include "engine/platform/AppInfo.h"
#include "engine/platform/AppOptions.h"

namespace CLI {
class App;
}

namespace Engine {

/// Adds a program's own flags to the parser (CLI11's add_flag and add_option), each bound to
/// a field the program reads after parsing.
using AddFlags = std::function<void(CLI::App& cli)>;

/// Parses the command line. Returns -1 to go on, or the exit code to stop with (0 after
/// --help or --version, 2 after a usage error, which is printed).
int ParseCommandLine(int argc, char** argv, const AppInfo& app, AppOptions& options,
                     const AddFlags& addFlags = {});

}  // namespace Engine
