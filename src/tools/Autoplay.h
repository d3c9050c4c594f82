// Autoplay: the game played by a bot, headless, through the player's own input: a finger
// drag on the screen starts each level and the bot's drags steer it. It plays from the saved
// level on, plays a failed level again, spends the gold on upgrades between levels as a
// player would, and reports each attempt and a summary. `--autoplay N` runs it for N attempts
// (RunAutoplay); tests and the level map drive it attempt by attempt.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "src/game/LaunchOptions.h"
#include "src/tools/AutoplayBot.h"
#include "src/tools/TrackModel.h"

namespace Brawnlane {

/// One attempt at a level.
struct AutoplayAttempt {
    /// The level number as shown (saved level + 1) and its template.
    int Level = 0;
    std::string Template;
    bool Won = false;
    /// The failure reason's name ("NoGround"), "Timeout", or "" for a win.
    std::string Reason;
    /// How far along the track the runner came, 0..1, and whether it left the track's far end.
    float Reached = 0;
    bool PastEnd = false;
    int Discs = 0;
    int Diamonds = 0;
    /// The level's gold multiplier at its highest.
    int Multiplier = 1;
    /// Gold the level paid.
    int GoldPaid = 0;
    /// Gold spent on upgrades after the attempt.
    int GoldSpent = 0;
    /// Game seconds from the start gesture to the end of the attempt.
    double Seconds = 0;
    /// The runner's track, x and z, a point every tenth of a second.
    std::vector<Engine::Vector2> Path;

    std::string ToString() const;
};

struct AutoplaySummary {
    int Won = 0;
    int Lost = 0;
    int GoldPaid = 0;
    int GoldSpent = 0;
    double GameSeconds = 0;
    /// "autoplay: W won, L lost" and the totals.
    std::string ToString() const;
};

/// One finger event of the bot, recorded to play the same frames again.
struct AutoplayInput {
    enum class Kind { Down, Move, Up };
    Kind Action = Kind::Move;
    /// Frames the autoplay had run when it came (it comes before the next frame).
    std::uint64_t Frame = 0;
    Engine::Vector2 At;
    /// Gives the event to the input system as the bot did.
    void Apply() const;
};

/// What a long autoplay watches for leaks, read between levels.
struct SoakCounts {
    /// After this many attempts.
    int Attempts = 0;
    /// Engine objects alive (game objects, components, assets) and the scene's game objects.
    std::size_t Objects = 0;
    std::size_t GameObjects = 0;
    /// Idle objects in the object pools.
    std::size_t Pooled = 0;
    /// Collision objects in the physics world.
    std::size_t Bodies = 0;
    std::size_t Tweens = 0;
    std::size_t Routines = 0;
    /// Resident memory in KiB (0 where the system does not tell).
    std::size_t RssKiB = 0;

    static SoakCounts Read(Engine::Scene& scene, int attempts);
    /// "soak: after N attempts: objects ... rss K KiB", one line.
    std::string ToString() const;
};

class Autoplay {
public:
    /// Plays in `scene`, a game scene built as the game builds it.
    Autoplay(Engine::Scene& scene, BotKind bot, std::uint32_t seed);
    ~Autoplay();

    /// Plays the current level once: waits for it to load, starts it with a drag, steers it
    /// to its end (a win, a death, or `maxSeconds` of game time), then spends the gold and
    /// loads the next level, or the same one after a failure.
    AutoplayAttempt PlayAttempt(double maxSeconds = 300);
    /// `attempts` attempts, each reported to onAttempt as it ends.
    AutoplaySummary Play(int attempts,
                         const std::function<void(const AutoplayAttempt&)>& onAttempt);

    /// Runs frames until the level being loaded is ready (at most `maxSeconds` of game time).
    void WaitForLevel(double maxSeconds = 30);

    /// Loads the saved level again and runs frames until the old one is gone and the new one
    /// is not made yet (at most `maxSeconds` of game time); true once there. What lives then
    /// is what outlives every level, so counts read there compare across levels of any size.
    bool ReloadToBetweenLevels(double maxSeconds = 30);

    /// Spends the saved gold on the upgrades a player would buy (muscle for start discs,
    /// carry limit once the start discs come close to it); returns the gold spent.
    static int SpendGold();
    /// Called every playing frame before the bot steers, with what the bot sees (screenshots
    /// of moments of a run are taken from here).
    std::function<void(const BotView&)> OnFrame;
    /// The track of the last attempt, as the bot read it.
    const TrackModel& GetTrack() const { return _track; }

    /// On: every finger event is kept (GetInputs), so that the same frames can be played
    /// again in a fresh game without the bot (the busiest-stretch benchmarks do).
    void RecordInputs(bool on) { _recording = on; }
    const std::vector<AutoplayInput>& GetInputs() const { return _inputs; }
    /// Frames the autoplay has run.
    std::uint64_t GetFrames() const { return _frames; }
    /// Called after every frame the autoplay runs.
    void SetFrameObserver(std::function<void()> observer) { _observer = std::move(observer); }

private:
    void Frame(float steer);
    void StartGesture();
    void Step();
    void Finger(AutoplayInput::Kind kind);

    Engine::Scene& _scene;
    AutoplayBot _bot;
    TrackModel _track;
    /// Where the finger is and whether it is down.
    Engine::Vector2 _finger;
    bool _fingerDown = false;
    std::uint64_t _frames = 0;
    bool _recording = false;
    std::vector<AutoplayInput> _inputs;
    std::function<void()> _observer;
};

/// --autoplay: opens the save store, builds the game scene, plays and prints; the exit code.
int RunAutoplay(const LaunchOptions& options);

}  // namespace Brawnlane
