// The key-value preference store on SQLite: text values by text keys, each write one
// committed transaction (WAL journal, synchronous FULL), so a crash never loses or tears a
// saved value. A read tells a missing key from a store that could not be read, and a write
// says whether it reached the store. PlayerPrefs is the game-facing static front.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

/// What a read found. A failed read says nothing about the key: the value may be there.
struct [[nodiscard]] StoreRead {
    enum class Outcome { Found, Absent, Failed };
    Outcome Result = Outcome::Absent;
    /// The value when Found.
    std::string Value;
    /// The reason when Failed.
    std::string Error;

    bool Found() const { return Result == Outcome::Found; }
    bool Absent() const { return Result == Outcome::Absent; }
    bool Failed() const { return Result == Outcome::Failed; }
};

/// Whether a write reached the store; when it did not, the previous value stays.
struct [[nodiscard]] StoreWrite {
    bool Ok = false;
    /// The reason when not Ok.
    std::string Error;
    explicit operator bool() const { return Ok; }
};

/// Thrown by the plain accessors (GetString, HasKey, SetString, DeleteKey) when the store
/// fails; code that must go on after a failure uses Read and Write instead.
class PreferenceStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PreferenceStore {
public:
    struct Options {
        /// How long a read or write waits for a lock another connection holds.
        std::chrono::milliseconds BusyTimeout{2000};
        /// The SQLite file system layer to open the file through; empty for the default.
        std::string Vfs;
    };

    /// Opens (creating if needed) the store file; ":memory:" opens a store that keeps nothing.
    /// A file that exists on a read-only folder or medium is opened for reading only. Null
    /// with a reason on failure.
    static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& file,
                                                 std::string& error);
    static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& file,
                                                 const Options& options, std::string& error);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    StoreRead Read(const std::string& key);
    /// Stores the value; on failure the previous value stays and the reason is returned.
    StoreWrite Write(const std::string& key, const std::string& value);
    /// Removes the key; Ok also when it was not there.
    StoreWrite Delete(const std::string& key);

    /// The value, or `defaultValue` when the key is absent; throws PreferenceStoreError when
    /// the store cannot be read.
    std::string GetString(const std::string& key, const std::string& defaultValue = "");
    /// Throws PreferenceStoreError when the store cannot be read.
    bool HasKey(const std::string& key);
    /// Throws PreferenceStoreError when the write fails.
    void SetString(const std::string& key, const std::string& value);
    /// Whether the key was there; throws PreferenceStoreError when the delete fails.
    bool DeleteKey(const std::string& key);

    const std::filesystem::path& GetFile() const { return _file; }
    const Options& GetOptions() const { return _options; }
    /// Whether the file could only be opened for reading (a read-only folder or medium):
    /// reads work, writes fail.
    bool IsReadOnly() const { return _readOnly; }
    /// Whether a store file (or its journal) that could not be opened may still hold values:
    /// false only when neither exists or both are empty.
    static bool MayHoldValues(const std::filesystem::path& file);

private:
    PreferenceStore() = default;
    /// Opens the connection `name` (a path or URI) and runs `setup`; the SQLite result code,
    /// with the reason in `error` when it is not SQLITE_OK.
    int Connect(const std::string& name, int flags, const char* setup, std::string& error);
    static std::string ReadOnlyUri(const std::filesystem::path& file, const char* query);
    bool Prepare(const char* sql, sqlite3_stmt** stmt, std::string& error);
    std::string Failure(const char* what, const std::string& key) const;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _get = nullptr;
    sqlite3_stmt* _set = nullptr;
    sqlite3_stmt* _delete = nullptr;
    std::filesystem::path _file;
    Options _options;
    bool _readOnly = false;
};

/// Static access to the game's store. Until a store is installed an in-memory one is used.
/// A store file that could not be opened can be installed as pending: reads find nothing while
/// the file holds nothing, and each write tries to open it again, so saving starts once the
/// file becomes usable. A write that fails makes the store pending again.
class PlayerPrefs {
public:
    static void SetStore(std::unique_ptr<PreferenceStore> store);
    /// Installs a store file that is not open yet (see above).
    static void SetPendingStore(std::filesystem::path file, PreferenceStore::Options options);
    /// The open store: the in-memory one when none is installed; throws PreferenceStoreError
    /// while a pending store could not be opened.
    static PreferenceStore& Store();
    /// The installed store's file (":memory:" for the in-memory one).
    static std::filesystem::path File();

    static StoreRead Read(const std::string& key);
    static StoreWrite Write(const std::string& key, const std::string& value);

    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static bool DeleteKey(const std::string& key);
};

}  // namespace Engine
