// A SQLite file system layer for tests that passes everything to the default one and can be
// told to fail reads (an I/O error) or writes (a full disk) of every file it opened, journals
// included; or fail only the next few writes. Open a store through it with
// PreferenceStore::Options{.Vfs = FaultVfs::kName}.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace TestSupport {

// Wraps SQLite's default VFS so that each file opened through it is a pair: a small wrapper that
// SQLite sees, followed in the same allocation by the default layer's own file object. Install
// must run before a database is opened under kName, since OpenFile reaches the default layer
// through the pointer Install stores. OpenFile gives the wrapper a method table whose entries
// forward to the real file, and the read and write entries consult the fault switches first. Those
// switches are process-wide statics, so they affect files already open as well as later ones.
class FaultVfs {
public:
    static constexpr const char* kName = "brawnlane-fault";

    /// Registers the layer once (not as the default) and clears both faults.
    static void Install() {
        static const bool registered = [] {
            sqlite3_initialize();
            Base() = sqlite3_vfs_find(nullptr);
            static sqlite3_vfs vfs = *Base();
            // SQLite allocates szOsFile bytes per file handle, so this must cover the wrapper plus
            // whatever the default layer needs for its own.
            vfs.szOsFile = static_cast<int>(sizeof(File)) + Base()->szOsFile;
            vfs.zName = kName;
            vfs.pNext = nullptr;
            vfs.xOpen = &OpenFile;
            return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
        }();
        (void)registered;
        // Runs on every call, unlike the registration above, so faults left on by an earlier test,
        // and any unspent countdown, do not carry over.
        FailReads() = false;
        FailWrites() = false;
        FailNextWrites() = 0;
    }
    static std::atomic<bool>& FailReads() {
        static std::atomic<bool> on{false};
        return on;
    }
    static std::atomic<bool>& FailWrites() {
        static std::atomic<bool> on{false};
        return on;
    }
    /// Fails this many more writes (each call below SQLite), then lets them through.
    static std::atomic<int>& FailNextWrites() {
        static std::atomic<int> count{0};
        return count;
    }

private:
    struct File {
        // Must stay the first member: SQLite holds a pointer to it, which is cast back to File.
        sqlite3_file Base;
        sqlite3_file* Real;
    };

    static sqlite3_vfs*& Base() {
        static sqlite3_vfs* base = nullptr;
        return base;
    }
    // Claims one failure from the countdown. A failed exchange reloads `left`, so concurrent
    // writers never claim the same one; a successful one leaves the old value in `left`. With the
    // count at 2, two calls return true and the third sees 0 and returns false.
    static bool TakeOneFailure() {
        int left = FailNextWrites().load();
        while (left > 0 && !FailNextWrites().compare_exchange_weak(left, left - 1))
            ;
        return left > 0;
    }
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->Real; }

    static int OpenFile(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags,
                        int* outFlags) {
        File* file = reinterpret_cast<File*>(f);
        file->Real = reinterpret_cast<sqlite3_file*>(file + 1);
        // Leaves pMethods null unless the default open sets it, which the test below relies on.
        std::memset(file->Real, 0, static_cast<std::size_t>(Base()->szOsFile));
        const int rc = Base()->xOpen(Base(), name, file->Real, flags, outFlags);
        // SQLite calls xClose, even after a failed open, when pMethods is set; mirroring the real
        // file's state means xClose is forwarded only if there is a real method table to take it.
        file->Base.pMethods = file->Real->pMethods ? &Methods() : nullptr;
        return rc;
    }

    static const sqlite3_io_methods& Methods() {
        static const sqlite3_io_methods methods = [] {
            sqlite3_io_methods m{};
            // Version 3 tells SQLite that the shared-memory methods (version 2, used by WAL) and
            // xFetch/xUnfetch (version 3) are present.
            m.iVersion = 3;
            m.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
            m.xRead = [](sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
                if (FailReads()) return SQLITE_IOERR_READ;
                return Real(f)->pMethods->xRead(Real(f), buf, n, at);
            };
            m.xWrite = [](sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
                // The order matters: while FailWrites is on, the countdown is not used up.
                // Truncate and sync are still forwarded under either fault.
                if (FailWrites() || TakeOneFailure()) return SQLITE_FULL;
                return Real(f)->pMethods->xWrite(Real(f), buf, n, at);
            };
            m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
                return Real(f)->pMethods->xTruncate(Real(f), size);
            };
            m.xSync = [](sqlite3_file* f, int flags) {
                return Real(f)->pMethods->xSync(Real(f), flags);
            };
            m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
                return Real(f)->pMethods->xFileSize(Real(f), size);
            };
            m.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
            m.xUnlock = [](sqlite3_file* f, int l) {
                return Real(f)->pMethods->xUnlock(Real(f), l);
            };
            m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
                return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
            };
            m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
                return Real(f)->pMethods->xFileControl(Real(f), op, arg);
            };
            m.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
            m.xDeviceCharacteristics = [](sqlite3_file* f) {
                return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
            };
            m.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
            };
            m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
            };
            m.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
            m.xShmUnmap = [](sqlite3_file* f, int del) {
                return Real(f)->pMethods->xShmUnmap(Real(f), del);
            };
            // No memory-mapped reads: they would go round xRead.
            m.xFetch = [](sqlite3_file*, sqlite3_int64, int, void** out) {
                *out = nullptr;
                // Success with a null pointer makes SQLite fall back to xRead, where FailReads
                // applies.
                return SQLITE_OK;
            };
            m.xUnfetch = [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; };
            return m;
        }();
        return methods;
    }
};

}  // namespace TestSupport
