// The preference store's failure paths: a read that fails is not a missing key, a write that
// fails keeps the old value and says why, the wait for another connection's lock is a setting,
// and a store file that cannot be opened yet starts saving once it can.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <filesystem>

#include "engine/platform/PreferenceStore.h"
#include "tests/support/FaultVfs.h"
#include "tests/support/TempAssets.h"

using namespace Engine;
using TestSupport::FaultVfs;

namespace {

constexpr const char* kKey = "Brawnlane_PlayerData";

/// A store opened through the fault layer, with a short wait for locks.
class StoreFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        FaultVfs::Install();
        file = dir.Path() / "prefs.sqlite3";
        store = OpenStore();
        ASSERT_TRUE(store);
        store->SetString(kKey, "old");
    }
    void TearDown() override { FaultVfs::Install(); }

    std::unique_ptr<PreferenceStore> OpenStore() {
        std::string error;
        PreferenceStore::Options options;
        options.BusyTimeout = std::chrono::milliseconds(50);
        options.Vfs = FaultVfs::kName;
        auto s = PreferenceStore::Open(file, options, error);
        EXPECT_TRUE(s) << error;
        return s;
    }

    /// Another connection to the same file, as another process would hold it.
    struct Other {
        sqlite3* Db = nullptr;
        explicit Other(const std::filesystem::path& file) {
            EXPECT_EQ(sqlite3_open(file.c_str(), &Db), SQLITE_OK);
        }
        ~Other() { sqlite3_close(Db); }
        int Exec(const char* sql) { return sqlite3_exec(Db, sql, nullptr, nullptr, nullptr); }
    };

    TestSupport::TempDir dir;
    std::filesystem::path file;
    std::unique_ptr<PreferenceStore> store;
};

}  // namespace

TEST_F(StoreFaultTest, ReadTellsAMissingKeyFromAStoreThatFailed) {
    EXPECT_TRUE(store->Read("Missing").Absent());
    const StoreRead found = store->Read(kKey);
    ASSERT_TRUE(found.Found());
    EXPECT_EQ(found.Value, "old");

    store.reset();  // a new connection has nothing cached
    store = OpenStore();
    FaultVfs::FailReads() = true;
    for (const char* key : {kKey, "Missing"}) {
        SCOPED_TRACE(key);
        const StoreRead failed = store->Read(key);
        EXPECT_TRUE(failed.Failed());
        EXPECT_NE(failed.Error.find(file.string()), std::string::npos) << failed.Error;
        EXPECT_NE(failed.Error.find("I/O"), std::string::npos) << failed.Error;
        EXPECT_THROW(store->HasKey(key), PreferenceStoreError);
        EXPECT_THROW((void)store->GetString(key, "default"), PreferenceStoreError);
    }
    FaultVfs::FailReads() = false;
    EXPECT_EQ(store->GetString(kKey), "old");
}

TEST_F(StoreFaultTest, FailedWriteKeepsTheOldValueAndSaysWhy) {
    FaultVfs::FailWrites() = true;
    const StoreWrite write = store->Write(kKey, "new");
    EXPECT_FALSE(write);
    EXPECT_NE(write.Error.find(file.string()), std::string::npos) << write.Error;
    EXPECT_NE(write.Error.find("full"), std::string::npos) << write.Error;
    EXPECT_THROW(store->SetString(kKey, "new"), PreferenceStoreError);
    EXPECT_FALSE(store->Delete(kKey));
    EXPECT_EQ(store->GetString(kKey), "old");

    FaultVfs::FailWrites() = false;
    store.reset();
    store = OpenStore();
    EXPECT_EQ(store->GetString(kKey), "old");
    EXPECT_TRUE(store->Write(kKey, "new"));
    EXPECT_EQ(store->GetString(kKey), "new");
}

TEST_F(StoreFaultTest, AnotherConnectionsLockFailsAfterTheSetWait) {
    Other other(file);
    // A writer elsewhere: reads go on, writes wait the set time and fail.
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE; UPDATE prefs SET value = 'theirs';"), SQLITE_OK);
    EXPECT_EQ(store->GetString(kKey), "old");
    const auto start = std::chrono::steady_clock::now();
    const StoreWrite write = store->Write(kKey, "mine");
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(write);
    EXPECT_NE(write.Error.find("locked"), std::string::npos) << write.Error;
    EXPECT_GE(waited, std::chrono::milliseconds(40));
    EXPECT_LT(waited, std::chrono::milliseconds(1500));  // not the 2 s default
    ASSERT_EQ(other.Exec("ROLLBACK;"), SQLITE_OK);
    EXPECT_EQ(store->GetString(kKey), "old");

    // A connection that keeps the file to itself: reads fail too.
    store.reset();
    ASSERT_EQ(other.Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT * FROM prefs;"),
              SQLITE_OK);
    std::string error;
    PreferenceStore::Options options;
    options.BusyTimeout = std::chrono::milliseconds(20);
    EXPECT_FALSE(PreferenceStore::Open(file, options, error));
    EXPECT_NE(error.find("locked"), std::string::npos) << error;
    EXPECT_TRUE(PreferenceStore::MayHoldValues(file));
}

TEST(PlayerPrefsPending, StoreThatCannotBeMadeYetReadsEmptyAndSavesOnceItCan) {
    TestSupport::TempDir dir;
    dir.Write("saves", "a file where the folder should be");
    const auto file = dir.Path() / "saves" / "prefs.sqlite3";
    EXPECT_FALSE(PreferenceStore::MayHoldValues(file));
    PlayerPrefs::SetPendingStore(file, {});
    EXPECT_EQ(PlayerPrefs::File(), file);
    EXPECT_TRUE(PlayerPrefs::Read(kKey).Absent());
    const StoreWrite failed = PlayerPrefs::Write(kKey, "first");
    EXPECT_FALSE(failed);
    EXPECT_NE(failed.Error.find("saves"), std::string::npos) << failed.Error;

    std::filesystem::remove(dir.Path() / "saves");
    EXPECT_TRUE(PlayerPrefs::Write(kKey, "second"));
    EXPECT_EQ(PlayerPrefs::GetString(kKey), "second");
    EXPECT_TRUE(PreferenceStore::MayHoldValues(file));
    PlayerPrefs::SetStore(nullptr);
    std::string error;
    auto reopened = PreferenceStore::Open(file, error);
    ASSERT_TRUE(reopened) << error;
    EXPECT_EQ(reopened->GetString(kKey), "second");
}
