#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace {

void PrintHelp() {
    std::puts(
        "herd: steer a line of rescued animals to the treasure chest\n"
        "\n"
        "  --headless        run without a window\n"
        "  --frames N        run N frames, then exit\n"
        "  --help            show this text\n");
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    long frames = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintHelp();
            return 0;
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--frames" && i + 1 < argc) {
            frames = std::strtol(argv[++i], nullptr, 10);
        } else {
            std::fprintf(stderr, "herd: unknown argument '%s' (see --help)\n", arg.c_str());
            return 2;
        }
    }
    (void)headless;
    herd::World world;
    for (long f = 0; frames < 0 || f < frames; ++f) world.Frame(1.0f / 60.0f);
    return 0;
}
