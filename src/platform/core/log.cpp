#include "platform/core/log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace herd {
namespace {

struct LogSinks {
    std::mutex mutex;
    std::FILE* file = nullptr;
    std::string filePath;
    uintmax_t fileBytes = 0;
    uintmax_t maxFileBytes = Log::kMaxFileBytes;
    bool toStderr = true;
    std::vector<LogCapture*> captures;
};

// Never destroyed: static destructors elsewhere may still log on the way out.
LogSinks& Sinks() {
    static LogSinks* sinks = new LogSinks;
    return *sinks;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "[info] ";
        case LogLevel::Warning: return "[warning] ";
        case LogLevel::Error: return "[error] ";
    }
    return "[info] ";
}

constexpr int kKeptOldFiles = 2;

size_t LineBytes(LogLevel level, std::string_view text) { return std::strlen(Prefix(level)) + text.size() + 1; }

// Opens sinks.filePath for appending; false with `failure` set when it cannot.
bool OpenFile(LogSinks& sinks, std::string& failure) {
    sinks.file = std::fopen(sinks.filePath.c_str(), "a");
    if (!sinks.file) {
        failure = "Could not open log file " + sinks.filePath + ": " + std::strerror(errno);
        sinks.filePath.clear();
        return false;
    }
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(sinks.filePath, ec);
    sinks.fileBytes = ec ? 0 : size;
    return true;
}

// Shifts "<path>" to "<path>.1" and so on, dropping the oldest, and starts a fresh file.
void Rotate(LogSinks& sinks, std::string& failure) {
    std::fclose(sinks.file);
    sinks.file = nullptr;
    std::error_code ec;
    auto old = [&](int n) { return sinks.filePath + "." + std::to_string(n); };
    for (int n = kKeptOldFiles; n > 1; --n) std::filesystem::rename(old(n - 1), old(n), ec);
    std::filesystem::rename(sinks.filePath, old(1), ec);
    OpenFile(sinks, failure);
}

void WriteLine(std::FILE* out, LogLevel level, std::string_view text) {
    std::fputs(Prefix(level), out);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogSinks& sinks = Sinks();
    std::string failure;
    {
        std::lock_guard lock(sinks.mutex);
        if (sinks.toStderr) WriteLine(stderr, level, text);
        if (sinks.file) {
            const size_t bytes = LineBytes(level, text);
            // A line longer than the limit still gets a file of its own.
            if (sinks.fileBytes > 0 && sinks.fileBytes + bytes > sinks.maxFileBytes) Rotate(sinks, failure);
            if (sinks.file) {
                WriteLine(sinks.file, level, text);
                sinks.fileBytes += bytes;
            }
        }
        for (LogCapture* capture : sinks.captures) capture->lines_.push_back({level, std::string(text)});
    }
    // Reported outside the lock, once: the file is closed from then on.
    if (!failure.empty()) Error(failure);
}

void Log::SetFile(const std::string& path, uintmax_t maxBytes) {
    LogSinks& sinks = Sinks();
    std::string failure;
    {
        std::lock_guard lock(sinks.mutex);
        if (sinks.file) {
            std::fclose(sinks.file);
            sinks.file = nullptr;
            sinks.filePath.clear();
        }
        if (path.empty()) return;
        std::error_code ec;
        std::filesystem::path parent = std::filesystem::path(path).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        sinks.filePath = path;
        sinks.maxFileBytes = maxBytes;
        OpenFile(sinks, failure);
    }
    // Reported outside the lock: Write takes it again.
    if (!failure.empty()) Error(failure);
}

void Log::SetStderr(bool enabled) {
    LogSinks& sinks = Sinks();
    std::lock_guard lock(sinks.mutex);
    sinks.toStderr = enabled;
}

LogCapture::LogCapture() {
    LogSinks& sinks = Sinks();
    std::lock_guard lock(sinks.mutex);
    sinks.captures.push_back(this);
}

LogCapture::~LogCapture() {
    LogSinks& sinks = Sinks();
    std::lock_guard lock(sinks.mutex);
    std::erase(sinks.captures, this);
}

std::vector<std::string> LogCapture::Texts() const {
    std::lock_guard lock(Sinks().mutex);
    std::vector<std::string> texts;
    texts.reserve(lines_.size());
    for (const LogLine& line : lines_) texts.push_back(line.text);
    return texts;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::lock_guard lock(Sinks().mutex);
    std::vector<std::string> texts;
    for (const LogLine& line : lines_) {
        if (line.level == level) texts.push_back(line.text);
    }
    return texts;
}

bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard lock(Sinks().mutex);
    return std::any_of(lines_.begin(), lines_.end(),
                       [text](const LogLine& line) { return line.text == text; });
}

void LogCapture::Clear() {
    std::lock_guard lock(Sinks().mutex);
    lines_.clear();
}

}  // namespace herd
