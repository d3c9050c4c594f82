/*
 * Runs a whole game scene in fixed 1/60 second steps and plays it with injected finger events.
 * Each attempt waits for the level, swipes until the run starts, then every frame turns the
 * runner's state into a view for the bot and the bot's answer into a drag; the result is read from
 * the saved record. Game time advances only through Step, so every wait here works by running
 * frames. An attempt leaves the next level loading, which the following attempt waits out first.
 * The command-line entry wraps this in a scene, prints results and can print object counts between
 * levels.
 */
#include "src/tools/Autoplay.h"

#include <fmt/format.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "engine/core/EnumNames.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenManager.h"
#include "src/GameBoot.h"
#include "src/core/GOPoolManager.h"
#include "src/data/DataManager.h"
#include "src/game/GameManager.h"
#include "src/game/LevelController.h"
#include "src/player/PlayerController.h"

namespace Brawnlane {

using namespace Engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;
/// The finger that plays: one id for the whole autoplay.
constexpr std::int64_t kFingerId = 7;
/// Frames a start swipe takes each way, and the pixels it moves per frame.
constexpr int kSwipeFrames = 8;
constexpr float kSwipeStep = 12;
/// Game seconds a level stands untouched before the counts between levels are read.
constexpr double kSettleSeconds = 5;

// Null when there is no data manager or its config is not loaded, so callers must check before
// use.
const GameDataConfig* Config() {
    const DataManager* data = DataManager::Instance();
    return data ? data->GameDataCfg.get() : nullptr;
}

// Maps a roll to at most 180 degrees either way, so that a small lean to either side is a small
// number: 350 becomes -10, while 10 stays 10. The bot steers by the sign.
float SignedRoll(const Quaternion& q) {
    float roll = Math::ToEuler(q).z;
    return roll > 180 ? roll - 360 : roll;
}

}  // namespace

// A system the scene does not have leaves its count at 0.
SoakCounts SoakCounts::Read(Scene& scene, int attempts) {
    SoakCounts c;
    c.Attempts = attempts;
    c.Objects = ObjectRegistry::LiveCount();
    c.GameObjects = scene.GetObjectCount();
    c.Pooled = GOPoolManager::IdleCount();
    if (const PhysicsWorld* physics = scene.GetSystem<PhysicsWorld>())
        c.Bodies = physics->GetCollisionObjectCount();
    if (const TweenManager* tweens = scene.GetSystem<TweenManager>())
        c.Tweens = tweens->ActiveCount();
    c.Routines = scene.GetScheduler().RunningCount();
    // statm: total and resident pages.
    std::ifstream statm("/proc/self/statm");
    // Both values stay 0 when the file cannot be read, and the memory figure with them. With
    // 4096-byte pages, 25600 resident pages give 102400 KiB.
    std::size_t total = 0, resident = 0;
    if (statm >> total >> resident)
        c.RssKiB = resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) / 1024;
    return c;
}

std::string SoakCounts::ToString() const {
    return fmt::format(
        "soak: after {} attempts: objects {} game objects {} pooled {} bodies {} tweens {} "
        "routines {} rss {} KiB",
        Attempts, Objects, GameObjects, Pooled, Bodies, Tweens, Routines, RssKiB);
}

// The column widths are minimums that keep successive attempts aligned; a longer template path
// pushes the rest of its line to the right. Reached is rounded, so 0.876 prints as 88%.
std::string AutoplayAttempt::ToString() const {
    std::string result = Won ? "won" : "lost " + Reason;
    if (!Won && PastEnd) result += " (past the track's end)";
    return fmt::format(
        "level {:>3}  {:<24} {:<34} reached {:>3}%  discs {:>3}  diamonds {:>3}  x{:<2}  gold "
        "+{:<4} spent {:<4} time {:.1f} s",
        Level, Template, result, int(std::lround(Reached * 100)), Discs, Diamonds, Multiplier,
        GoldPaid, GoldSpent, Seconds);
}

std::string AutoplaySummary::ToString() const {
    return fmt::format("autoplay: {} won, {} lost; gold +{} spent {}; game time {:.1f} s", Won,
                       Lost, GoldPaid, GoldSpent, GameSeconds);
}

