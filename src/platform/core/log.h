#pragma once
// The engine's log: information, warning and error lines to standard error and to
// herd.log beside the settings store. Tests capture lines to assert exact texts.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace herd {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    // Rare by nature: the compiler moves the paths that build their text away from the code
    // that runs, so that fewer pages of code are kept resident.
    [[gnu::cold]] static void Warning(std::string_view text);
    [[gnu::cold]] static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Lines also go to this file from now on (appending); an empty path stops it. When a
    // line would take the file past maxBytes, the file becomes "<path>.1", that one
    // "<path>.2" (the oldest is dropped), and a fresh file starts: a long run keeps at
    // most three files of about maxBytes each.
    static constexpr uintmax_t kMaxFileBytes = uintmax_t{1} << 20;
    static void SetFile(const std::string& path, uintmax_t maxBytes = kMaxFileBytes);
    // Standard error can be silenced (benchmarks, quiet test runs); capture still works.
    static void SetStderr(bool enabled);
};

// Records every line written while it lives (nested captures each see all lines).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Read while no other thread logs; Texts() and Contains() are safe at any time.
    const std::vector<LogLine>& Lines() const { return lines_; }
    std::vector<std::string> Texts() const;
    std::vector<std::string> Texts(LogLevel level) const;
    bool Contains(std::string_view text) const;  // an exact line
    void Clear();

private:
    friend class Log;
    std::vector<LogLine> lines_;
};

}  // namespace herd
