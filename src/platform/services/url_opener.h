#pragma once
// Opening a web address in the desktop's browser. Only http and https addresses are
// opened, and only when they hold nothing a shell or a terminal could read as more than
// an address (no spaces, control characters or shell characters); any other address is
// refused with a warning naming it and never reaches the opener. The opener (xdg-open)
// is started without a shell, the address as its one argument, and is not waited for.
#include <functional>
#include <string>
#include <string_view>

namespace herd {

// Whether `url` is an address OpenUrl passes on. On false, `why` says what is wrong.
bool IsOpenableUrl(std::string_view url, std::string& why);

// Opens `url` with the opener; false when it was refused or the opener could not start.
bool OpenUrl(std::string_view url);

// For tests: what stands in for starting the opener (it gets the checked address and
// says whether it started); an empty function goes back to the desktop's opener.
using UrlLauncher = std::function<bool(const std::string& url)>;
void SetUrlLauncher(UrlLauncher launcher);

}  // namespace herd
