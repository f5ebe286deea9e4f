/*
 * Appends lines to a file and tracks its size in bytes_, so that WriteLine can rotate before a
 * line crosses the limit. Open and Rotate both end in Reopen, which sets file_ and bytes_; while
 * file_ is null, WriteLine does nothing.
 */
#include "platform/core/rotating_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace herd {

bool RotatingFile::Open(const std::string& path, uintmax_t maxBytes, int keptOldFiles, std::string& failure) {
    Close();
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    path_ = path;
    maxBytes_ = maxBytes;
    keptOldFiles_ = keptOldFiles;
    return Reopen(failure);
}

void RotatingFile::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

bool RotatingFile::Reopen(std::string& failure) {
    file_ = std::fopen(path_.c_str(), "a");
    if (!file_) {
        failure = path_ + ": " + std::strerror(errno);
        return false;
    }
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path_, ec);
    // Appending continues an existing file, so counting starts from its present size.
    bytes_ = ec ? 0 : size;
    return true;
}

void RotatingFile::Rotate(std::string& failure) {
    Close();
    std::error_code ec;
    auto old = [&](int n) { return path_ + "." + std::to_string(n); };
    // Highest number first, so that no file is overwritten before it has moved: with keptOldFiles_
    // at 2, ".1" replaces ".2", then the live file becomes ".1".
    for (int n = keptOldFiles_; n > 1; --n) std::filesystem::rename(old(n - 1), old(n), ec);
    if (keptOldFiles_ > 0) std::filesystem::rename(path_, old(1), ec);
    else std::filesystem::remove(path_, ec);
    Reopen(failure);
}

void RotatingFile::WriteLine(std::string_view prefix, std::string_view text, std::string& failure) {
    if (!file_) return;
    const uintmax_t bytes = prefix.size() + text.size() + 1;
    // An empty file is never rotated, whatever the line's length. With maxBytes_ 100 and bytes_
    // 90, a line of 10 bytes including its newline still fits; 11 rotates.
    if (bytes_ > 0 && bytes_ + bytes > maxBytes_) Rotate(failure);
    if (!file_) return;
    if (!prefix.empty()) std::fwrite(prefix.data(), 1, prefix.size(), file_);
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
    bytes_ += bytes;
}

}  // namespace herd
