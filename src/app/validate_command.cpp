/*
 * Checks template files from the command line without starting the game. The arguments are read in
 * full first, then the optional type listing is printed, then each file is loaded under the
 * resource path worked out for it. Exit codes are 0 for no fault, 1 for a faulty file and 2 for
 * wrong usage.
 */
#include "app/validate_command.h"
#include "app/command_line.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace herd {

namespace {

namespace fs = std::filesystem;

const char* kUsage =
    "usage: herd validate [--root DIR] [--types] FILE...\n"
    "  checks template files; prints \"ok: FILE\" or each fault, exits 1 on any fault\n"
    "  --root DIR   the resource folder that template references and Stages/ are read against\n"
    "  --types      lists the component types templates may use, with their fields\n";

// The resource path a file stands for: relative to the root when inside it, else its
// folder and name, so that a stage outside the root is still checked as a stage.
std::string ResourcePathOf(const fs::path& file, const fs::path& root) {
    std::error_code ec;
    const fs::path full = fs::weakly_canonical(file, ec);
    const fs::path base = fs::weakly_canonical(root, ec);
    fs::path rel = full.lexically_relative(base);
    // A leading ".." means the file lies outside the root. With root /data, both
    // /data/Stages/A.json and /tmp/Stages/A.json end as Stages/A once the extension is dropped.
    if (rel.empty() || *rel.begin() == "..") rel = full.parent_path().filename() / full.filename();
    rel.replace_extension();
    return rel.generic_string();
}

void PrintTypes() {
    for (const ComponentInfo* info : ComponentRegistry::Global().All()) {
        std::printf("%s\n", info->name.c_str());
        for (const FieldInfo& f : info->fields.fields) std::printf("  %s: %s\n", f.name.c_str(), f.type->name.c_str());
    }
}

}  // namespace

int RunValidateCommand(int argc, char** argv) {
    // The last --root wins and applies to files named before it too, since loading starts after
    // the loop.
    std::string root = DefaultResourceRoot();
    std::vector<std::string> files;
    bool types = false;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--root") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "herd validate: --root needs a directory\n%s", kUsage);
                return 2;
            }
            root = argv[++i];
        } else if (arg == "--types") {
            types = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg.starts_with("--")) {
            std::fprintf(stderr, "herd validate: unknown flag %s\n%s", argv[i], kUsage);
            return 2;
        } else {
            files.emplace_back(arg);
        }
    }
    if (types) PrintTypes();
    // --types alone is a complete request; with neither types nor files there is nothing to do,
    // which counts as wrong usage.
    if (files.empty()) {
        if (types) return 0;
        std::fputs(kUsage, stderr);
        return 2;
    }

    // Faults are printed here, once; the log would repeat them on standard error.
    Log::SetStderr(false);
    Resources resources(ComponentRegistry::Global(), root);
    int rc = 0;
    for (const std::string& file : files) {
        const LoadResult r = resources.LoadFile(file, ResourcePathOf(file, root));
        if (r) {
            std::printf("ok: %s\n", file.c_str());
            continue;
        }
        // A faulty file sets the exit code, but the files after it are still checked.
        rc = 1;
        for (const TemplateError& e : r.errors) std::fprintf(stderr, "%s\n", e.Text().c_str());
    }
    Log::SetStderr(true);
    return rc;
}

}  // namespace herd
