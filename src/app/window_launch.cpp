/*
 * Starts the windowed run through an entry looked up in the window module at run time or, without
 * HERD_WINDOW, by calling RunWindowed directly.
 */
#include "app/window_launch.h"

#include <cstdio>

#include "app/window_loop.h"

#ifdef HERD_WINDOW

#include <string>

#include "platform/core/module_entry.h"

namespace herd {

int LaunchWindowed(const CommandLine& cl, World& world) {
    std::string why;
    using Entry = int (*)(const CommandLine&, World&);
    // The cast checks nothing: Entry must stay the same as the signature of HerdRunWindowed.
    auto entry = reinterpret_cast<Entry>(LoadModuleEntry("window", "herd_window.so", "HerdRunWindowed", why));
    if (!entry) {
        std::fprintf(stderr, "herd: %s; run with --headless\n", why.c_str());
        return 1;
    }
    return entry(cl, world);
}

}  // namespace herd

#else

namespace herd {

int LaunchWindowed(const CommandLine& cl, World& world) { return RunWindowed(cl, world); }

}  // namespace herd

#endif
