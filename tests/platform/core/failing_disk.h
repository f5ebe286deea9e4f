#pragma once
// A file-system layer under SQLite that hands everything to the default one until told to
// fail the way a full disk, a failing device or a read-only place does. While it lives it
// is SQLite's default, so a store opened by path goes through it.
namespace herd::testing {

enum class DiskFault {
    None,
    Full,        // writes fail with SQLITE_FULL
    IoError,     // writes, truncations and syncs fail with an I/O error
    ReadOnly,    // files cannot be opened for writing
    Unreadable,  // nothing can be opened or read
};

class FailingDisk {
public:
    FailingDisk();
    ~FailingDisk();
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;

    void Fail(DiskFault fault);
};

}  // namespace herd::testing
