// AppInfo: who the running program is, told to the engine by the program itself (the game,
// the sandbox): its name for the window title, --help and --version, a line on what it is,
// and the folder its files go to under the XDG directories. The engine names no program of
// its own.
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace Engine {

struct AppInfo {
    /// Shown as the window title and by --help and --version.
    std::string Name;
    std::string Version;
    /// What the program is, after its name on the first line of --help.
    std::string Description;
    /// Folder name below $XDG_DATA_HOME and $XDG_STATE_HOME (see Paths).
    std::string Folder;
    /// Asset folder used when neither --assets nor "assets" next to the executable is there
    /// (a build run from the source tree); empty for none.
    std::string SourceAssets;
    /// The colour of the frame shown as soon as the window is open, while the game loads
    /// (the loading screen's own colour, so the splash flows into it).
    Color SplashColor{0, 0, 0, 1};
    /// The aspects (width / height) the picture may take in a window, narrowest first; a
    /// window of another shape shows it at the nearest of them, centred between bars of
    /// BarColor (see Screen). 0: open on that side.
    float NarrowestAspect = 0;
    float WidestAspect = 0;
    Color BarColor{0, 0, 0, 1};
};

}  // namespace Engine
