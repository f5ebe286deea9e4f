#pragma once
// Where an installed game keeps its parts, found from the executable's own location so that
// the install can be moved as a whole: the program in bin/, its data in share/herd/, its
// modules in lib/herd/ (the paths from bin/ are build settings). A program run from its build
// folder finds its modules beside it instead.
#include <filesystem>
#include <string>

namespace herd {

// The folder of the running executable; "." when the system does not say.
std::filesystem::path ExecutableDirectory();

// The installed data folder beside the executable's bin/, when it exists; empty otherwise.
std::filesystem::path InstalledDataDirectory();

// The module `file` beside the executable, else in the installed module folder; the
// installed path when neither exists, for the message that says so.
std::filesystem::path ModulePath(const std::string& file);

}  // namespace herd
