#pragma once
// The folder order of src/ (src/layers.txt), and the check of one source file's includes
// against it. A file may include its own folder and the folders listed above it; folders
// sharing a line may not include each other; an outside library's headers belong to one
// folder. Every fault names the file and line and says why, in the form
// "src/foundation/x.h:12 includes stage/animal.h but foundation sits below stage".
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace herd::testing {

class FolderOrder {
public:
    // Throws std::runtime_error naming source_name and the line of the first bad line.
    static FolderOrder Parse(std::string_view text, const std::string& source_name);

    // The longest listed folder that holds path (relative to src/), or "" when none does.
    std::string FolderOf(std::string_view path) const;

    // The faults of one file, path relative to src/ and text its contents.
    std::vector<std::string> Faults(const std::string& path, std::string_view text) const;

private:
    struct HeaderRule {
        std::string library;
        std::string folder;
        std::vector<std::string> prefixes;
    };

    std::string source_name_;
    std::map<std::string, int, std::less<>> level_;  // folder to its line, lowest first
    std::vector<HeaderRule> header_rules_;
};

}  // namespace herd::testing