// Without a window the screen may have no size. Finger positions and the drag scale come from that
// size, so one is set before the first gesture; a size already set is kept.
Autoplay::Autoplay(Scene& scene, BotKind bot, std::uint32_t seed) : _scene(scene), _bot(bot, seed) {
    if (Input::GetScreenSize().x <= 0) Input::SetScreenSize({1080, 1920});
}

// Input is reached through static calls and not owned here, so a finger still down is lifted
// rather than left pressed.
Autoplay::~Autoplay() {
    if (_fingerDown) Finger(AutoplayInput::Kind::Up);
}

// The count goes up after the frame and before the observer, so the observer sees the frame just
// run included.
void Autoplay::Step() {
    _scene.RunFrames(1, kFrame);
    ++_frames;
    if (_observer) _observer();
}

// Records the event with the number of frames already run, then sends it. It uses _finger as it
// stands and leaves _fingerDown alone: callers set the position before the call and keep the flag
// themselves.
void Autoplay::Finger(AutoplayInput::Kind kind) {
    if (_recording) _inputs.push_back({kind, _frames, _finger});
    switch (kind) {
        case AutoplayInput::Kind::Down:
            Input::FingerDown(kFingerId, _finger);
            break;
        case AutoplayInput::Kind::Move:
            Input::FingerMove(kFingerId, _finger);
            break;
        case AutoplayInput::Kind::Up:
            Input::FingerUp(kFingerId, _finger);
            break;
    }
}

// Uses the same finger id as the live run, so a replayed Move or Up belongs to the replayed Down.
void AutoplayInput::Apply() const {
    switch (Action) {
        case Kind::Down:
            Input::FingerDown(kFingerId, At);
            break;
        case Kind::Move:
            Input::FingerMove(kFingerId, At);
            break;
        case Kind::Up:
            Input::FingerUp(kFingerId, At);
            break;
    }
}

// Sends at most one finger event and then runs one frame. With steer 0 and the finger down, it
// sends nothing and only runs the frame.
void Autoplay::Frame(float steer) {
    const Vector2 screen = Input::GetScreenSize();
    // The bot steers in units of the reference width. On a screen twice that wide, a steer of 10
    // becomes 20 pixels.
    const float px = steer * screen.x / Input::kReferenceWidth;
    // A finger at the screen's edge is lifted and put down again near the middle, as a hand
    // does; the frame it comes down in drags nothing.
    if (_fingerDown && (_finger.x + px < 0 || _finger.x + px > screen.x)) {
        // The steer of this frame is dropped, and the next frame's too, because that one goes to
        // putting the finger down.
        Finger(AutoplayInput::Kind::Up);
        _fingerDown = false;
    } else if (!_fingerDown) {
        _finger = {screen.x * 0.5f, screen.y * 0.3f};
        Finger(AutoplayInput::Kind::Down);
        _fingerDown = true;
    } else if (px != 0) {
        _finger.x += px;
        Finger(AutoplayInput::Kind::Move);
    }
    Step();
}

// Swipes right and back, up to 8 frames of 12 pixels each way, so a full swipe reaches 96 pixels
// and returns to where it began. Each event gets its own frame. It makes one try and ends with the
// finger up; the caller repeats it until the run starts.
void Autoplay::StartGesture() {
    const Vector2 screen = Input::GetScreenSize();
    if (_fingerDown) {
        Finger(AutoplayInput::Kind::Up);
        Step();
    }
    _finger = {screen.x * 0.5f, screen.y * 0.3f};
    Finger(AutoplayInput::Kind::Down);
    Step();
    // The finger lifts as soon as the run starts: what it dragged after that would steer.
    const GameManager* gm = GameManager::Instance();
    for (int i = 0; i < 2 * kSwipeFrames; ++i) {
        if (gm && gm->GetEnumGameState() == EnumGameState::Playing) break;
        _finger.x += i < kSwipeFrames ? kSwipeStep : -kSwipeStep;
        Finger(AutoplayInput::Kind::Move);
        Step();
    }
    Finger(AutoplayInput::Kind::Up);
    _fingerDown = false;
    Step();
}

