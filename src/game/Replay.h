// Replays: a run written down frame by frame and played again. `--record FILE` writes what a
// run starts from (the build, the random seed, the player record with its level and upgrades,
// the comfort settings, the screen) and every frame's time step and input until the run ends,
// then how it ended: won or lost, the gold and the number of frames. `--replay FILE` starts
// from the same place on a save of its own and feeds the frames back, in a window or headless;
// it ends with the same result, gold and frame count, or says where it did not.
//
// The file is JSON with a checksum over its content: a file edited by hand is refused, and so
// is one of another build (the game's and the engine's versions and a hash of the level data),
// whose runs would go differently.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"

namespace Brawnlane {

struct ReplayResult {
    /// "won" or "lost".
    std::string Outcome;
    /// The saved gold once the run ended (a win has paid the level's gold by then).
    int Gold = 0;
    /// The gold the level collected.
    int LevelGold = 0;
    /// Frames from the first one to the one the run ended in.
    std::uint64_t Frames = 0;
    bool operator==(const ReplayResult&) const = default;
    std::string ToString() const;
};

struct ReplayFrame {
    double Delta = 0;
    Engine::InputFrame Input;
};

struct ReplayFile {
    static constexpr int kFormat = 1;
    std::string Build;
    std::uint32_t Seed = 0;
    /// The player record's JSON at the start.
    std::string Record;
    /// The comfort settings' JSON at the start (they change what a frame does).
    std::string Comfort;
    int ScreenWidth = 540, ScreenHeight = 960;
    std::vector<ReplayFrame> Frames;
    std::optional<ReplayResult> Result;

    std::string ToText() const;
    /// Reads a file's text; nullopt with a reason for text that is not a replay as the game
    /// wrote it (changed since, or of another format).
    static std::optional<ReplayFile> FromText(std::string_view text, std::string& error);
    /// True when this build recorded it (the asset root must be set); false with the reason.
    bool MatchesThisBuild(std::string& error) const;
    bool Write(const std::filesystem::path& file, std::string& error) const;
    static std::optional<ReplayFile> Read(const std::filesystem::path& file, std::string& error);
};

/// This build as replays know it: the versions and a hash of the level data.
std::string ReplayBuildId();

/// How a run ended, once it has (polled after each frame): the runner reached the finish and
/// the level was paid, or the level failed.
std::optional<ReplayResult> FinishedRun(std::uint64_t frames, int startLevel);

/// Writes a run. Frame() after each frame of the scene; the file is written when the run ends
/// (or at Finish, unfinished).
class ReplayRecorder {
public:
    ReplayRecorder(std::filesystem::path file, std::uint32_t seed);
    /// Before a frame: its time step.
    void BeginFrame(double delta);
    /// After the frame: its input, and whether the run ended.
    void EndFrame();
    /// Writes what there is if the run has not ended (the game was closed meanwhile).
    void Finish();
    bool IsDone() const { return _done; }
    const ReplayFile& GetFile() const { return _file; }

private:
    void Begin();
    void Save();

    std::filesystem::path _path;
    ReplayFile _file;
    double _delta = 0;
    int _startLevel = 0;
    bool _begun = false;
    bool _done = false;
};

/// Plays a run back. The store must hold the file's record and settings before the scene is
/// built (Prepare), and the seed must be the file's.
class ReplayPlayer {
public:
    explicit ReplayPlayer(ReplayFile file);
    /// Puts the file's record and comfort settings into the (fresh) store.
    static bool Prepare(const ReplayFile& file, std::string& error);
    /// Before a frame: the recorded time step and input; false once the frames are used up.
    bool BeginFrame(double& delta);
    /// After a frame: checks whether the run ended.
    void EndFrame();
    bool IsDone() const { return _done; }
    /// The run ended as recorded.
    bool Matched() const { return _matched; }
    /// One line on how the replay went.
    const std::string& Report() const { return _report; }

private:
    ReplayFile _file;
    std::size_t _next = 0;
    int _startLevel = 0;
    bool _begun = false;
    bool _done = false;
    bool _matched = false;
    std::string _report;
};

}  // namespace Brawnlane
