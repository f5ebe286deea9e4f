/*
 * Puts a layer between SQLite and its default VFS that forwards file operations and returns SQLite
 * error codes while a fault is set. The constructor builds the VFS and its method table and makes
 * it the default; Open then wraps each file, and the functions in the table reach the real file
 * through Real. The chosen fault is one atomic shared by all open files, so Fail also affects
 * files opened earlier. The real VFS must be the default when a FailingDisk is constructed,
 * because the constructor wraps whatever is the default then.
 */
#include "platform/core/failing_disk.h"

#include <sqlite3.h>

#include <atomic>

namespace herd::testing {
namespace {

std::atomic<DiskFault> fault{DiskFault::None};
sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs failingVfs;
sqlite3_io_methods failingMethods;

// The real file's state lives right after ours, in the space SQLite allocates for both.
struct FailingFile {
    // Must stay the first member: SQLite passes a sqlite3_file pointer, and Real casts it straight
    // to FailingFile.
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<FailingFile*>(file)->real; }

// Gives the code a write or truncation should fail with, or SQLITE_OK, which is zero and lets the
// caller's if fall through to the real file. A full disk gives the same code for both operations,
// while an I/O error uses the caller's own. ReadOnly and Unreadable act elsewhere, so writes to
// files already open still pass.
int FaultFor(int ioError) {
    switch (fault.load()) {
        case DiskFault::Full: return SQLITE_FULL;
        case DiskFault::IoError: return ioError;
        default: return SQLITE_OK;
    }
}

int Close(sqlite3_file* file) { return Real(file)->pMethods->xClose(Real(file)); }
int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    if (fault.load() == DiskFault::Unreadable) return SQLITE_IOERR_READ;
    return Real(file)->pMethods->xRead(Real(file), buffer, amount, offset);
}
int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    if (int code = FaultFor(SQLITE_IOERR_WRITE)) return code;
    return Real(file)->pMethods->xWrite(Real(file), buffer, amount, offset);
}
int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    if (int code = FaultFor(SQLITE_IOERR_TRUNCATE)) return code;
    return Real(file)->pMethods->xTruncate(Real(file), size);
}
int Sync(sqlite3_file* file, int flags) {
    // A full disk does not fail syncs, so this tests for IoError alone instead of using FaultFor.
    if (fault.load() == DiskFault::IoError) return SQLITE_IOERR_FSYNC;
    return Real(file)->pMethods->xSync(Real(file), flags);
}
int FileSize(sqlite3_file* file, sqlite3_int64* size) { return Real(file)->pMethods->xFileSize(Real(file), size); }
int Lock(sqlite3_file* file, int level) { return Real(file)->pMethods->xLock(Real(file), level); }
int Unlock(sqlite3_file* file, int level) { return Real(file)->pMethods->xUnlock(Real(file), level); }
int CheckReservedLock(sqlite3_file* file, int* out) {
    return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
}
int FileControl(sqlite3_file* file, int op, void* arg) {
    return Real(file)->pMethods->xFileControl(Real(file), op, arg);
}
int SectorSize(sqlite3_file* file) { return Real(file)->pMethods->xSectorSize(Real(file)); }
int DeviceCharacteristics(sqlite3_file* file) { return Real(file)->pMethods->xDeviceCharacteristics(Real(file)); }
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    return Real(file)->pMethods->xShmMap(Real(file), region, size, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
    return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) { Real(file)->pMethods->xShmBarrier(Real(file)); }
int ShmUnmap(sqlite3_file* file, int deleteFlag) { return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag); }
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    return Real(file)->pMethods->xFetch(Real(file), offset, amount, out);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    return Real(file)->pMethods->xUnfetch(Real(file), offset, page);
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* failing = reinterpret_cast<FailingFile*>(file);
    failing->base.pMethods = nullptr;  // SQLite closes only files whose methods are set
    // Only read-write opens are refused; a read-only open still goes through.
    if (fault.load() == DiskFault::ReadOnly && (flags & SQLITE_OPEN_READWRITE)) return SQLITE_CANTOPEN;
    if (fault.load() == DiskFault::Unreadable) return SQLITE_CANTOPEN;
    // The first byte past our struct, within the szOsFile bytes that the constructor asks SQLite
    // to allocate.
    failing->real = reinterpret_cast<sqlite3_file*>(failing + 1);
    int code = realVfs->xOpen(realVfs, name, failing->real, flags, outFlags);
    // Follows the real file's methods and not the return code: a failed open may still set them,
    // and SQLite then calls xClose, which has to reach the real file.
    if (failing->real->pMethods) failing->base.pMethods = &failingMethods;
    return code;
}

}  // namespace

FailingDisk::FailingDisk() {
    realVfs = sqlite3_vfs_find(nullptr);
    // Copying keeps the real functions for everything but xOpen, so deletes and access checks are
    // not affected by a fault.
    failingVfs = *realVfs;
    failingVfs.zName = "herd-failing-disk";
    failingVfs.pNext = nullptr;
    failingVfs.szOsFile = static_cast<int>(sizeof(FailingFile)) + realVfs->szOsFile;
    failingVfs.xOpen = Open;
    // The leading 3 is the interface version, which tells SQLite that the shared-memory and the
    // fetch methods are present.
    failingMethods = {3,
                      Close,
                      Read,
                      Write,
                      Truncate,
                      Sync,
                      FileSize,
                      Lock,
                      Unlock,
                      CheckReservedLock,
                      FileControl,
                      SectorSize,
                      DeviceCharacteristics,
                      ShmMap,
                      ShmLock,
                      ShmBarrier,
                      ShmUnmap,
                      Fetch,
                      Unfetch};
    fault = DiskFault::None;
    sqlite3_vfs_register(&failingVfs, 1);
}

FailingDisk::~FailingDisk() {
    // The real VFS becomes the default again before ours leaves the list.
    sqlite3_vfs_register(realVfs, 1);
    sqlite3_vfs_unregister(&failingVfs);
    fault = DiskFault::None;
}

void FailingDisk::Fail(DiskFault newFault) { fault = newFault; }

}  // namespace herd::testing
