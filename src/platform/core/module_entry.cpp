/*
 * Opens a shared library with dlopen and looks up one symbol in it, turning either failure into a
 * sentence for the caller.
 */
#include "platform/core/module_entry.h"

#include <dlfcn.h>

#include "platform/core/install_layout.h"

namespace herd {

void* LoadModuleEntry(const std::string& what, const std::string& file, const char* entry, std::string& why) {
    const std::string module = ModulePath(file).string();
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        why = "cannot load the " + what + " module " + module + " (" + dlerror() + ")";
        return nullptr;
    }
    void* found = dlsym(handle, entry);
    // `why` is written only on failure, so a caller tests the returned pointer.
    if (!found) why = "the " + what + " module " + module + " has no entry (" + dlerror() + ")";
    return found;
}

}  // namespace herd
