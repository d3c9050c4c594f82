// The save store failing under the real game: at start-up a record that cannot be read stops
// the game with the reason and leaves the store file byte for byte as it was; while playing, a
// read-only data folder, a full disk or a lock held by another process keep the game running
// with its progress in memory, tell the player once, and save again with the next change once
// the fault is gone, never replacing the good record with anything else meanwhile.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"
#include "src/GameBoot.h"
#include "src/data/DataManager.h"
#include "tests/support/FaultVfs.h"
#include "tests/support/GameHarness.h"
#include "tests/support/Guards.h"
#include "tests/support/TempAssets.h"

using namespace Brawnlane;
using TestSupport::FaultVfs;
using TestSupport::TempDir;

namespace {

using TestSupport::kRecordKey;
constexpr const char* kSavedRecord =
    R"({"Name":"Ana","Gold":750,"Level":7,"MuscleLevel":3,"MuscleLimitLevel":2,"SkinList":[1,3],)"
    R"("SkinId":3,"SkinStep":4,"IsAudio":true,"IsVibration":true,"BodySkinList":[1],)"
    R"("BodySkinId":1,"AdsSkinList":{}})";

std::string FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

/// Writes a store holding the saved record, closed cleanly.
void WriteSavedStore(const std::filesystem::path& file) {
    std::string error;
    auto store = Engine::PreferenceStore::Open(file, error);
    ASSERT_TRUE(store) << error;
    store->SetString(kRecordKey, kSavedRecord);
}

/// Short waits for locks and retries, the fault layer ready, a quiet log file; all restored.
class StoreFaultFixture : public ::testing::Test {
protected:
    void SetUp() override {
        FaultVfs::Install();
        _oldOptions = SaveStoreOptions();
        _oldRetry = DataManager::GetReadRetry();
        SaveStoreOptions().BusyTimeout = std::chrono::milliseconds(50);
        DataManager::SetReadRetry({3, std::chrono::milliseconds(10)});
        if (const char* old = std::getenv("XDG_STATE_HOME")) _oldState = old;
        setenv("XDG_STATE_HOME", state.Path().c_str(), 1);
    }
    void TearDown() override {
        scene.reset();
        Engine::MainThreadDispatcher::Clear();  // the ad service's answers to the gone scene
        FaultVfs::Install();
        SaveStoreOptions() = _oldOptions;
        DataManager::SetReadRetry(_oldRetry);
        if (_oldState)
            setenv("XDG_STATE_HOME", _oldState->c_str(), 1);
        else
            unsetenv("XDG_STATE_HOME");
        Engine::PlayerPrefs::SetStore(nullptr);
    }

    /// Boots the game on the store in `dataDir`, as the program does; false with the reason.
    bool Boot(const std::filesystem::path& dataDir, std::string& error) {
        LaunchOptions options;
        options.Headless = true;
        options.Seed = 99;
        options.AssetsDir = BRAWNLANE_SOURCE_DIR "/assets";
        options.DataDir = dataDir.string();
        if (!PrepareGame(options, error) || !OpenSaveStore(options, error)) return false;
        Engine::Input::Reset();
        scene = std::make_unique<Engine::Scene>();
        scene->GetOrAddSystem<Engine::InputSystem>();
        return BuildGameScene(*scene, error);
    }
    /// The program itself on `dataDir`: its exit code.
    int RunProgram(const std::filesystem::path& dataDir) {
        std::string dir = dataDir.string(), assets = BRAWNLANE_SOURCE_DIR "/assets";
        std::vector<std::string> args = {"brawnlane",  "--headless", "--frames", "2",
                                         "--data-dir", dir,          "--assets", assets};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        return RunGame(static_cast<int>(argv.size()), argv.data());
    }
    /// Whether the frame's UI, as the renderer would draw it, shows the save notice.
    bool NoticeOnScreen() {
        Engine::UiDrawList list;
        Engine::UiSystem::Of(*scene).BuildDrawList(list);
        for (const Engine::UiTextRun& text : list.Texts)
            if (text.Text == DataManager::GetSaveFailureNotice()) return true;
        return false;
    }
    DataManager& Data() { return *DataManager::Instance(); }
    PlayerDataEntity& Record() { return *DataManager::GetPlayerData(); }

