/*
 * Records a run as a seed, the starting data and one time step plus input per frame, and plays it
 * back to see whether it ends the same way. The recorder takes its snapshot at the first frame,
 * adds a frame at each EndFrame and saves once the run ends or Finish is called. For playback,
 * Prepare puts the recorded data into the store, then BeginFrame feeds the frames and EndFrame
 * compares the outcome. Both sides judge the end through FinishedRun, and the text form carries a
 * checksum and a build id.
 */
#include "src/game/Replay.h"

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Version.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Screen.h"
#include "src/GameBoot.h"
#include "src/data/ComfortSettings.h"
#include "src/data/DataManager.h"
#include "src/data/PlayerDataEntity.h"
#include "src/game/GameManager.h"
#include "src/game/LevelController.h"
#include "src/player/PlayerController.h"

namespace Brawnlane {

using namespace Engine;
using Json = nlohmann::json;

namespace {

// Running 64-bit hash: XOR with the byte, then multiply, wrapping on overflow. Passing the
// previous result as `h` continues it, so hashing "a" and then "b" gives the same value as hashing
// "ab". The unsigned char keeps bytes above 127 from being sign-extended.
std::uint64_t Fnv1a(std::string_view text, std::uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Pads to 16 digits, so 255 becomes 00000000000000ff and equal hashes give equal text.
std::string Hex(std::uint64_t v) {
    return fmt::format("{:016x}", v);
}

// Input flags, one bit each.
constexpr std::uint32_t kPointerDown = 1, kDownThisFrame = 2, kUpThisFrame = 4;

// The position in the array is the only label a value has, so this order and the indices in
// FrameFromJson must change together. A press in its first frame has flags 1 | 2 = 3.
Json FrameToJson(const ReplayFrame& f) {
    const InputFrame& i = f.Input;
    const std::uint32_t flags = (i.PointerDown ? kPointerDown : 0) |
                                (i.DownThisFrame ? kDownThisFrame : 0) |
                                (i.UpThisFrame ? kUpThisFrame : 0);
    return Json::array({f.Delta, i.Drag.x, i.Drag.y, i.Steer, i.Position.x, i.Position.y,
                        i.ScreenSize.x, i.ScreenSize.y, flags, i.TouchCount, i.Actions});
}

// On false, `f` may be partly filled, and the caller must drop it. The kinds are checked before
// the reads, so get does not throw here. A NaN or infinite value was dumped as null and fails the
// number check.
bool FrameFromJson(const Json& j, ReplayFrame& f) {
    if (!j.is_array() || j.size() != 11) return false;
    for (std::size_t k = 0; k < 8; ++k)
        if (!j[k].is_number()) return false;
    // The parser marks non-negative integers as unsigned, so a negative or fractional flag set,
    // touch count or action set is refused.
    for (std::size_t k = 8; k < 11; ++k)
        if (!j[k].is_number_unsigned()) return false;
    f.Delta = j[0].get<double>();
    // Written as a negated range, so a value that compares false with both bounds is refused too.
    if (!(f.Delta >= 0 && f.Delta <= 1)) return false;
    InputFrame& i = f.Input;
    i.Drag = {j[1].get<float>(), j[2].get<float>()};
    i.Steer = j[3].get<float>();
    i.Position = {j[4].get<float>(), j[5].get<float>()};
    i.ScreenSize = {j[6].get<float>(), j[7].get<float>()};
    const auto flags = j[8].get<std::uint32_t>();
    i.PointerDown = flags & kPointerDown;
    i.DownThisFrame = flags & kDownThisFrame;
    i.UpThisFrame = flags & kUpThisFrame;
    i.TouchCount = static_cast<int>(j[9].get<std::uint32_t>());
    i.Actions = j[10].get<std::uint32_t>();
    return true;
}

/// Everything in the file but its checksum.
Json Body(const ReplayFile& r) {
    Json frames = Json::array();
    for (const ReplayFrame& f : r.Frames)
        frames.push_back(FrameToJson(f));
    // The two screen numbers become a JSON array, since a braced list turns into an object only
    // when its elements are pairs starting with a string.
    Json j{{"Format", ReplayFile::kFormat},
           {"Build", r.Build},
           {"Seed", r.Seed},
           {"Record", r.Record},
           {"Comfort", r.Comfort},
           {"Screen", {r.ScreenWidth, r.ScreenHeight}},
           {"Frames", std::move(frames)}};
    // A run that did not end has no "Result" key at all, and FromText takes the missing key as no
    // result.
    if (r.Result)
        j["Result"] = {{"Outcome", r.Result->Outcome},
                       {"Gold", r.Result->Gold},
                       {"LevelGold", r.Result->LevelGold},
                       {"Frames", r.Result->Frames}};
    return j;
}

}  // namespace

std::string ReplayResult::ToString() const {
    return fmt::format("{}, gold {}, level gold {}, {} frames", Outcome, Gold, LevelGold, Frames);
}

// The hash runs on through the files in a fixed order, so a changed byte in a file or a different
// order of levels is meant to give another id. A file that cannot be read is skipped without an
// error.
std::string ReplayBuildId() {
    const AppInfo info = GameInfo();
    // What decides how a run goes: the tuning, the level table and the levels themselves.
    std::uint64_t h = Fnv1a("");
    std::string text, error;
    for (const char* path : {"Config/GameDataConfig", "Config/PlayerCtrlData",
                             "Resources/Brawnlane/Config/PlayerLevelCfg"}) {
        if (!AssetDatabase::ReadText(path, ".json", text, error)) continue;
        h = Fnv1a(text, h);
        if (std::string_view(path) != "Config/GameDataConfig") continue;
        // With exceptions off, broken JSON gives a discarded value that is not an object, so the
        // level list is passed over and only the config text itself counts.
        const Json config = Json::parse(text, nullptr, false);
        const auto levels = config.is_object() ? config.find("LevelObjs") : config.end();
        if (config.is_object() && levels != config.end() && levels->is_array())
            for (const Json& level : *levels) {
                std::string levelText;
                if (level.is_string() &&
                    AssetDatabase::ReadText(level.get<std::string>(), ".json", levelText, error))
                    h = Fnv1a(levelText, h);
            }
    }
    return fmt::format("{} {} / engine {} / data {}", info.Name, info.Version, kEngineVersion,
                       Hex(h));
}

// The checksum covers the compact dump of the body and is added afterwards, so it is not part of
// what it covers.
std::string ReplayFile::ToText() const {
    Json j = Body(*this);
    j["Checksum"] = Hex(Fnv1a(j.dump()));
    return j.dump() + "\n";
}

// The checks go from coarse to fine: a JSON object, the checksum, the format number, then the
// parts. Each failure sets `error` and returns nothing, so a half-read file does not reach the
// caller.
std::optional<ReplayFile> ReplayFile::FromText(std::string_view text, std::string& error) {
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a replay (no JSON object)";
        return std::nullopt;
    }
    const auto sum = j.find("Checksum");
    if (sum == j.end() || !sum->is_string()) {
        error = "no checksum: not a replay this game wrote";
        return std::nullopt;
    }
    const std::string expected = sum->get<std::string>();
    // The checksum was taken without this key. Json keeps object keys sorted, so dumping the
    // parsed rest gives the text that was hashed, and whitespace between the parts has no effect.
    j.erase("Checksum");
    if (Hex(Fnv1a(j.dump())) != expected) {
        error = "the checksum does not match: the file was changed after it was recorded";
        return std::nullopt;
    }
    ReplayFile r;
    // at and get throw on a missing key or a wrong kind; the catch below turns that into an error
    // text.
    try {
        if (j.at("Format").get<int>() != kFormat) {
            error = fmt::format("format {} (this build reads {})", j.at("Format").dump(), kFormat);
            return std::nullopt;
        }
        r.Build = j.at("Build").get<std::string>();
        r.Seed = j.at("Seed").get<std::uint32_t>();
        r.Record = j.at("Record").get<std::string>();
        r.Comfort = j.at("Comfort").get<std::string>();
        r.ScreenWidth = j.at("Screen").at(0).get<int>();
        r.ScreenHeight = j.at("Screen").at(1).get<int>();
        for (const Json& f : j.at("Frames")) {
            ReplayFrame frame;
            if (!FrameFromJson(f, frame)) {
                // Counts from 1: with two frames already read, a bad one is reported as frame 3.
                error = fmt::format("frame {} is not a frame", r.Frames.size() + 1);
                return std::nullopt;
            }
            r.Frames.push_back(frame);
        }
        if (const auto res = j.find("Result"); res != j.end()) {
            ReplayResult result;
            result.Outcome = res->at("Outcome").get<std::string>();
            result.Gold = res->at("Gold").get<int>();
            result.LevelGold = res->at("LevelGold").get<int>();
            result.Frames = res->at("Frames").get<std::uint64_t>();
            r.Result = result;
        }
    } catch (const Json::exception& e) {
        error = std::string("a part is missing or of the wrong kind: ") + e.what();
        return std::nullopt;
    }
    return r;
}

// Builds the id afresh from the assets, so they must be readable by now. The texts must be equal
// in full: name, versions and data hash.
bool ReplayFile::MatchesThisBuild(std::string& error) const {
    const std::string build = ReplayBuildId();
    if (Build == build) return true;
    error = fmt::format(
        "recorded by another build ({}); this is {}: the run would not go the "
        "same way",
        Build, build);
    return false;
}

// Replaces an existing file. A failed open leaves the stream in a failed state, so it ends in the
// same error as a failed write.
bool ReplayFile::Write(const std::filesystem::path& file, std::string& error) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) out << ToText();
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

