/*
 * Turns command-line flags into the option fields the rest of the game reads. AddFlags binds each
 * flag to a field of the caller's object, and the checks attached to some flags refuse a bad value
 * while CLI11 parses. Set then copies the parsed object into _current; until that call, Current
 * returns the field defaults.
 */
#include "src/game/LaunchOptions.h"

#include <CLI/CLI.hpp>

#include "engine/platform/LocalAdService.h"

namespace Brawnlane {

LaunchOptions LaunchOptions::_current;

// CLI11 keeps references to the fields, so `o` must outlive the parse. A flag left out leaves its
// field at the default, and that is how absence shows: Autoplay stays 0, a value PositiveNumber
// refuses when it is typed.
void LaunchOptions::AddFlags(CLI::App& cli, LaunchOptions& o) {
    cli.add_option("--data-dir", o.DataDir,
                   "Folder of the save store (default: $XDG_DATA_HOME/brawnlane)");
    cli.add_option("--lang", o.Lang, "Language, e.g. zh_CN or en (default: the system's)");
    cli.add_flag("--check-assets", o.CheckAssets, "Load every asset, print every error and exit");
    cli.add_option("--export-sounds", o.ExportSounds,
                   "Write each of the game's sounds as a WAV file into DIR, list them and exit");
    cli.add_option("--autoplay", o.Autoplay,
                   "Let a bot play N level attempts headless from the saved level on, print a "
                   "line per attempt and a summary, and exit")
        ->check(CLI::PositiveNumber);
    cli.add_option("--bot", o.Bot, "The autoplay's player: careful or careless")
        ->check(CLI::IsMember({"careful", "careless"}));
    // needs looks the other option up by name at once, so --autoplay has to be added before this
    // one.
    cli.add_option("--soak-report", o.SoakReport,
                   "With --autoplay: every N attempts, between two levels (the level left alone "
                   "for 5 s, then loaded again), print the live objects, pooled objects, physics "
                   "objects, tweens, routines and resident "
                   "memory")
        ->check(CLI::PositiveNumber)
        ->needs("--autoplay");
    cli.add_option("--level-map", o.LevelMap,
                   "Draw level N of the level list from above, with the careful bot's path, into "
                   "the --screenshot file, and exit")
        ->check(CLI::PositiveNumber);
    // Kept in a variable so that --replay can exclude it; CLI11 applies the exclusion in both
    // directions.
    auto* record = cli.add_option("--record", o.Record,
                                  "Write the run (seed, level, upgrades, every frame's time step "
                                  "and input, and how it ended) to FILE");
    cli.add_option("--replay", o.Replay,
                   "Play the run in FILE again (in the window or --headless) and exit: 0 when it "
                   "ends with the recorded result, gold and frame count")
        ->check(CLI::ExistingFile)
        ->excludes(record);
    cli.add_flag("--debug", o.Debug, "Debug mode: short loading, debug panel, frame meter");
    // CLI11 reads an empty string from a check as success and other text as the error. The parsed
    // mode is dropped; the field keeps the typed text.
    cli.add_option("--ad-mode", o.AdMode,
                   "Local ad service: ok, no-fill, load-error, not-ready, play-fail or "
                   "close-early (default: from Config/ServiceSettings)")
        ->check([](const std::string& s) -> std::string {
            Engine::LocalAdMode mode;
            return Engine::LocalAdSettings::ParseMode(s, mode)
                       ? std::string()
                       : "expected ok, no-fill, load-error, not-ready, play-fail or close-early";
        });
    // 0 is a valid delay, so the default -1 lies outside the range and still means that none was
    // given.
    cli.add_option("--ad-load-delay", o.AdLoadDelay,
                   "Seconds every ad load takes (default: 0.5 to 1.5, from the settings)")
        ->check(CLI::Range(0.0, 60.0));
    cli.add_flag("--test-video", o.TestVideo,
                 "Request one rewarded video once the first level is ready");
    cli.add_option("--open-panel", o.OpenPanel,
                   "Open the shop, settings or (with --debug) debug panel once the first level "
                   "is ready")
        ->check(CLI::IsMember({"shop", "settings", "debug"}));
}

}  // namespace Brawnlane
