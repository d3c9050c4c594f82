// Kill test of the saved record: a child process plays progression changes through the game's
// own operations against the real save store (gold added, upgrades bought, skins unlocked,
// the level advanced, each saved as the game saves it) and is killed with SIGKILL at a random
// moment. After each kill the store must open and pass SQLite's integrity check, and the
// stored record must read back exactly as one of the records that were saved: the one of the
// last change that returned, or the one of the change the child was making when it died.
//
//   save_kill_test [--kills N] [--max-delay-ms M] [--seed S]
//
// The child reports on a pipe: "S <record>" after loading, "N <k>" before change k, and
// "D <record>" once change k has returned. The parent replays change k on its own copy of the
// game (an in-memory store) to know what an in-flight save would have stored.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/PreferenceStore.h"
#include "src/GameBoot.h"
#include "src/data/DataManager.h"
#include "src/game/LaunchOptions.h"

using namespace Brawnlane;

namespace {

constexpr const char* kRecordKey = "Brawnlane_PlayerData";

/// Change k of the endless sequence, through the operations the game's panels call. Which
/// change it is depends on k and on the record only, so the parent can replay it.
void Change(long k) {
    DataManager& data = *DataManager::Instance();
    const PlayerDataEntity& record = *DataManager::GetPlayerData();
    switch (k % 6) {
        case 0:
            data.AddGold(120 + static_cast<int>(k % 7));
            break;
        case 1:
            if (!data.UpPlayerLevel(k % 12 == 1) && record.MuscleLevel >= 25) {
                data.Debug_ClearPlayerLevel();
            }
            break;
        case 2:
            if (record.SkinList && record.SkinList->size() >= 8)
                data.Deubg_ClearDiscSkin();
            else
                data.UnLockDiscSkin(2 + static_cast<int>(record.SkinList->size()));
            break;
        case 3:
            data.NextLevel();
            break;
        case 4:
            if (record.BodySkinId == 1)
                data.UnLockBodySkin(2 + static_cast<int>((k / 6) % 4));
            else
                data.SelectedBodySkin(1);
            break;
        default:
            data.OpenOrCloseAudio(k % 12 < 6);
            break;
    }
}

void WriteLine(int fd, const std::string& line) {
    const std::string out = line + "\n";
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = write(fd, out.data() + done, out.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

[[noreturn]] void RunChild(const std::filesystem::path& file, long firstChange, int fd) {
    std::string error;
    auto store = Engine::PreferenceStore::Open(file, error);
    if (!store) {
        WriteLine(fd, "E " + error);
        _exit(3);
    }
    Engine::PlayerPrefs::SetStore(std::move(store));
    if (!DataManager::InitPlayerData()) {
        WriteLine(fd, "E " + DataManager::GetPlayerDataError());
        _exit(4);
    }
    WriteLine(fd, "S " + DataManager::GetPlayerData()->ToJson());
    for (long k = firstChange;; ++k) {
        WriteLine(fd, "N " + std::to_string(k));
        Change(k);
        WriteLine(fd, "D " + DataManager::GetPlayerData()->ToJson());
    }
}

/// Change k applied to `record` by this process's copy of the game, on an in-memory store.
std::string Replay(const std::optional<std::string>& record, long k) {
    std::string error;
    Engine::PlayerPrefs::SetStore(Engine::PreferenceStore::Open(":memory:", error));
    if (record) Engine::PlayerPrefs::SetString(kRecordKey, *record);
    DataManager::InitPlayerData();
    Change(k);
    return DataManager::GetPlayerData()->ToJson();
}

std::string ReadAll(int fd) {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        out.append(buf, static_cast<std::size_t>(n));
    return out;
}

struct Figures {
    int Kills = 0;
    int Between = 0;         // killed during start-up or between two changes
    int InFlightStored = 0;  // killed during a change whose save had reached the store
    int InFlightLost = 0;    // killed during a change whose save had not
    long ChangesDone = 0;    // changes that returned, over all children
};

}  // namespace

int main(int argc, char** argv) {
    int kills = 300;
    int maxDelayMs = 12;
    unsigned seed = std::random_device{}();
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--kills")
            kills = std::atoi(argv[i + 1]);
        else if (flag == "--max-delay-ms")
            maxDelayMs = std::atoi(argv[i + 1]);
        else if (flag == "--seed")
            seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Engine::Log::SetConsole(std::getenv("BRAWNLANE_TEST_LOG") != nullptr);

    LaunchOptions options;
    options.Headless = true;
    options.Seed = seed;
    options.AssetsDir = BRAWNLANE_SOURCE_DIR "/assets";
    std::string error;
    Engine::Scene scene;
    if (!PrepareGame(options, error) || !BuildGameScene(scene, error)) {
        std::fprintf(stderr, "game boot failed: %s\n", error.c_str());
        return 1;
    }

    const auto dir = std::filesystem::temp_directory_path() /
                     ("brawnlane-kill-" + std::to_string(getpid()) + "-" + std::to_string(seed));
    std::filesystem::create_directories(dir);
    const auto file = dir / "prefs.sqlite3";
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, maxDelayMs * 1000);

    Figures figures;
    std::optional<std::string> stored;  // the record the store holds, as last checked
    long nextChange = 0;
    const auto started = std::chrono::steady_clock::now();
    auto fail = [&](int round, const std::string& why) {
        std::fprintf(stderr, "kill %d (seed %u): %s\n", round, seed, why.c_str());
        std::fprintf(stderr, "store kept at %s\n", file.c_str());
        return 1;
    };

    for (int round = 1; round <= kills; ++round) {
        int fds[2];
        if (pipe(fds) != 0) return fail(round, "no pipe");
        const pid_t child = fork();
        if (child < 0) return fail(round, "no fork");
        if (child == 0) {
            close(fds[0]);
            RunChild(file, nextChange, fds[1]);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const std::string out = ReadAll(fds[0]);
        close(fds[0]);
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
            return fail(round, "the child ended by itself: " + out);
        ++figures.Kills;

        // What the child said it did.
        std::optional<std::string> lastDone = stored;
        std::optional<long> pending;
        std::size_t pos = 0;
        while (pos < out.size()) {
            const std::size_t end = out.find('\n', pos);
            if (end == std::string::npos) break;  // a line cut by the kill
            const std::string line = out.substr(pos, end - pos);
            pos = end + 1;
            const std::string rest = line.size() > 2 ? line.substr(2) : "";
            if (line[0] == 'S') {
                const std::string expected = stored ? *stored : "";
                if (stored && rest != *stored)
                    return fail(round,
                                "the child loaded " + rest + " but the store held " + expected);
            } else if (line[0] == 'N') {
                pending = std::stol(rest);
            } else if (line[0] == 'D') {
                lastDone = rest;
                pending.reset();
                ++figures.ChangesDone;
                ++nextChange;
            } else {
                return fail(round, "child: " + line);
            }
        }

        // What the store holds now.
        std::string why;
        auto store = Engine::PreferenceStore::Open(file, why);
        if (!store) return fail(round, "the store does not open: " + why);
        const Engine::StoreRead read = store->Read(kRecordKey);
        if (read.Failed()) return fail(round, "the record cannot be read: " + read.Error);
        store.reset();
        {
            sqlite3* db = nullptr;
            std::string integrity;
            if (sqlite3_open(file.c_str(), &db) == SQLITE_OK)
                sqlite3_exec(
                    db, "PRAGMA integrity_check;",
                    [](void* out, int, char** values, char**) {
                        *static_cast<std::string*>(out) += values[0] ? values[0] : "";
                        return 0;
                    },
                    &integrity, nullptr);
            sqlite3_close(db);
            if (integrity != "ok") return fail(round, "integrity check: " + integrity);
        }

        if (!read.Found()) {
            if (lastDone) return fail(round, "the record is gone; the last save was " + *lastDone);
            if (pending)
                ++figures.InFlightLost;
            else
                ++figures.Between;
            continue;
        }
        std::vector<std::string> notes;
        const auto parsed = PlayerDataEntity::FromJson(read.Value, why, &notes);
        if (!parsed || !notes.empty() || parsed->ToJson() != read.Value)
            return fail(round, "the stored record is not one the game writes: " + read.Value);
        if (lastDone && read.Value == *lastDone) {
            if (pending)
                ++figures.InFlightLost;
            else
                ++figures.Between;
        } else if (pending && read.Value == Replay(lastDone, *pending)) {
            ++figures.InFlightStored;
            ++nextChange;
        } else {
            return fail(round, "stored " + read.Value + "\n  last save that returned: " +
                                   lastDone.value_or("(none)") + "\n  change in flight: " +
                                   (pending ? std::to_string(*pending) : "(none)"));
        }
        stored = read.Value;
    }

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "%d kills in %.1f s (seed %u, delays up to %d ms): %ld changes saved and returned; "
        "killed during start-up or between changes %d, during a change whose save was stored %d, "
        "during a change "
        "whose save was not %d; every record intact\n",
        figures.Kills, seconds, seed, maxDelayMs, figures.ChangesDone, figures.Between,
        figures.InFlightStored, figures.InFlightLost);
    std::filesystem::remove_all(dir);
    return 0;
}