    // What booting the game changes for the whole process comes back after the test.
    TestSupport::AssetRootGuard root;
    TestSupport::ProjectSettingsGuard settings;
    TestSupport::LanguageGuard language;
    TempDir state;
    std::unique_ptr<Engine::Scene> scene;

private:
    Engine::PreferenceStore::Options _oldOptions;
    ReadRetry _oldRetry;
    std::optional<std::string> _oldState;
};

/// Another process holding the store: `sql` runs in a child that keeps its connection open
/// until the guard ends.
class OtherProcess {
public:
    OtherProcess(const std::filesystem::path& file, const char* sql) {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            close(ready[0]);
            close(release[1]);
            sqlite3* db = nullptr;
            char ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                              sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK
                          ? 'y'
                          : 'n';
            (void)!write(ready[1], &ok, 1);
            char c;
            (void)!read(release[0], &c, 1);
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        _release = release[1];
        char ok = 'n';
        _locked = read(ready[0], &ok, 1) == 1 && ok == 'y';
        close(ready[0]);
    }
    ~OtherProcess() { Release(); }
    bool Locked() const { return _locked; }
    void Release() {
        if (_pid <= 0) return;
        close(_release);
        waitpid(_pid, nullptr, 0);
        _pid = -1;
    }

private:
    pid_t _pid = -1;
    int _release = -1;
    bool _locked = false;
};

/// A small file system of its own for the data folder: a tmpfs when this process may mount
/// one (as root), which can then fill up or turn read-only for real.
class ScratchFs {
public:
    explicit ScratchFs(const std::filesystem::path& dir) : _dir(dir) {
        std::filesystem::create_directories(dir);
        _mounted = mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=512k,mode=0755") == 0;
    }
    ~ScratchFs() {
        if (_mounted) umount2(_dir.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return _mounted; }
    bool SetReadOnly(bool readOnly) {
        return mount(nullptr, _dir.c_str(), nullptr, MS_REMOUNT | (readOnly ? MS_RDONLY : 0),
                     "size=512k,mode=0755") == 0;
    }
    /// Fills the free space with one file.
    void Fill() {
        std::FILE* f = std::fopen((_dir / "filler").c_str(), "wb");
        if (!f) return;
        const std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size())
            ;
        std::fclose(f);
        std::FILE* g = std::fopen((_dir / "filler2").c_str(), "wb");  // the last partial block
        if (g) {
            while (std::fputc('x', g) != EOF && std::fflush(g) == 0)
                ;
            std::fclose(g);
        }
    }
    void Free() {
        std::filesystem::remove(_dir / "filler");
        std::filesystem::remove(_dir / "filler2");
    }

private:
    std::filesystem::path _dir;
    bool _mounted = false;
};

}  // namespace

