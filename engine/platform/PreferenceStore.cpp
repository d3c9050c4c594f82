/*
 * Stores string pairs in one SQLite table, through three prepared statements that live as long as
 * the connection. Read, Write and Delete return failures as results, while the string and key
 * helpers throw them. PlayerPrefs puts a single process-wide store in front, opened on first use
 * and held in memory if none was set. After a failed Write to a file it drops the connection, so
 * the next call opens the file again.
 */
#include "engine/platform/PreferenceStore.h"

#include <sqlite3.h>

#include <system_error>

namespace Engine {

// [SECTION] PreferenceStore

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::filesystem::path& file,
                                                       std::string& error) {
    return Open(file, Options{}, error);
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::filesystem::path& file,
                                                       const Options& options, std::string& error) {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore());
    // Set before Connect, which takes the file name for its messages and the connection settings
    // from these fields.
    store->_file = file;
    store->_options = options;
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
    // With a write-ahead log, FULL makes SQLite sync the log at each commit, so a write reported
    // as done is meant to survive a power loss. Creating the table only if absent lets an existing
    // store open unchanged.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);";
    int rc =
        store->Connect(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, setup, error);
    // The low byte holds the general code: SQLITE_READONLY_DIRECTORY, 1544, becomes 8,
    // SQLITE_READONLY. Other failures, such as a damaged or locked database, do not lead to the
    // read-only attempt.
    const int primary = rc & 0xff;
    if (rc != SQLITE_OK && !memory &&
        (primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY || primary == SQLITE_PERM ||
         primary == SQLITE_IOERR || primary == SQLITE_FULL) &&
        MayHoldValues(file)) {
        // A store on a read-only or full medium can still be read. Without a shared-memory index
        // file (none can be made there) it is read as immutable, which would miss a journal that
        // holds saved values: then it is not read at all.
        const std::string readError = error;
        // SQLite puts off reading the file when it opens it, so a query on the table is needed to
        // prove that the store can be read.
        const char* check = "SELECT count(*) FROM prefs;";
        rc = store->Connect(ReadOnlyUri(file, "mode=ro"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                            check, error);
        std::error_code ec;
        const auto wal = std::filesystem::path(file.string() + "-wal");
        // An error while examining the journal also rules this attempt out, since the journal
        // might then hold values.
        if (rc != SQLITE_OK &&
            (!std::filesystem::exists(wal, ec) || std::filesystem::file_size(wal, ec) == 0) && !ec)
            rc = store->Connect(ReadOnlyUri(file, "immutable=1"),
                                SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, check, error);
        // The read-only attempts overwrote the message, so the first and more telling reason is
        // put back. When they succeed, the text may still hold that earlier failure: callers must
        // test the pointer, not the message.
        if (rc != SQLITE_OK)
            error = readError;
        else
            store->_readOnly = true;
    }
    if (rc != SQLITE_OK) return nullptr;
    // The second statement inserts a new key or replaces the value of an existing one. On a
    // read-only store it is the later write that fails.
    if (!store->Prepare("SELECT value FROM prefs WHERE key = ?1", &store->_get, error) ||
        !store->Prepare("INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                        "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                        &store->_set, error) ||
        !store->Prepare("DELETE FROM prefs WHERE key = ?1", &store->_delete, error))
        return nullptr;
    return store;
}

int PreferenceStore::Connect(const std::string& name, int flags, const char* setup,
                             std::string& error) {
    // Lets Open try again with other flags. This must happen before any statement is prepared,
    // because sqlite3_close refuses a connection that still has statements.
    if (_db) sqlite3_close(_db);
    _db = nullptr;
    const char* vfs = _options.Vfs.empty() ? nullptr : _options.Vfs.c_str();
    int rc = sqlite3_open_v2(name.c_str(), &_db, flags, vfs);
    if (rc != SQLITE_OK) {
        // SQLite usually supplies a handle even when opening fails. It carries the message and is
        // closed by the next Connect or the destructor.
        error = "cannot open the preference store " + _file.string() + ": " +
                (_db ? sqlite3_errmsg(_db) : "out of memory");
        return _db ? sqlite3_extended_errcode(_db) : rc;
    }
    sqlite3_extended_result_codes(_db, 1);
    // While another connection holds a lock, SQLite retries for up to this long before reporting
    // busy.
    sqlite3_busy_timeout(_db, static_cast<int>(_options.BusyTimeout.count()));
    char* msg = nullptr;
    rc = sqlite3_exec(_db, setup, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        error = "cannot set up the preference store " + _file.string() + ": " +
                (msg ? msg : sqlite3_errmsg(_db));
        // The message was allocated by SQLite and must be freed by it; null is accepted.
        sqlite3_free(msg);
    }
    return rc;
}

