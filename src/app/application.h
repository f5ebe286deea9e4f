#pragma once
#include "app/command_line.h"

namespace herd {

// What the game exits with when another running game holds its data folder.
inline constexpr int kExitFolderInUse = 3;

// Locks the data folder, opens the store and log, builds the world and its scenes, runs
// the main loop.
int RunApplication(const CommandLine& commandLine);

}  // namespace herd
