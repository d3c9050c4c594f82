// The key-value preference store on SQLite: text values by text keys, each write one
// committed transaction (WAL journal, synchronous FULL), so a crash never loses or tears a
// saved value. PlayerPrefs is the game-facing static front of the open store.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

class PreferenceStore {
public:
    /// Opens (creating if needed) the store file; ":memory:" opens a store that keeps nothing.
    /// Null with a reason on failure.
    static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& file,
                                                 std::string& error);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    std::optional<std::string> Get(const std::string& key);
    std::string GetString(const std::string& key, const std::string& defaultValue = "");
    /// Stores the value; false (and the reason logged) when the write failed, in which case
    /// the previous value stays.
    bool SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key);
    bool DeleteKey(const std::string& key);
    const std::filesystem::path& GetFile() const { return _file; }

private:
    PreferenceStore() = default;
    bool Prepare(const char* sql, sqlite3_stmt** stmt, std::string& error);
    sqlite3* _db = nullptr;
    sqlite3_stmt* _get = nullptr;
    sqlite3_stmt* _set = nullptr;
    sqlite3_stmt* _delete = nullptr;
    std::filesystem::path _file;
};

/// Static access to the game's store. Until a store is installed an in-memory one is used.
class PlayerPrefs {
public:
    static void SetStore(std::unique_ptr<PreferenceStore> store);
    static PreferenceStore& Store();
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static bool DeleteKey(const std::string& key);
};

}  // namespace Engine
