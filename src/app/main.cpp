#include <cstdio>
#include <string>

#include "app/application.h"
#include "app/command_line.h"

int main(int argc, char** argv) {
    std::string error;
    auto cl = herd::ParseCommandLine(argc, argv, error);
    if (!cl) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (cl->help) {
        std::fputs(herd::HelpText(), stdout);
        return 0;
    }
    return herd::RunApplication(*cl);
}
