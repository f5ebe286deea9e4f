#include "app/window_launch.h"

#include <cstdio>

#include "app/window_loop.h"

#ifdef HERD_WINDOW

#include <dlfcn.h>

#include <filesystem>
#include <string>

namespace herd {

int LaunchWindowed(const CommandLine& cl, World& world) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string module = ((ec ? std::filesystem::path(".") : self.parent_path()) / "herd_window.so").string();
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "herd: cannot load the window module %s (%s); run with --headless\n", module.c_str(),
                     dlerror());
        return 1;
    }
    using Entry = int (*)(const CommandLine&, World&);
    auto entry = reinterpret_cast<Entry>(dlsym(handle, "HerdRunWindowed"));
    if (!entry) {
        std::fprintf(stderr, "herd: the window module %s has no entry (%s); run with --headless\n", module.c_str(),
                     dlerror());
        return 1;
    }
    // The module stays loaded to the end: its libraries keep threads and exit handlers.
    return entry(cl, world);
}

}  // namespace herd

#else

namespace herd {

int LaunchWindowed(const CommandLine& cl, World& world) { return RunWindowed(cl, world); }

}  // namespace herd

#endif