std::optional<ReplayFile> ReplayFile::Read(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto r = FromText(text.str(), error);
    // Puts the path in front, since FromText does not know which file the text came from.
    if (!r) error = file.string() + ": " + error;
    return r;
}

// Returns nothing while the run is still going. A changed saved level number means a win and is
// tested first; a loss needs both the End state and a dead runner. The caller passes its own frame
// count, and the gold values are those at the moment of the call.
std::optional<ReplayResult> FinishedRun(std::uint64_t frames, int startLevel) {
    const PlayerDataEntity* record = DataManager::GetPlayerData();
    GameManager* game = GameManager::Existing();
    if (!record || !game) return std::nullopt;
    ReplayResult r;
    r.Frames = frames;
    r.Gold = record->Gold;
    const LevelController* level = game->CurLevelCtrl.Get();
    r.LevelGold = level ? game->GetLevelFinalGold() : 0;
    if (record->Level != startLevel) {
        r.Outcome = "won";
        return r;
    }
    const PlayerController* player = game->PlayerCtrl.Get();
    if (game->GetEnumGameState() == EnumGameState::End && player &&
        player->GetPlayerState() == PlayerState::Die) {
        r.Outcome = "lost";
        return r;
    }
    return std::nullopt;
}

// [SECTION] Recorder

