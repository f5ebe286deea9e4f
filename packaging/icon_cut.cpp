// Cuts the game's icon out of one of its own screenshots: a square at a chosen place, scaled
// down to each size the desktop asks for.
//
//   herd_icon_cut SCREENSHOT X,Y,SIDE OUTPUT_PREFIX SIZE...
//
// writes OUTPUT_PREFIX_<SIZE>.png for every SIZE (16 to 1024). The square's corner X, Y is in
// pixels from the top left. Exits 0 when every icon is written, 1 when one is not, 2 on bad input.
#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool ParseInt(std::string_view text, long& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// "X,Y,SIDE"
bool ParseSquare(std::string_view text, long square[3]) {
    for (int i = 0; i < 3; ++i) {
        const size_t comma = i < 2 ? text.find(',') : text.size();
        if (comma == std::string_view::npos || !ParseInt(text.substr(0, comma), square[i])) return false;
        text.remove_prefix(i < 2 ? comma + 1 : comma);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: herd_icon_cut SCREENSHOT X,Y,SIDE OUTPUT_PREFIX SIZE...\n");
        return 2;
    }
    long square[3] = {};
    if (!ParseSquare(argv[2], square) || square[0] < 0 || square[1] < 0 || square[2] < 1) {
        std::fprintf(stderr, "herd_icon_cut: the square wants X,Y,SIDE with X, Y from 0 and SIDE from 1, not '%s'\n",
                     argv[2]);
        return 2;
    }
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(argv[1], &width, &height, &channels, 4);
    if (!pixels) {
        std::fprintf(stderr, "herd_icon_cut: cannot read %s (%s)\n", argv[1], stbi_failure_reason());
        return 2;
    }
    const long x = square[0], y = square[1], side = square[2];
    if (x + side > width || y + side > height) {
        std::fprintf(stderr, "herd_icon_cut: the square %s leaves the %dx%d picture %s\n", argv[2], width, height,
                     argv[1]);
        stbi_image_free(pixels);
        return 2;
    }
    int rc = 0;
    for (int i = 4; i < argc; ++i) {
        long size = 0;
        if (!ParseInt(argv[i], size) || size < 16 || size > 1024) {
            std::fprintf(stderr, "herd_icon_cut: a size wants 16 to 1024 pixels, not '%s'\n", argv[i]);
            rc = 2;
            continue;
        }
        std::vector<unsigned char> icon(static_cast<size_t>(size) * size * 4);
        const unsigned char* corner = pixels + (static_cast<size_t>(y) * width + x) * 4;
        const std::string out = std::string(argv[3]) + "_" + std::to_string(size) + ".png";
        if (!stbir_resize_uint8_srgb(corner, static_cast<int>(side), static_cast<int>(side), width * 4, icon.data(),
                                     static_cast<int>(size), static_cast<int>(size), 0, 4, 3, 0) ||
            !stbi_write_png(out.c_str(), static_cast<int>(size), static_cast<int>(size), 4, icon.data(),
                            static_cast<int>(size) * 4)) {
            std::fprintf(stderr, "herd_icon_cut: cannot write %s\n", out.c_str());
            if (rc == 0) rc = 1;
            continue;
        }
        std::printf("%s\n", out.c_str());
    }
    stbi_image_free(pixels);
    return rc;
}
