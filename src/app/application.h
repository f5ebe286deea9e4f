#pragma once
#include "app/command_line.h"

namespace herd {

// Opens the store and log, builds the world and its scenes, runs the main loop.
int RunApplication(const CommandLine& commandLine);

}  // namespace herd
