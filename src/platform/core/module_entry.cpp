#include "platform/core/module_entry.h"

#include <dlfcn.h>

#include <filesystem>

namespace herd {

void* LoadModuleEntry(const std::string& what, const std::string& file, const char* entry, std::string& why) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string module = ((ec ? std::filesystem::path(".") : self.parent_path()) / file).string();
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        why = "cannot load the " + what + " module " + module + " (" + dlerror() + ")";
        return nullptr;
    }
    void* found = dlsym(handle, entry);
    if (!found) why = "the " + what + " module " + module + " has no entry (" + dlerror() + ")";
    return found;
}

}  // namespace herd
