#pragma once
#include "app/command_line.h"

namespace herd {

class World;

// Runs the world in a window until it quits, the window closes or --frames is used up.
// Prints "No display found: run with --headless" and returns 1 when no window opens.
int RunWindowed(const CommandLine& commandLine, World& world);

}  // namespace herd
