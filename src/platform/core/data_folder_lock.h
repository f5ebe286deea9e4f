#pragma once
// One game at a time on a data folder: an exclusive lock on "herd.lock" inside it, held
// while the lock object lives and released by the kernel when the process ends, however
// it ends. The file holds the holder's process id, so that the next one can name it.
#include <string>

namespace herd {

class DataFolderLock {
public:
    enum class State {
        Held,
        InUse,        // another process holds it
        Unavailable,  // the lock file cannot be made (a read-only folder, say)
    };

    static DataFolderLock Acquire(const std::string& folder);
    ~DataFolderLock();
    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&&) = delete;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State GetState() const { return state_; }
    // Why the lock is not held, naming the folder (and the holder's process when known).
    const std::string& Message() const { return message_; }

private:
    DataFolderLock() = default;
    State state_ = State::Unavailable;
    std::string message_;
    int fd_ = -1;
};

}  // namespace herd