// Plays one attempt in order: wait for the level, read its track, start, steer, wait for the
// outcome, spend the gold, ask for the next level. The two early returns happen before any gesture
// and leave the level as it is.
AutoplayAttempt Autoplay::PlayAttempt(double maxSeconds) {
    AutoplayAttempt out;
    GameManager* gm = GameManager::Instance();
    DataManager* data = DataManager::Instance();
    PlayerDataEntity* record = DataManager::GetPlayerData();
    const GameDataConfig* cfg = Config();
    // An empty level list must stop here, since the template index below is worked out from the
    // list's size.
    if (!gm || !data || !record || !cfg || cfg->LevelObjs.empty()) {
        out.Reason = "NoGame";
        return out;
    }
    // Checks the condition before each frame, so one that already holds costs no time, and once
    // more at the end, so one met on the very last frame still counts.
    const auto waitFor = [&](auto done, double seconds) {
        const double end = Time::FrameTime() + seconds;
        while (!done() && Time::FrameTime() < end)
            Step();
        return done();
    };
    // A copy, because the record's level moves on with a win. Comparing the two later is the only
    // test for a win.
    const int startLevel = record->Level;
    out.Level = startLevel + 1;
    const int index = GameManager::GetLevelTemplateIndex(startLevel, int(cfg->LevelObjs.size()));
    const Template* tmpl = cfg->LevelObjs[index].get();
    out.Template = tmpl ? tmpl->GetPath() : "?";
    // Right after a level ends the old level still stands while the next one loads.
    if (!waitFor([&] { return !gm->IsLoadingLevel() && gm->CurLevelCtrl && gm->PlayerCtrl; }, 30)) {
        out.Reason = "NoLevel";
        return out;
    }
    // The track is kept in a member because the bot holds a pointer to it for the whole attempt.
    _track = TrackModel::Read(gm->CurLevelCtrl->GetGameObject(), out.Template, tmpl);
    const TrackModel& model = _track;
    _bot.SetTrack(&model, tmpl);
    const int goldBefore = record->Gold;

    // The start: swipes as a player makes them until the run starts (the first load of a
    // session keeps the level waiting a few seconds).
    const double startBy = Time::FrameTime() + 30;
    // Each pass is a whole gesture of about 18 frames, so the deadline can be overrun by one. If
    // the run never starts, the loop below is skipped and the attempt ends as "NoFinish".
    while (gm->GetEnumGameState() != EnumGameState::Playing && Time::FrameTime() < startBy)
        StartGesture();
    // Taken after the swipes, so neither the reported time nor the limit on the attempt includes
    // them.
    const double start = Time::FrameTime();
    const float limitX = DataManager::GetPlayerCtrlData()
                             ? DataManager::GetPlayerCtrlData()->MoveXLimit
                             : PlayerCtrlData{}.MoveXLimit;
    const PlayerCtrlData tuning =
        DataManager::GetPlayerCtrlData() ? *DataManager::GetPlayerCtrlData() : PlayerCtrlData{};
    const float stackHalf = tuning.Barbell_CenterWidthHalf;
    const float discWidth = tuning.Barbell_DiscWidth;
    // At least 1, so that the division for Reached is sound even for a track without length.
    const float length = std::max(model.EndZ - model.StartZ, 1.0f);
    float farZ = model.StartZ;
    int frame = 0;
    bool dead = false;
    bool finished = false;
    // Ends on a death, at the finish point, on the time limit, when the player object is gone, or
    // when the game leaves the Playing state by itself.
    while (gm->GetEnumGameState() == EnumGameState::Playing) {
        PlayerController* player = gm->PlayerCtrl.Get();
        if (!player) break;
        const PlayerState state = player->GetPlayerState();
        if (state == PlayerState::Die) {
            dead = true;
            break;
        }
        if (state == PlayerState::MoveFinishPoint) {
            finished = true;
            break;
        }
        const Transform& t = player->GetTransform();
        BotView view;
        view.Position = t.GetPosition();
        view.Roll = SignedRoll(t.GetRotation());
        view.State = state;
        view.Discs = player->GetDiscNum();
        view.LimitX = limitX;
        // How far the bar reaches to one side: the half centre plus half the discs, with half a
        // disc added to cover an odd count. Nine discs 0.08 wide add 0.4.
        view.StackReach = stackHalf + 0.5f * float(view.Discs + 1) * discWidth;
        farZ = std::max(farZ, view.Position.z);
        // Every sixth frame of 1/60 second gives one point per tenth of a second.
        if (frame++ % 6 == 0) out.Path.push_back({view.Position.x, view.Position.z});
        if (const LevelController* level = gm->CurLevelCtrl.Get()) {
            // The highest values seen are kept, so a later drop, or the level object going away,
            // does not lose them.
            out.Multiplier = std::max(out.Multiplier, level->GetLevelDataEntity().DashMultipGold);
            out.Diamonds = std::max(out.Diamonds, level->GetLevelDataEntity().BaseGold);
        }
        if (Time::FrameTime() - start > maxSeconds) {
            out.Reason = "Timeout";
            break;
        }
        if (OnFrame) OnFrame(view);
        Frame(_bot.Steer(view, float(kFrame)));
    }
    // No frame runs here: the lift is taken in with the next frame, whichever wait runs it.
    if (_fingerDown) {
        Finger(AutoplayInput::Kind::Up);
        _fingerDown = false;
    }
    if (PlayerController* player = gm->PlayerCtrl.Get()) {
        // After a death the count comes from the value kept for the death, not from the current
        // one.
        out.Discs = dead ? player->GetDeathDiscNum() : player->GetDiscNum();
        farZ = std::max(farZ, player->GetTransform().GetPosition().z);
        out.Path.push_back({player->GetTransform().GetPosition().x, farZ});
        if (dead) out.Reason = std::string(EnumName(player->GetFailureReason()));
    }
    if (dead) {
        // The result is ignored: if the end state does not come within 5 seconds, the attempt goes
        // on regardless.
        waitFor([&] { return gm->GetEnumGameState() == EnumGameState::End; }, 5);
    }
    // A win walks to the finish point, then pays (GameEndPoint) and moves the saved level on.
    if (!dead && (finished || gm->GetEnumGameState() == EnumGameState::End))
        waitFor([&] { return record->Level != startLevel; }, 20);
    // Reaching the finish is not enough: if the saved level has not moved on within the wait, the
    // attempt is lost as "NoFinish". A win clears any reason set before.
    out.Won = record->Level != startLevel;
    if (out.Won)
        out.Reason.clear();
    else if (out.Reason.empty())
        out.Reason = "NoFinish";
    out.Seconds = Time::FrameTime() - start;
    // Clamped for the report, while PastEnd uses the raw distance. On a track from 0 to 200, a
    // runner who got to 150 reached 0.75, and one who got to 210 reached 1 with PastEnd set.
    out.Reached = std::clamp((farZ - model.StartZ) / length, 0.0f, 1.0f);
    out.PastEnd = farZ > model.EndZ;
    // Must be read before SpendGold, which lowers the same balance.
    out.GoldPaid = std::max(record->Gold - goldBefore, 0);
    out.GoldSpent = SpendGold();
    // Drops the bot's pointers to this level's track and template before another level is loaded.
    _bot.SetTrack(nullptr, nullptr);
    gm->LoadLevelScene();
    return out;
}

