// Debian's libstb carries the implementation, so no file here defines it.
#include <stb_image_write.h>

#include "platform/core/log.h"
#include "platform/render/frontend/window.h"

namespace herd {

bool WritePng(const std::string& path, int width, int height, const uint8_t* rgbaTopFirst) {
    if (width <= 0 || height <= 0 || !rgbaTopFirst ||
        stbi_write_png(path.c_str(), width, height, 4, rgbaTopFirst, width * 4) == 0) {
        Log::Error("window: could not write the screenshot " + path);
        return false;
    }
    return true;
}

}  // namespace herd
