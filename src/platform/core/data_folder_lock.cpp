/*
 * Takes an exclusive flock on herd.lock in the data folder, so that a second game can tell the
 * folder is occupied. Acquire reports the outcome through state_ and message_, and the returned
 * object owns the descriptor until its destructor closes it. The lock belongs to the open file,
 * not to the file's existence or contents, so a herd.lock left behind by a crash blocks nobody.
 */
#include "platform/core/data_folder_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>

namespace herd {

namespace {

// The holder's process id as written in the lock file, or "" when it cannot be read yet.
std::string HolderOf(int fd) {
    char text[24] = {};
    ssize_t n = pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return {};
    std::string pid(text, static_cast<size_t>(n));
    for (char c : pid) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return {};
    }
    return pid;
}

}  // namespace

DataFolderLock DataFolderLock::Acquire(const std::string& folder) {
    DataFolderLock lock;
    const std::string path = (std::filesystem::path(folder) / "herd.lock").string();
    const std::string quoted = "\"" + folder + "\"";
    // Without O_CLOEXEC, a program started by exec would inherit the descriptor and could keep the
    // lock held after this object is gone.
    lock.fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock.fd_ < 0) {
        lock.message_ = "Could not lock the data folder " + quoted + " (" + std::strerror(errno) + ")";
        return lock;
    }
    if (flock(lock.fd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            lock.state_ = State::InUse;
            std::string holder = HolderOf(lock.fd_);
            lock.message_ = "The data folder " + quoted + " is in use by another running game" +
                            (holder.empty() ? std::string() : " (process " + holder + ")");
        } else {
            lock.message_ = "Could not lock the data folder " + quoted + " (" + std::strerror(error) + ")";
        }
        close(lock.fd_);
        lock.fd_ = -1;
        return lock;
    }
    lock.state_ = State::Held;
    // Only a courtesy to the next one, which names the holder when it can read it.
    const std::string pid = std::to_string(getpid());
    // Done only once the lock is held, so a failed attempt cannot erase the holder's id. Without
    // the truncation, writing 977 over 12345 would leave 97745.
    if (ftruncate(lock.fd_, 0) == 0) {
        [[maybe_unused]] ssize_t written = pwrite(lock.fd_, pid.data(), pid.size(), 0);
    }
    return lock;
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept :
    state_(other.state_), message_(std::move(other.message_)), fd_(other.fd_) {
    // Leaves a single owner; otherwise the moved-from object's destructor would close the
    // descriptor and release the lock.
    other.fd_ = -1;
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) close(fd_);
}

}  // namespace herd