// Returns the same way whether the level is ready or the time ran out; a caller that needs to know
// must check.
void Autoplay::WaitForLevel(double maxSeconds) {
    GameManager* gm = GameManager::Instance();
    const double end = Time::FrameTime() + maxSeconds;
    while (gm && gm->IsLoadingLevel() && Time::FrameTime() < end)
        Step();
}

// The limit applies to each of the two loads separately, with the settling time between them, so a
// call can take longer than maxSeconds in all.
bool Autoplay::ReloadToBetweenLevels(double maxSeconds) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return false;
    // The level that stands is left alone for a while first: pooled effects, panel fades and
    // timers of the attempt just ended come back or end, whatever moment it ended at.
    WaitForLevel(maxSeconds);
    const double settled = Time::FrameTime() + kSettleSeconds;
    while (Time::FrameTime() < settled)
        Step();
    gm->LoadLevelScene();
    const double end = Time::FrameTime() + maxSeconds;
    while (gm->IsLoadingLevel() && Time::FrameTime() < end) {
        Step();
        // The old level is gone; the moment counts only if the load is still under way. If both
        // changed within one frame, there was no gap to read in and the answer is false.
        if (!gm->CurLevelCtrl) return gm->IsLoadingLevel();
    }
    return false;
}

int Autoplay::SpendGold() {
    DataManager* data = DataManager::Instance();
    PlayerDataEntity* record = DataManager::GetPlayerData();
    if (!data || !record) return 0;
    const int before = record->Gold;
    for (;;) {
        // Start discs are what a run is made of; the carry limit is bought once the start
        // discs fill most of it, or when no muscle level is left to buy.
        const bool nearLimit = data->GetPlayerMuscleValue() + 6 > data->GetPlayerMuscleLimit();
        // Tries the preferred upgrade first and the other only if that is refused; the loop ends
        // when both are. The choice is made afresh after each purchase. With a limit of 20, a
        // muscle value of 14 still buys muscle, while 15 tries the limit first.
        if (!data->UpPlayerLevel(!nearLimit) && !data->UpPlayerLevel(nearLimit)) break;
    }
    return before - record->Gold;
}

