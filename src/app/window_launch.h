#pragma once
#include "app/command_line.h"

namespace herd {

class World;

// Runs the world in a window (see RunWindowed). The window lives in a module beside the
// executable, herd_window.so, loaded only here: a headless run never maps the window's
// libraries (SDL2, GL, X11, audio). Without the module it says so and returns 1.
int LaunchWindowed(const CommandLine& commandLine, World& world);

}  // namespace herd
