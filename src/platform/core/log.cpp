/*
 * Sends each line to standard error, to a log file and to the captures alive at that moment. Info,
 * Warning and Error share one path, Write, which holds a single mutex across all sinks, so lines
 * from several threads stay whole and reach each capture in the same order. A failure to open the
 * file is itself logged as an error, through Write again.
 */
#include "platform/core/log.h"

#include "platform/core/rotating_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace herd {
namespace {

struct LogSinks {
    // Guards the fields below and also the lines_ of every registered capture.
    std::mutex mutex;
    RotatingFile file;
    bool toStderr = true;
    std::vector<LogCapture*> captures;
};

// Never destroyed: static destructors elsewhere may still log on the way out.
LogSinks& Sinks() {
    // Built on first use, so logging also works from static constructors that run early.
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

void WriteLine(std::FILE* out, LogLevel level, std::string_view text) {
    std::fputs(Prefix(level), out);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
    // Flushed line by line, so that what was logged before a crash has already left the process's
    // buffer.
    std::fflush(out);
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogSinks& sinks = Sinks();
    // Carries the fault out of the locked block: Error comes back into Write, and locking this
    // mutex twice on one thread would be undefined.
    std::string failure;
    {
        std::lock_guard lock(sinks.mutex);
        if (sinks.toStderr) WriteLine(stderr, level, text);
        sinks.file.WriteLine(Prefix(level), text, failure);
        // Captures get the bare text with the level apart, without the prefix the other sinks
        // write.
        for (LogCapture* capture : sinks.captures) capture->lines_.push_back({level, std::string(text)});
    }
    // Reported outside the lock, once: the file is closed from then on.
    if (!failure.empty()) Error("Could not open log file " + failure);
}

void Log::SetFile(const std::string& path, uintmax_t maxBytes) {
    LogSinks& sinks = Sinks();
    std::string failure;
    {
        std::lock_guard lock(sinks.mutex);
        sinks.file.Close();
        // An empty path just closes the current file and leaves file logging off.
        if (path.empty()) return;
        sinks.file.Open(path, maxBytes, kKeptOldFiles, failure);
    }
    // Reported outside the lock: Write takes it again.
    if (!failure.empty()) Error("Could not open log file " + failure);
}

void Log::SetStderr(bool enabled) {
    LogSinks& sinks = Sinks();
    std::lock_guard lock(sinks.mutex);
    sinks.toStderr = enabled;
}

LogCapture::LogCapture() {
    LogSinks& sinks = Sinks();
    std::lock_guard lock(sinks.mutex);
    // The sinks keep this address, so a capture has to stay where it was built until its
    // destructor takes it out.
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
    // Compares whole lines: "file" does not match a line reading "file missing".
    return std::any_of(lines_.begin(), lines_.end(), [text](const LogLine& line) { return line.text == text; });
}

void LogCapture::Clear() {
    std::lock_guard lock(Sinks().mutex);
    lines_.clear();
}

}  // namespace herd
