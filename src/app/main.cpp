/*
 * Sets up process memory before anything else, then takes one path: the validate command with the
 * arguments after its name, or the flag parser, whose result leads to help, version or the
 * application. A bad flag exits 2.
 */
#include <cstdio>
#include <string>
#include <string_view>

#include "app/application.h"
#include "app/command_line.h"
#include "app/validate_command.h"
#include "platform/core/memory_setup.h"

int main(int argc, char** argv) {
    herd::SetUpProcessMemory();
    if (argc > 1 && std::string_view(argv[1]) == "validate") return herd::RunValidateCommand(argc - 2, argv + 2);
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
    if (cl->version) {
        std::printf("%s\n", herd::VersionText().c_str());
        return 0;
    }
    return herd::RunApplication(*cl);
}
