// An SQLite VFS for the saved-progress tests that behaves like the default one until told to fail the
// way a full disk or a read-only mount does, so the store's handling of its surroundings can be tried
// without root, a loop device or a real full disk.
//
// Register once with FaultyVfs::install(); open stores with {.vfs = FaultyVfs::kName}; set the mode
// before the open or write under test and reset it to Mode::Normal afterwards (ScopedFault does both).
#pragma once

#include <sqlite3.h>

#include <cstring>

namespace prefs_test {

class FaultyVfs {
public:
    static constexpr const char* kName = "zk_faulty";

    enum class Mode {
        Normal,
        // Every write, truncation and growth of the shared-memory index fails for want of space.
        FullDisk,
        // Files open read-only whatever is asked, nothing can be created, written or deleted.
        ReadOnlyMount,
    };

    static void install() {
        static bool installed = false;
        if (installed) {
            return;
        }
        installed = true;
        sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
        state().real = real;
        sqlite3_vfs& vfs = state().vfs;
        vfs = *real;
        vfs.zName = kName;
        vfs.pNext = nullptr;
        vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
        vfs.xOpen = &open;
        vfs.xDelete = &remove;
        sqlite3_vfs_register(&vfs, 0);
    }

    static void setMode(Mode mode) { state().mode = mode; }
    static Mode mode() { return state().mode; }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };

    struct State {
        sqlite3_vfs vfs{};
        sqlite3_vfs* real = nullptr;
        Mode mode = Mode::Normal;
        sqlite3_io_methods methods{};
    };

    static State& state() {
        static State s;
        return s;
    }

    static sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real(); }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        File* wrapper = reinterpret_cast<File*>(file);
        wrapper->base.pMethods = nullptr;
        if (state().mode == Mode::ReadOnlyMount && (flags & SQLITE_OPEN_READWRITE)) {
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        sqlite3_vfs* realVfs = state().real;
        const int code = realVfs->xOpen(realVfs, name, wrapper->real(), flags, outFlags);
        if (code != SQLITE_OK) {
            return code;
        }
        sqlite3_io_methods& methods = state().methods;
        if (methods.iVersion == 0) {
            methods = *wrapper->real()->pMethods;
            methods.xClose = &close;
            methods.xRead = &read;
            methods.xWrite = &write;
            methods.xTruncate = &truncate;
            methods.xSync = &sync;
            methods.xFileSize = &fileSize;
            methods.xLock = &lock;
            methods.xUnlock = &unlock;
            methods.xCheckReservedLock = &checkReservedLock;
            methods.xFileControl = &fileControl;
            methods.xSectorSize = &sectorSize;
            methods.xDeviceCharacteristics = &deviceCharacteristics;
            methods.xShmMap = &shmMap;
            methods.xShmLock = &shmLock;
            methods.xShmBarrier = &shmBarrier;
            methods.xShmUnmap = &shmUnmap;
            methods.xFetch = &fetch;
            methods.xUnfetch = &unfetch;
        }
        wrapper->base.pMethods = &methods;
        return SQLITE_OK;
    }

    static int remove(sqlite3_vfs*, const char* name, int syncDir) {
        if (state().mode == Mode::ReadOnlyMount) {
            return SQLITE_IOERR_DELETE;
        }
        return state().real->xDelete(state().real, name, syncDir);
    }

    static int close(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
    static int read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
        return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
    }
    static int write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
        switch (state().mode) {
            case Mode::FullDisk:
                return SQLITE_FULL;
            case Mode::ReadOnlyMount:
                return SQLITE_IOERR_WRITE;
            case Mode::Normal:
                break;
        }
        return real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) {
        if (state().mode != Mode::Normal) {
            return SQLITE_IOERR_TRUNCATE;
        }
        return real(f)->pMethods->xTruncate(real(f), size);
    }
    static int sync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size) {
        return real(f)->pMethods->xFileSize(real(f), size);
    }
    static int lock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
    static int unlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
    static int checkReservedLock(sqlite3_file* f, int* out) {
        return real(f)->pMethods->xCheckReservedLock(real(f), out);
    }
    static int fileControl(sqlite3_file* f, int op, void* arg) {
        return real(f)->pMethods->xFileControl(real(f), op, arg);
    }
    static int sectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
    static int deviceCharacteristics(sqlite3_file* f) {
        return real(f)->pMethods->xDeviceCharacteristics(real(f));
    }
    static int shmMap(sqlite3_file* f, int page, int pageSize, int extend, void volatile** out) {
        // The WAL index lives in a -shm file beside the database: growing it needs space, and on a
        // read-only mount it cannot be made at all.
        switch (state().mode) {
            case Mode::FullDisk:
                if (extend) {
                    return SQLITE_IOERR_SHMSIZE;
                }
                break;
            case Mode::ReadOnlyMount:
                return SQLITE_READONLY_CANTINIT;
            case Mode::Normal:
                break;
        }
        return real(f)->pMethods->xShmMap(real(f), page, pageSize, extend, out);
    }
    static int shmLock(sqlite3_file* f, int offset, int n, int flags) {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    }
    static void shmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
    static int shmUnmap(sqlite3_file* f, int deleteFlag) {
        return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
    }
    static int fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
        return real(f)->pMethods->xFetch(real(f), offset, amount, out);
    }
    static int unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
        return real(f)->pMethods->xUnfetch(real(f), offset, page);
    }
};

// Puts the VFS in a mode for the life of the object.
class ScopedFault {
public:
    explicit ScopedFault(FaultyVfs::Mode mode) {
        FaultyVfs::install();
        FaultyVfs::setMode(mode);
    }
    ~ScopedFault() { FaultyVfs::setMode(FaultyVfs::Mode::Normal); }
    ScopedFault(const ScopedFault&) = delete;
    ScopedFault& operator=(const ScopedFault&) = delete;
};

} // namespace prefs_test
