// The window module's one entry, looked up by name when the executable loads it.
#include "app/window_loop.h"

extern "C" int HerdRunWindowed(const herd::CommandLine& commandLine, herd::World& world) {
    return herd::RunWindowed(commandLine, world);
}
