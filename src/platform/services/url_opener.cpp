#include "platform/services/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "platform/core/log.h"

extern char** environ;

namespace herd {

namespace {

UrlLauncher& InstalledLauncher() {
    static UrlLauncher launcher;
    return launcher;
}

// A character that a shell, the opener's own scripts or a terminal could read as more
// than part of an address.
bool IsUnsafe(unsigned char c) {
    if (c <= 0x20 || c == 0x7f) return true;  // controls and the space
    return std::strchr("\"'`$\\;|&<>(){}[]*!^~", c) != nullptr;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != prefix[i]) return false;
    }
    return true;
}

// The address as a log line can show it: control bytes as \xNN, so that a refused
// address cannot break the log into made-up lines.
std::string Printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        } else {
            out += ch;
        }
    }
    return out;
}

bool SpawnOpener(const std::string& url) {
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Warning("OpenUrl: the desktop's opener xdg-open could not start (" + std::string(std::strerror(rc)) +
                     "); " + url + " is not opened");
        return false;
    }
    // The opener hands the address to the browser and ends; reaping it off the main
    // thread keeps the frame from waiting on it and leaves no zombie behind.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }).detach();
    return true;
}

}  // namespace

bool IsOpenableUrl(std::string_view url, std::string& why) {
    std::string_view rest;
    if (StartsWithNoCase(url, "https://")) rest = url.substr(8);
    else if (StartsWithNoCase(url, "http://")) rest = url.substr(7);
    else {
        why = "only http and https addresses are opened";
        return false;
    }
    for (const char c : url) {
        if (IsUnsafe(static_cast<unsigned char>(c))) {
            why = "it holds a space, a control or a shell character";
            return false;
        }
    }
    if (rest.empty() || rest.front() == '/') {
        why = "it names no host";
        return false;
    }
    return true;
}

bool OpenUrl(std::string_view url) {
    std::string why;
    if (!IsOpenableUrl(url, why)) {
        Log::Warning("OpenUrl: refused '" + Printable(url) + "': " + why);
        return false;
    }
    const std::string address(url);
    Log::Info("OpenUrl: opening " + address);
    if (const UrlLauncher& launcher = InstalledLauncher()) return launcher(address);
    return SpawnOpener(address);
}

void SetUrlLauncher(UrlLauncher launcher) { InstalledLauncher() = std::move(launcher); }

}  // namespace herd
