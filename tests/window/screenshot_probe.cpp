// Counts pixels of a colour family inside boxes of a screenshot, for the window tests:
//
//   herd_screenshot_probe FILE CHECK...
//   CHECK is  FAMILY@X0,Y0,X1,Y1>=COUNT   (pixels, origin top left, X1 and Y1 excluded)
//         or  FAMILY@X0,Y0,X1,Y1<=COUNT   (at most that many: something is absent)
//
// Families are wide on purpose, so that light, shading and small camera moves do not
// matter: floor (the stage's green), fur (cat orange, dog tan), white (label text, wool),
// gold and chestwood (the treasure chest), adgold and ink (an ad's countdown ring and
// disc, in the interface's gold and dark blue), skinpink (the pink skin's trail),
// bargold (the present bar's fill), sand (the run game's track), alarm (the run
// game's red "Caught!"), and the town room's rugred, sofateal and tabletop.
// Prints one line per check; exits 0 when all hold, 1 when one does not, 2 on bad input.
#include <stb_image.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

struct Rgb {
    int r, g, b;
};

struct Family {
    const char* name;
    bool (*matches)(Rgb);
};

// Lit colours, not the materials' own: the light brightens faces toward the sun.
const Family kFamilies[] = {
    {"floor", [](Rgb c) { return c.g >= 150 && c.g >= c.r + 10 && c.g >= c.b + 40; }},
    // Cat orange and dog tan; chest wood falls in here as well.
    {"fur", [](Rgb c) { return c.r >= 120 && c.r >= c.g + 30 && c.g >= c.b + 20 && c.r - c.b >= 70; }},
    {"white", [](Rgb c) { return c.r >= 235 && c.g >= 235 && c.b >= 235; }},
    // The chest's trims and coins, yellower than any animal.
    {"gold", [](Rgb c) { return c.r >= 230 && c.g >= 230 && c.b <= 120; }},
    // Redder than cat orange or dog tan.
    {"adgold", [](Rgb c) { return c.r >= 235 && c.g >= 180 && c.g <= 215 && c.b <= 110; }},
    {"ink", [](Rgb c) { return c.r >= 30 && c.r <= 62 && c.g >= 58 && c.g <= 90 && c.b >= 82 && c.b <= 116; }},
    // The pink skin's trail over the floor, and the present bar's gold fill.
    {"skinpink", [](Rgb c) { return c.r >= 200 && c.r >= c.g + 30 && c.b >= 140 && c.b + 40 >= c.g; }},
    {"bargold", [](Rgb c) { return c.r >= 240 && c.g >= 190 && c.g <= 215 && c.b >= 60 && c.b <= 100; }},
    {"chestwood",
     [](Rgb c) { return c.r >= 170 && c.g * 100 >= c.r * 45 && c.g * 100 <= c.r * 62 && c.b * 100 <= c.r * 35; }},
    {"sand", [](Rgb c) { return c.r >= 200 && c.g >= 170 && c.r >= c.g && c.g >= c.b + 40 && c.b >= 80; }},
    {"alarm", [](Rgb c) { return c.r >= 220 && c.g >= 50 && c.g <= 130 && c.b >= 50 && c.b <= 130; }},
    // The room's rug, sofa and table; the table's top is yellower than the wooden floor.
    {"rugred", [](Rgb c) { return c.r >= 200 && c.g >= 70 && c.g <= 140 && c.b >= 70 && c.b <= 140; }},
    {"sofateal", [](Rgb c) { return c.r <= 140 && c.g >= 110 && c.b >= 100 && c.g >= c.r + 50; }},
    {"tabletop", [](Rgb c) { return c.r >= 240 && c.g >= 205 && c.g <= 228 && c.b >= 120 && c.b <= 160; }},
};

const Family* FindFamily(std::string_view name) {
    for (const Family& f : kFamilies) {
        if (name == f.name) return &f;
    }
    return nullptr;
}

struct Check {
    const Family* family = nullptr;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    long need = 0;
    bool atMost = false;
};

bool ParseCheck(const char* text, Check& out) {
    const char* at = std::strchr(text, '@');
    if (!at) return false;
    out.family = FindFamily(std::string_view(text, static_cast<size_t>(at - text)));
    if (!out.family) return false;
    int used = 0;
    char relation = 0;
    if (std::sscanf(at + 1, "%d,%d,%d,%d%c=%ld%n", &out.x0, &out.y0, &out.x1, &out.y1, &relation, &out.need, &used) !=
        6)
        return false;
    if (relation != '>' && relation != '<') return false;
    out.atMost = relation == '<';
    return at[1 + used] == '\0' && out.x0 < out.x1 && out.y0 < out.y1 && out.need >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: herd_screenshot_probe FILE FAMILY@X0,Y0,X1,Y1>=COUNT (or <=COUNT)...\n");
        return 2;
    }
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(argv[1], &w, &h, &channels, 3);
    if (!pixels) {
        std::fprintf(stderr, "herd_screenshot_probe: cannot read %s: %s\n", argv[1], stbi_failure_reason());
        return 2;
    }
    int rc = 0;
    for (int i = 2; i < argc; ++i) {
        Check check;
        if (!ParseCheck(argv[i], check)) {
            std::fprintf(stderr, "herd_screenshot_probe: bad check '%s' (want FAMILY@X0,Y0,X1,Y1>=COUNT)\n", argv[i]);
            rc = 2;
            break;
        }
        if (check.x0 < 0 || check.y0 < 0 || check.x1 > w || check.y1 > h) {
            std::fprintf(stderr, "herd_screenshot_probe: '%s' lies outside the %dx%d image\n", argv[i], w, h);
            rc = 2;
            break;
        }
        long count = 0;
        for (int y = check.y0; y < check.y1; ++y) {
            for (int x = check.x0; x < check.x1; ++x) {
                const unsigned char* p = pixels + 3 * (static_cast<size_t>(y) * static_cast<size_t>(w) + x);
                if (check.family->matches({p[0], p[1], p[2]})) ++count;
            }
        }
        const bool ok = check.atMost ? count <= check.need : count >= check.need;
        std::printf("%s: %ld pixels %s\n", argv[i], count, ok ? "ok" : check.atMost ? "TOO MANY" : "TOO FEW");
        if (!ok) rc = 1;
    }
    stbi_image_free(pixels);
    return rc;
}