std::string PreferenceStore::ReadOnlyUri(const std::filesystem::path& file, const char* query) {
    std::string uri = "file:";
    for (char c : std::filesystem::absolute(file).string()) {
        // These characters have a meaning in a URI: an unescaped '?' would cut the path short. '#'
        // is 0x23, so its two halves give "%23".
        if (c == '%' || c == '?' || c == '#') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[(c >> 4) & 0xf];
            uri += kHex[c & 0xf];
        } else {
            uri += c;
        }
    }
    return uri + "?" + query;
}

bool PreferenceStore::Prepare(const char* sql, sqlite3_stmt** stmt, std::string& error) {
    if (sqlite3_prepare_v2(_db, sql, -1, stmt, nullptr) == SQLITE_OK) return true;
    error = "preference store " + _file.string() + ": " + sqlite3_errmsg(_db);
    return false;
}

PreferenceStore::~PreferenceStore() {
    // Statements go before the connection they belong to. Finalizing null does nothing, so a store
    // that failed halfway through Open is destroyed the same way.
    sqlite3_finalize(_get);
    sqlite3_finalize(_set);
    sqlite3_finalize(_delete);
    if (_db) sqlite3_close(_db);
}

std::string PreferenceStore::Failure(const char* what, const std::string& key) const {
    // SQLite's message describes the latest call on the connection, so this is to be called right
    // after the failing step.
    return std::string(what) + " \"" + key + "\" in the preference store " + _file.string() +
           " failed: " + sqlite3_errmsg(_db);
}

StoreRead PreferenceStore::Read(const std::string& key) {
    sqlite3_reset(_get);
    sqlite3_bind_text(_get, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    StoreRead out;
    // A row means the key was found and SQLITE_DONE that it is absent, which is no error.
    const int rc = sqlite3_step(_get);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_get, 0));
        out.Result = StoreRead::Outcome::Found;
        // The byte count keeps values with embedded zeros whole. The copy is made before the reset
        // below, which invalidates SQLite's text pointer.
        out.Value.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(_get, 0)));
    } else if (rc != SQLITE_DONE) {
        out.Result = StoreRead::Outcome::Failed;
        out.Error = Failure("reading", key);
    }
    // Ends the read; left open, it would hold on to an old snapshot and stop the log from being
    // fully folded back into the database.
    sqlite3_reset(_get);
    return out;
}