ReplayRecorder::ReplayRecorder(std::filesystem::path file, std::uint32_t seed)
    : _path(std::move(file)) {
    _file.Seed = seed;
}

// Runs at the first BeginFrame, so the saved record, comfort settings and screen size are taken
// before that frame can change them. The level number kept here is what FinishedRun later compares
// with.
void ReplayRecorder::Begin() {
    _begun = true;
    _file.Build = ReplayBuildId();
    if (const PlayerDataEntity* record = DataManager::GetPlayerData()) {
        _file.Record = record->ToJson();
        _startLevel = record->Level;
    }
    _file.Comfort = ComfortSettings::ToJson(ComfortSettings::Get());
    _file.ScreenWidth = Screen::GetWidth();
    _file.ScreenHeight = Screen::GetHeight();
}

void ReplayRecorder::BeginFrame(double delta) {
    if (_done) return;
    if (!_begun) Begin();
    _delta = delta;
}

// Joins the time step from BeginFrame with the input captured now. The frame is added before the
// end is tested, so a run that ends in its first frame counts 1.
void ReplayRecorder::EndFrame() {
    if (_done || !_begun) return;
    _file.Frames.push_back({_delta, Input::CaptureFrame()});
    if (auto result = FinishedRun(_file.Frames.size(), _startLevel)) {
        _file.Result = *result;
        Save();
    }
}

