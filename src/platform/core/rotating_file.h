#pragma once
// A text file of lines that never grows much past a size: when a line would take it past
// maxBytes, "<path>" becomes "<path>.1", that one "<path>.2" and so on (the oldest kept one
// is dropped), and a fresh file starts. A line longer than the limit still gets a file of
// its own. Not locked: its owner serialises the calls.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace herd {

class RotatingFile {
public:
    RotatingFile() = default;
    ~RotatingFile() { Close(); }
    RotatingFile(const RotatingFile&) = delete;
    RotatingFile& operator=(const RotatingFile&) = delete;

    // Opens `path` for appending (creating its folder); false when it cannot, with `failure`
    // set to "<path>: <reason>".
    bool Open(const std::string& path, uintmax_t maxBytes, int keptOldFiles, std::string& failure);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }
    const std::string& Path() const { return path_; }

    // Writes prefix + text + "\n" and flushes. When the file cannot be reopened after a
    // rotation it stays closed from then on, and `failure` says why.
    void WriteLine(std::string_view prefix, std::string_view text, std::string& failure);

private:
    bool Reopen(std::string& failure);
    void Rotate(std::string& failure);

    std::FILE* file_ = nullptr;
    std::string path_;
    uintmax_t bytes_ = 0;
    uintmax_t maxBytes_ = 0;
    int keptOldFiles_ = 0;
};

}  // namespace herd
