#include "src/game/LaunchOptions.h"

#include <CLI/CLI.hpp>

namespace Brawnlane {

LaunchOptions LaunchOptions::_current;

void LaunchOptions::AddFlags(CLI::App& cli, LaunchOptions& o) {
    cli.add_option("--data-dir", o.DataDir,
                   "Folder of the save store (default: $XDG_DATA_HOME/brawnlane)");
    cli.add_option("--lang", o.Lang, "Language, e.g. zh_CN or en (default: the system's)");
    cli.add_flag("--check-assets", o.CheckAssets, "Load every asset, print every error and exit");
    cli.add_option("--export-sounds", o.ExportSounds,
                   "Write each of the game's sounds as a WAV file into DIR, list them and exit");
    cli.add_flag("--debug", o.Debug, "Debug mode: short loading, debug panel, frame meter");
}

}  // namespace Brawnlane
