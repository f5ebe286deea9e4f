#pragma once
// Opens a web address in the desktop's browser: the desktop's opener (xdg-open) is started
// without a shell, with the address as its one argument, and not waited for. Only http and
// https addresses without spaces or control characters are opened; anything else is refused
// with a warning naming the address, so a scene or a remote value cannot run a command or
// open a local file.
#include <functional>
#include <string_view>

namespace herd {

// Whether the address may be opened (the rule OpenUrl applies).
bool IsOpenableUrl(std::string_view url);

// True when the opener was started. Logs "Opening <url>" or the reason it was not.
bool OpenUrl(std::string_view url);

// Tests put a recorder here so that no opener starts; an empty function starts the real
// one again. It is called only with addresses that passed the rule and returns whether it
// started.
using UrlLauncher = std::function<bool(std::string_view url)>;
void SetUrlLauncherForTesting(UrlLauncher launcher);

}  // namespace herd
