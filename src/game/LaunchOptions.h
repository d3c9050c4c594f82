// LaunchOptions: what the command line asks of the game itself. The start-up code (GameBoot)
// sets it from the parsed options before the game scene is built; the managers read it at
// their creation. `--debug` switches the game manager's debug mode on, whatever the scene says;
// `--test-video` makes one rewarded-video request once the first level is ready.
#pragma once

namespace Brawnlane {

class LaunchOptions {
public:
    static void SetDebug(bool debug) { _debug = debug; }
    /// True when the game was started with --debug.
    static bool IsDebug() { return _debug; }
    static void SetTestVideo(bool testVideo) { _testVideo = testVideo; }
    /// True when the game was started with --test-video.
    static bool IsTestVideo() { return _testVideo; }

private:
    static inline bool _debug = false;
    static inline bool _testVideo = false;
};

}  // namespace Brawnlane