// An attempt that could not start is still counted as lost and reported, and then ends the series,
// since the next would most likely meet the same obstacle.
AutoplaySummary Autoplay::Play(int attempts,
                               const std::function<void(const AutoplayAttempt&)>& onAttempt) {
    AutoplaySummary summary;
    for (int i = 0; i < attempts; ++i) {
        const AutoplayAttempt a = PlayAttempt();
        ++(a.Won ? summary.Won : summary.Lost);
        summary.GoldPaid += a.GoldPaid;
        summary.GoldSpent += a.GoldSpent;
        summary.GameSeconds += a.Seconds;
        if (onAttempt) onAttempt(a);
        if (a.Reason == "NoGame" || a.Reason == "NoLevel") break;
    }
    return summary;
}

// Returns 2 for an unknown bot name, 1 when the save store or the scene cannot be set up, and 0
// once the attempts have been played.
int RunAutoplay(const LaunchOptions& options) {
    std::string error;
    const std::optional<BotKind> bot = BotKindFromName(options.Bot);
    if (!bot) {
        std::fprintf(stderr, "--bot %s: expected careful or careless\n", options.Bot.c_str());
        return 2;
    }
    if (!OpenSaveStore(options, error)) {
        Log::Error("{}", error);
        return 1;
    }
    const auto wallStart = std::chrono::steady_clock::now();
    {
        // The autoplay is declared after the scene it refers to, so it is destroyed first and its
        // destructor can still lift the finger.
        Scene scene;
        scene.GetOrAddSystem<InputSystem>();
        if (!BuildGameScene(scene, error)) {
            Log::Error("cannot start the autoplay: {}", error);
            return 1;
        }
        Autoplay autoplay(scene, *bot, options.Seed ? *options.Seed : 0);
        int attempts = 0;
        const AutoplaySummary summary =
            autoplay.Play(options.Autoplay, [&](const AutoplayAttempt& a) {
                std::printf("%s\n", a.ToString().c_str());
                ++attempts;
                // With a report every 10 attempts, this holds after 10, 20 and so on. Zero turns
                // reports off and must be tested first, as it would otherwise be the divisor.
                if (options.SoakReport > 0 && attempts % options.SoakReport == 0) {
                    // Levels differ in size by thousands of objects: the counts are read
                    // between two levels, where only what outlives them all is left.
                    if (autoplay.ReloadToBetweenLevels())
                        std::printf("%s\n", SoakCounts::Read(scene, attempts).ToString().c_str());
                    else
                        std::printf("soak: after %d attempts: no moment between two levels\n",
                                    attempts);
                    // The reload stopped halfway through a load on purpose; the new level is
                    // finished here before the next attempt.
                    autoplay.WaitForLevel();
                }
                std::fflush(stdout);
            });
        // Real time includes building the scene and all waits, while the game seconds cover only
        // the attempts themselves, so the printed ratio is on the low side. 600 game seconds in 3
        // real ones print as 200.
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        // The speed goes to stderr: the summary on stdout is the same on every run of a seed.
        std::fprintf(stderr, "autoplay: real time %.1f s, %.0f times real time\n", wall,
                     wall > 0 ? summary.GameSeconds / wall : 0.0);
        std::printf("%s\n", summary.ToString().c_str());
        std::fflush(stdout);
    }
    // Lost levels are the report's business, not a failure of the program.
    return 0;
}

}  // namespace Brawnlane
