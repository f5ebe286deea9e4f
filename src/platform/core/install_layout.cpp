/*
 * Builds the paths of data and modules from the folder of the running executable, with defaults
 * the build can override.
 */
#include "platform/core/install_layout.h"

#include <string>

#ifndef HERD_DATA_FROM_BIN
#define HERD_DATA_FROM_BIN "../share/herd"
#endif
#ifndef HERD_MODULES_FROM_BIN
#define HERD_MODULES_FROM_BIN "../lib/herd"
#endif

namespace herd {

std::filesystem::path ExecutableDirectory() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path(".") : self.parent_path();
}

std::filesystem::path InstalledDataDirectory() {
    std::error_code ec;
    // With the default, "/opt/bin" gives "/opt/share/herd"; only the text is folded, no links are
    // resolved.
    const std::filesystem::path dir = (ExecutableDirectory() / HERD_DATA_FROM_BIN).lexically_normal();
    // A failed query also counts as no folder, without throwing.
    return std::filesystem::is_directory(dir, ec) ? dir : std::filesystem::path();
}

std::filesystem::path ModulePath(const std::string& file) {
    std::error_code ec;
    const std::filesystem::path beside = ExecutableDirectory() / file;
    // Checked first, so a module beside the executable wins over an installed one.
    if (std::filesystem::exists(beside, ec)) return beside;
    return (ExecutableDirectory() / HERD_MODULES_FROM_BIN / file).lexically_normal();
}

}  // namespace herd