TEST_F(StoreFaultFixture, RecordThatCannotBeReadStopsTheGameAndStaysByteForByte) {
    struct Case {
        const char* What;
        bool Garbage;         // the store file is not a database
        const char* LockSql;  // another process holds it so
        bool FailReads;       // every read under the store fails
        const char* ReasonMentions;
    };
    const Case cases[] = {
        // what, not a database, another process's lock, read error, the reason says
        {"locked by another process", false,
         "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT * FROM prefs;", false, "locked"},
        {"not a database", true, nullptr, false, "not a database"},
        {"read error", false, nullptr, true, "I/O error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TempDir data;
        const auto file = data.Path() / "prefs.sqlite3";
        if (c.Garbage)
            data.Write("prefs.sqlite3", "SQLite format 2\n" + std::string(5000, '\x5a'));
        else
            WriteSavedStore(file);
        const std::string before = FileBytes(file);
        std::optional<OtherProcess> other;
        if (c.LockSql) {
            other.emplace(file, c.LockSql);
            ASSERT_TRUE(other->Locked());
        }
        SaveStoreOptions().Vfs = c.FailReads ? FaultVfs::kName : "";
        FaultVfs::FailReads() = c.FailReads;

        Engine::Log::Capture log;
        EXPECT_EQ(RunProgram(data.Path()), 1);
        bool named = false;
        for (const Engine::LogLine& line : log.Lines())
            named |= line.Level == Engine::LogLevel::Error &&
                     line.Text.find(file.string()) != std::string::npos &&
                     line.Text.find(c.ReasonMentions) != std::string::npos;
        EXPECT_TRUE(named) << "no error naming the store file and \"" << c.ReasonMentions << "\"";

        FaultVfs::FailReads() = false;
        other.reset();
        EXPECT_EQ(FileBytes(file), before);
        EXPECT_FALSE(std::filesystem::exists(data.Path() / "prefs.sqlite3-wal") &&
                     std::filesystem::file_size(data.Path() / "prefs.sqlite3-wal") > 0);
    }
}

TEST_F(StoreFaultFixture, ReadThatKeepsFailingIsTriedAgainThenRefusedWithNothingWritten) {
    TempDir data;
    const auto file = data.Path() / "prefs.sqlite3";
    WriteSavedStore(file);
    const std::string before = FileBytes(file);
    // The store opens; only the reads of the record fail.
    SaveStoreOptions().Vfs = FaultVfs::kName;
    LaunchOptions options;
    options.AssetsDir = BRAWNLANE_SOURCE_DIR "/assets";
    options.DataDir = data.Path().string();
    std::string error;
    ASSERT_TRUE(PrepareGame(options, error) && OpenSaveStore(options, error)) << error;
    FaultVfs::FailReads() = true;
    Engine::Log::Capture log;
    scene = std::make_unique<Engine::Scene>();
    EXPECT_FALSE(BuildGameScene(*scene, error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find("I/O error"), std::string::npos) << error;
    EXPECT_EQ(DataManager::GetPlayerData(), nullptr);
    std::size_t retries = 0;
    for (const Engine::LogLine& line : log.Lines())
        retries += line.Text.find("稍后重试") != std::string::npos;
    EXPECT_EQ(retries, 2u);  // three reads in all

    // Whatever runs after the refusal cannot write: there is no record to save.
    FaultVfs::FailReads() = false;
    DataManager::Instance()->AddGold(100);
    DataManager::Instance()->NextLevel();
    scene.reset();
    Engine::PlayerPrefs::SetStore(nullptr);
    EXPECT_EQ(FileBytes(file), before);
}

TEST_F(StoreFaultFixture, GameKeepsPlayingWhileSavesFailAndSavesOnceTheyWorkAgain) {
    enum class Kind { ReadOnly, FullDisk, Locked };
    struct Case {
        const char* What;
        Kind Fault;
        bool SavedBefore;  // a record was stored before the fault
    };
    const Case cases[] = {
        // what, fault, a record stored before
        {"read-only data folder", Kind::ReadOnly, true},
        {"read-only data folder on the first start", Kind::ReadOnly, false},
        {"full disk", Kind::FullDisk, true},
        {"full disk on the first start", Kind::FullDisk, false},
        {"store locked by another process", Kind::Locked, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TempDir root;
        const auto dir = root.Path() / "data";
        const auto file = dir / "prefs.sqlite3";
        ScratchFs fs(dir);
        if (c.SavedBefore) WriteSavedStore(file);
        const std::string storedBefore = c.SavedBefore ? kSavedRecord : "";

        // The fault, as real as this process can make it.
        std::function<void()> lift;
        std::optional<OtherProcess> other;
        std::string how;
        if (c.Fault == Kind::Locked) {
            other.emplace(file, "BEGIN IMMEDIATE; UPDATE prefs SET value = value;");
            ASSERT_TRUE(other->Locked());
            lift = [&] { other->Release(); };
            how = "another process";
        } else if (fs.Mounted() && c.Fault == Kind::ReadOnly) {
            ASSERT_TRUE(fs.SetReadOnly(true));
            lift = [&] { ASSERT_TRUE(fs.SetReadOnly(false)); };
            how = "read-only tmpfs";
        } else if (fs.Mounted()) {
            fs.Fill();
            lift = [&] { fs.Free(); };
            how = "full tmpfs";
        } else if (c.Fault == Kind::ReadOnly && geteuid() != 0) {
            chmod(dir.c_str(), 0555);
            if (c.SavedBefore) chmod(file.c_str(), 0444);
            lift = [&] {
                chmod(dir.c_str(), 0755);
                chmod(file.c_str(), 0644);
            };
            how = "read-only folder";
        } else {
            SaveStoreOptions().Vfs = FaultVfs::kName;
            FaultVfs::FailWrites() = true;
            lift = [] { FaultVfs::FailWrites() = false; };
            how = "writes failed by the SQLite layer";
        }
        std::printf("[ storage  ] %s: %s\n", c.What, how.c_str());

        std::string error;
        ASSERT_TRUE(Boot(dir, error)) << error;
        scene->RunFrames(2);
        EXPECT_FALSE(NoticeOnScreen());
        const int gold = Record().Gold;
        const int level = Record().Level;

        Data().AddGold(25);
        EXPECT_TRUE(DataManager::IsSaveFailing());
        scene->RunFrames(1);
        EXPECT_TRUE(NoticeOnScreen());
        scene->RunSeconds(2);
        Data().NextLevel();  // still failing: the notice is not shown again
        EXPECT_EQ(Record().Gold, gold + 25);
        EXPECT_EQ(Record().Level, level + 1);
        scene->RunSeconds(DataManager::kSaveNoticeSeconds - 1.5);
        EXPECT_FALSE(NoticeOnScreen());

        lift();
        {
            // Nothing but the old record is stored while the saves fail.
            std::string why;
            auto look = Engine::PreferenceStore::Open(file, why);
            if (look) {
                EXPECT_EQ(look->GetString(kRecordKey), storedBefore);
            } else {
                EXPECT_FALSE(c.SavedBefore) << why;
            }
        }
        SaveStoreOptions().Vfs.clear();
        Data().OpenOrCloseVibration(false);
        EXPECT_FALSE(DataManager::IsSaveFailing());
        scene.reset();
        Engine::PlayerPrefs::SetStore(nullptr);

        // A restart finds every change, the ones made while saving failed included.
        ASSERT_TRUE(Boot(dir, error)) << error;
        EXPECT_EQ(Record().Gold, gold + 25);
        EXPECT_EQ(Record().Level, level + 1);
        EXPECT_FALSE(Record().IsVibration);
        scene.reset();
        Engine::PlayerPrefs::SetStore(nullptr);
    }
}

TEST_F(StoreFaultFixture, RepairedRecordNeverReplacesItsOriginalBeforeTheBackupIsWritten) {
    TempDir data;
    const auto file = data.Path() / "prefs.sqlite3";
    const std::string original = R"({"Name":"Ana","Gold":"900","Level":12})";
    {
        std::string error;
        auto store = Engine::PreferenceStore::Open(file, error);
        ASSERT_TRUE(store) << error;
        store->SetString(kRecordKey, original);
    }
    SaveStoreOptions().Vfs = FaultVfs::kName;
    FaultVfs::FailWrites() = true;  // from the start: the backup at loading fails
    Engine::Log::Capture log;
    std::string error;
    ASSERT_TRUE(Boot(data.Path(), error)) << error;
    EXPECT_TRUE(log.Contains("Brawnlane_PlayerDataBackup", Engine::LogLevel::Error));
    EXPECT_EQ(Record().Level, 12);

    // Only the backup fails now: the repaired record is not saved over the original either.
    FaultVfs::FailWrites() = false;
    FaultVfs::FailNextWrites() = 1;
    Data().NextLevel();
    EXPECT_TRUE(DataManager::IsSaveFailing());
    EXPECT_EQ(Engine::PlayerPrefs::GetString(kRecordKey), original);

    // Once the store takes writes again, the backup goes first, then the record.
    Data().NextLevel();
    EXPECT_FALSE(DataManager::IsSaveFailing());
    EXPECT_EQ(Engine::PlayerPrefs::GetString("Brawnlane_PlayerDataBackup"), original);
    EXPECT_NE(Engine::PlayerPrefs::GetString(kRecordKey).find("\"Level\":14,"), std::string::npos);
}
