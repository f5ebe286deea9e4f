#pragma once
// How the C library's allocator and SQLite take memory for the game: set once, first thing
// in main, before any store is opened.
namespace herd {

// Blocks of 128 kB or more (a herd's track, a stage's buffers) are mapped from the system
// and returned to it when freed: glibc would otherwise raise that threshold to the size of
// the first such block freed and serve later ones from the heap, where the space they
// leave stays resident to the end of the run. SQLite's page cache takes pages as a store
// needs them, not twenty at once for each connection (a store here holds a few pages).
void SetUpProcessMemory();

}  // namespace herd
