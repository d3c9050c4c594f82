#include "engine/platform/PreferenceStore.h"

#include <sqlite3.h>

#include "engine/core/Log.h"

namespace Engine {

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::filesystem::path& file,
                                                       std::string& error) {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore());
    store->_file = file;
    const bool memory = file == ":memory:";
    if (!memory) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) {
            error = "cannot create the save folder " + file.parent_path().string() + ": " +
                    ec.message();
            return nullptr;
        }
    }
    if (sqlite3_open_v2(file.c_str(), &store->_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        error = "cannot open the preference store " + file.string() + ": " +
                (store->_db ? sqlite3_errmsg(store->_db) : "out of memory");
        return nullptr;
    }
    sqlite3_busy_timeout(store->_db, 2000);
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);";
    char* msg = nullptr;
    if (sqlite3_exec(store->_db, setup, nullptr, nullptr, &msg) != SQLITE_OK) {
        error = "cannot set up the preference store " + file.string() + ": " +
                (msg ? msg : "unknown error");
        sqlite3_free(msg);
        return nullptr;
    }
    if (!store->Prepare("SELECT value FROM prefs WHERE key = ?1", &store->_get, error) ||
        !store->Prepare("INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                        "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                        &store->_set, error) ||
        !store->Prepare("DELETE FROM prefs WHERE key = ?1", &store->_delete, error))
        return nullptr;
    return store;
}

bool PreferenceStore::Prepare(const char* sql, sqlite3_stmt** stmt, std::string& error) {
    if (sqlite3_prepare_v2(_db, sql, -1, stmt, nullptr) == SQLITE_OK) return true;
    error = "preference store " + _file.string() + ": " + sqlite3_errmsg(_db);
    return false;
}

PreferenceStore::~PreferenceStore() {
    sqlite3_finalize(_get);
    sqlite3_finalize(_set);
    sqlite3_finalize(_delete);
    if (_db) sqlite3_close(_db);
}

std::optional<std::string> PreferenceStore::Get(const std::string& key) {
    sqlite3_reset(_get);
    sqlite3_bind_text(_get, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<std::string> out;
    const int rc = sqlite3_step(_get);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_get, 0));
        out =
            std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(_get, 0)));
    } else if (rc != SQLITE_DONE) {
        Log::Error("reading \"{}\" from the preference store failed: {}", key, sqlite3_errmsg(_db));
    }
    sqlite3_reset(_get);
    return out;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) {
    return Get(key).value_or(defaultValue);
}

bool PreferenceStore::SetString(const std::string& key, const std::string& value) {
    sqlite3_reset(_set);
    sqlite3_bind_text(_set, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(_set, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(_set);
    sqlite3_reset(_set);
    if (rc != SQLITE_DONE) {
        Log::Error("saving \"{}\" to the preference store failed: {}", key, sqlite3_errmsg(_db));
        return false;
    }
    return true;
}

bool PreferenceStore::HasKey(const std::string& key) {
    return Get(key).has_value();
}

bool PreferenceStore::DeleteKey(const std::string& key) {
    sqlite3_reset(_delete);
    sqlite3_bind_text(_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(_delete);
    sqlite3_reset(_delete);
    if (rc != SQLITE_DONE) {
        Log::Error("deleting \"{}\" from the preference store failed: {}", key,
                   sqlite3_errmsg(_db));
        return false;
    }
    return sqlite3_changes(_db) > 0;
}

// [SECTION] PlayerPrefs

namespace {
std::unique_ptr<PreferenceStore>& Current() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}
}  // namespace

void PlayerPrefs::SetStore(std::unique_ptr<PreferenceStore> store) {
    Current() = std::move(store);
}

PreferenceStore& PlayerPrefs::Store() {
    auto& s = Current();
    if (!s) {
        std::string error;
        s = PreferenceStore::Open(":memory:", error);
    }
    return *s;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Store().GetString(key, defaultValue);
}
bool PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    return Store().SetString(key, value);
}
bool PlayerPrefs::HasKey(const std::string& key) {
    return Store().HasKey(key);
}
bool PlayerPrefs::DeleteKey(const std::string& key) {
    return Store().DeleteKey(key);
}

}  // namespace Engine
