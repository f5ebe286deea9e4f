#pragma once
// Modules beside the executable, loaded at run time so that a run which never needs one
// maps none of the libraries it brings (the window's SDL2 and GL, the HTTP client's TLS).
// A module stays loaded to the end: its libraries keep threads and exit handlers.
#include <string>

namespace herd {

// The function `entry` of the module `file` (found as ModulePath says), or null with `why`
// saying "cannot load the <what> module <path> (<reason>)" or "the <what> module <path>
// has no entry (<reason>)".
void* LoadModuleEntry(const std::string& what, const std::string& file, const char* entry, std::string& why);

}  // namespace herd
