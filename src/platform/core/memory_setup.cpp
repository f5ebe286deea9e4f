#include "platform/core/memory_setup.h"

#include <malloc.h>
#include <sqlite3.h>

namespace herd {

void SetUpProcessMemory() {
    // glibc's own default, fixed: setting it stops the threshold from moving.
    constexpr int kMappedFrom = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kMappedFrom);
    // Refused only once SQLite has started, which nothing does before main.
    sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
}

}  // namespace herd