// For a recording stopped early: it is written without a result. After a finished run, or before
// the first frame, this does nothing.
void ReplayRecorder::Finish() {
    if (!_done && _begun) Save();
}

// _done is set before the write, so a failed write is logged once and not tried again at the next
// frame.
void ReplayRecorder::Save() {
    _done = true;
    std::string error;
    if (!_file.Write(_path, error)) {
        Log::Error("replay: {}", error);
        return;
    }
    Log::Info("replay written to {}: {}", _path.string(),
              _file.Result ? _file.Result->ToString() : "the run did not end");
}

// [SECTION] Player

ReplayPlayer::ReplayPlayer(ReplayFile file) : _file(std::move(file)) {}

// Call it before the saved record and the comfort settings are loaded, or the run starts from
// other data. The record is test-read first, so an unreadable one leaves the store untouched.
bool ReplayPlayer::Prepare(const ReplayFile& file, std::string& error) {
    std::string why;
    if (!PlayerDataEntity::FromJson(file.Record, why)) {
        error = "the recorded player record does not read: " + why;
        return false;
    }
    const StoreWrite a =
        PlayerPrefs::Write(std::string("Brawnlane_") + DataManager::kPlayerDataName, file.Record);
    const StoreWrite b = PlayerPrefs::Write(ComfortSettings::kStoreKey, file.Comfort);
    // Both writes have been tried by now; if both failed, the first one's error is reported.
    if (!a || !b) {
        error = "the replay's store: " + (a ? b.Error : a.Error);
        return false;
    }
    return true;
}

// On true, `delta` holds the recorded time step and the recorded input is in place, so call it
// before the frame runs. On false, `delta` is left as it was and there is nothing more to play.
bool ReplayPlayer::BeginFrame(double& delta) {
    if (!_begun) {
        _begun = true;
        if (const PlayerDataEntity* record = DataManager::GetPlayerData())
            _startLevel = record->Level;
    }
    if (_done) return false;
    // Reached when the recorded run should be over but FinishedRun has not seen an end. With 3
    // frames in the file, the fourth call lands here.
    if (_next >= _file.Frames.size()) {
        _done = true;
        _report = fmt::format(
            "replay: the recorded frames ran out after {} frames before the "
            "run ended (recorded: {})",
            _next, _file.Result ? _file.Result->ToString() : "no result");
        return false;
    }
    const ReplayFrame& f = _file.Frames[_next++];
    delta = f.Delta;
    Input::PlayFrame(f.Input);
    return true;
}

void ReplayPlayer::EndFrame() {
    if (_done) return;
    // _next already counts the frame just played, as the recorder's frame list does after its
    // push_back, so both sides reach the same count at the same frame.
    const auto result = FinishedRun(_next, _startLevel);
    if (!result) return;
    _done = true;
    // A recording without a result cannot match; its report says "no result".
    if (_file.Result && *result == *_file.Result) {
        _matched = true;
        _report = "replay: the same run: " + result->ToString();
    } else {
        _report =
            fmt::format("replay: the run went differently: {} (recorded: {})", result->ToString(),
                        _file.Result ? _file.Result->ToString() : "no result");
    }
}

}  // namespace Brawnlane
