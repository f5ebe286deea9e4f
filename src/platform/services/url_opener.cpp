#include "platform/services/url_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/log.h"

extern char** environ;

namespace herd {
namespace {

UrlLauncher testLauncher;
// Openers started and not yet reaped: xdg-open hands the address on and exits soon, and
// is reaped at the next open rather than waited for on the frame.
std::vector<pid_t> started;

void ReapFinished() {
    std::erase_if(started, [](pid_t pid) {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

// The address as the log shows it: control characters as \xNN, so a hostile one cannot
// forge log lines.
std::string Printable(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

bool SpawnOpener(const std::string& url) {
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener's chatter does not belong in the game's output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Log::Warning("OpenUrl: cannot start xdg-open for " + url + ": " + std::strerror(rc));
        return false;
    }
    started.push_back(pid);
    return true;
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
    if (!StartsWith(url, "http://") && !StartsWith(url, "https://")) return false;
    const size_t schemeEnd = url.find("//") + 2;
    if (schemeEnd >= url.size()) return false;  // no host
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

bool OpenUrl(std::string_view url) {
    const std::string text = Printable(url);
    if (!IsOpenableUrl(url)) {
        Log::Warning("OpenUrl: refused to open \"" + text + "\": only http and https addresses without spaces "
                     "or control characters are opened");
        return false;
    }
    Log::Info("Opening " + text);
    if (testLauncher) return testLauncher(url);
    ReapFinished();
    return SpawnOpener(std::string(url));
}

void SetUrlLauncherForTesting(UrlLauncher launcher) { testLauncher = std::move(launcher); }

}  // namespace herd