StoreWrite PreferenceStore::Write(const std::string& key, const std::string& value) {
    sqlite3_reset(_set);
    sqlite3_bind_text(_set, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(_set, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    // No transaction is opened here, so the single statement commits by itself when the step
    // completes.
    const int rc = sqlite3_step(_set);
    StoreWrite out{rc == SQLITE_DONE, rc == SQLITE_DONE ? std::string() : Failure("saving", key)};
    sqlite3_reset(_set);
    return out;
}

StoreWrite PreferenceStore::Delete(const std::string& key) {
    sqlite3_reset(_delete);
    sqlite3_bind_text(_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // Deleting a key that is absent also completes normally; DeleteKey tells the two cases apart.
    const int rc = sqlite3_step(_delete);
    StoreWrite out{rc == SQLITE_DONE, rc == SQLITE_DONE ? std::string() : Failure("deleting", key)};
    sqlite3_reset(_delete);
    return out;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) {
    StoreRead read = Read(key);
    if (read.Failed()) throw PreferenceStoreError(read.Error);
    return read.Found() ? std::move(read.Value) : defaultValue;
}

bool PreferenceStore::HasKey(const std::string& key) {
    const StoreRead read = Read(key);
    if (read.Failed()) throw PreferenceStoreError(read.Error);
    return read.Found();
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    if (StoreWrite w = Write(key, value); !w) throw PreferenceStoreError(w.Error);
}

bool PreferenceStore::DeleteKey(const std::string& key) {
    if (StoreWrite w = Delete(key); !w) throw PreferenceStoreError(w.Error);
    // Counts the rows removed by the delete just run: 0 or 1, as the key is the primary key.
    return sqlite3_changes(_db) > 0;
}

// Looks at the database and its write-ahead log, as saved values may so far be in the log alone.
// Doubt counts as yes: an unreadable status or size returns true, while a missing or empty file
// does not.
bool PreferenceStore::MayHoldValues(const std::filesystem::path& file) {
    if (file == ":memory:") return false;
    for (const std::filesystem::path& part :
         {file, std::filesystem::path(file.string() + "-wal")}) {
        std::error_code ec;
        const auto status = std::filesystem::status(part, ec);
        if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
            return true;
        if (!std::filesystem::exists(status)) continue;
        const auto size = std::filesystem::file_size(part, ec);
        if (ec || size > 0) return true;
    }
    return false;
}

// [SECTION] PlayerPrefs

namespace {

// Holds an open store, a file still waiting to be opened, or neither, in which case OpenStore
// creates an in-memory store.
struct Installed {
    std::unique_ptr<PreferenceStore> Store;
    /// Set while the installed store is a file that could not be opened yet.
    std::optional<std::filesystem::path> PendingFile;
    PreferenceStore::Options PendingOptions;
};

Installed& Current() {
    // Built on first use, so it is ready even for calls made during static initialisation.
    static Installed installed;
    return installed;
}

/// The open store, opening a pending one if it can; null with the reason otherwise.
PreferenceStore* OpenStore(std::string& error) {
    Installed& s = Current();
    if (!s.Store && s.PendingFile) {
        s.Store = PreferenceStore::Open(*s.PendingFile, s.PendingOptions, error);
        // The pending file is kept after a failure, so each later call tries to open it again.
        if (!s.Store) return nullptr;
        s.PendingFile.reset();
    }
    if (!s.Store) s.Store = PreferenceStore::Open(":memory:", error);
    return s.Store.get();
}

}  // namespace

void PlayerPrefs::SetStore(std::unique_ptr<PreferenceStore> store) {
    // Replacing the whole record closes the previous store and forgets a pending file. References
    // obtained from Store become invalid.
    Current() = Installed{std::move(store), std::nullopt, {}};
}

void PlayerPrefs::SetPendingStore(std::filesystem::path file, PreferenceStore::Options options) {
    Current() = Installed{nullptr, std::move(file), std::move(options)};
}

PreferenceStore& PlayerPrefs::Store() {
    std::string error;
    PreferenceStore* store = OpenStore(error);
    if (!store) throw PreferenceStoreError(error);
    return *store;
}

std::filesystem::path PlayerPrefs::File() {
    const Installed& s = Current();
    // Answers without opening anything, so asking for the name cannot fail on a bad file.
    if (s.PendingFile) return *s.PendingFile;
    return s.Store ? s.Store->GetFile() : std::filesystem::path(":memory:");
}

StoreRead PlayerPrefs::Read(const std::string& key) {
    std::string error;
    PreferenceStore* store = OpenStore(error);
    if (store) return store->Read(key);
    // A store file that does not exist yet holds no value; one that exists but cannot be
    // opened may hold anything.
    if (!PreferenceStore::MayHoldValues(File())) return {};
    return {StoreRead::Outcome::Failed, {}, error};
}

StoreWrite PlayerPrefs::Write(const std::string& key, const std::string& value) {
    std::string error;
    PreferenceStore* store = OpenStore(error);
    if (!store) return {false, error};
    StoreWrite write = store->Write(key, value);
    // An in-memory store is kept after a failure, because dropping it would lose its values.
    if (!write && store->GetFile() != ":memory:") {
        // A connection opened on a read-only file stays read-only; the next write opens the
        // file afresh, so saving resumes once the fault is gone.
        Installed& s = Current();
        // The file and options are taken from the store before the reset destroys it.
        s.PendingFile = store->GetFile();
        s.PendingOptions = store->GetOptions();
        s.Store.reset();
    }
    return write;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Store().GetString(key, defaultValue);
}
// Unlike Write, a failure here throws and leaves the store installed.
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Store().SetString(key, value);
}
bool PlayerPrefs::HasKey(const std::string& key) {
    return Store().HasKey(key);
}
bool PlayerPrefs::DeleteKey(const std::string& key) {
    return Store().DeleteKey(key);
}

}  // namespace Engine
