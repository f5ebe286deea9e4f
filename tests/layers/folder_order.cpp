/*
 * Checks that source files include only what their folder may use, following a text file that
 * lists the folders from the lowest layer up. Parse turns that text into a level for each folder
 * plus rules on where a library's headers may appear, and throws on the first bad line. Faults
 * then takes one source file at a time, finds its folder and that of each quoted include through
 * FolderOf, and compares their levels. It returns its findings as messages, so one run can report
 * several.
 */
#include "layers/folder_order.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace herd::testing {
namespace {

// Splits at any whitespace, so indentation and a carriage return at the line's end vanish.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::string_view SkipSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    return text;
}

// The path of an include directive ("stage/animal.h" or <vector>), with its opening mark;
// empty for any other line. Commented-out includes start with "//" and are not read.
std::string_view IncludedPath(std::string_view line, char& mark) {
    line = SkipSpaces(line);
    if (!line.starts_with('#')) return {};
    line = SkipSpaces(line.substr(1));
    if (!line.starts_with("include")) return {};
    // Steps over the 7 letters of "include". A longer word such as include_next leaves "_next"
    // here and fails the test for an opening mark.
    line = SkipSpaces(line.substr(7));
    if (line.empty() || (line.front() != '"' && line.front() != '<')) return {};
    mark = line.front();
    // The search starts at 1 because the opening quote at 0 would otherwise match as the closing
    // one. For <vector> it finds the '>' at 7 and returns the 6 letters between. The result is a
    // view into the caller's text.
    const size_t end = line.find(mark == '"' ? '"' : '>', 1);
    if (end == std::string_view::npos) return {};
    return line.substr(1, end - 1);
}

}  // namespace

// Lines count from the bottom up: "platform" and then "stage ui" give platform level 0 and both
// stage and ui level 1. Blank lines, comments and headers lines use up a line number but no level.
FolderOrder FolderOrder::Parse(std::string_view text, const std::string& source_name) {
    FolderOrder order;
    order.source_name_ = source_name;
    std::istringstream in{std::string(text)};
    int number = 0;
    int level = 0;
    std::vector<std::pair<int, std::string>> rule_lines;  // checked once every folder is known
    for (std::string line; std::getline(in, line);) {
        ++number;
        const std::vector<std::string> words = Words(line);
        if (words.empty() || words.front().starts_with('#')) continue;
        const std::string where = source_name + ":" + std::to_string(number) + ": ";
        if (words.front() == "headers") {
            // The keyword, the library, the folder and at least one prefix make four words.
            if (words.size() < 4) {
                throw std::runtime_error(where + "write headers LIBRARY FOLDER PREFIX..., not \"" + line + "\"");
            }
            order.header_rules_.push_back({words[1], words[2], {words.begin() + 3, words.end()}});
            rule_lines.emplace_back(number, words[2]);
            continue;
        }
        for (const std::string& folder : words) {
            // FolderOf looks up slices with no slash at the end, so an entry like "stage/" could
            // never match.
            if (folder.starts_with('/') || folder.ends_with('/') || folder.find("..") != std::string::npos) {
                throw std::runtime_error(where + "\"" + folder +
                                         "\" is not a folder under src/ (write stage or platform/ui)");
            }
            // emplace refuses a folder already present, whether on this line or an earlier one.
            if (!order.level_.emplace(folder, level).second) {
                throw std::runtime_error(where + folder + " is listed twice");
            }
        }
        ++level;
    }
    if (order.level_.empty()) throw std::runtime_error(source_name + ": lists no folder");
    // Checked after the loop so that a headers line may stand above the line that lists its
    // folder.
    for (const auto& [line, folder] : rule_lines) {
        if (!order.level_.contains(folder)) {
            throw std::runtime_error(source_name + ":" + std::to_string(line) + ": headers name " + folder +
                                     ", which is not listed as a folder");
        }
    }
    return order;
}

std::string FolderOrder::FolderOf(std::string_view path) const {
    // Cuts at the last slash first, so the deepest listed folder wins: "platform/ui/button.h"
    // tries "platform/ui" before "platform". Stopping at slash 0 keeps slash - 1 from wrapping
    // round. A bare file name has no slash and yields an empty string.
    for (size_t slash = path.rfind('/'); slash != std::string_view::npos && slash > 0;
         slash = path.rfind('/', slash - 1)) {
        const std::string_view folder = path.substr(0, slash);
        if (level_.contains(folder)) return std::string(folder);
    }
    return {};
}

std::vector<std::string> FolderOrder::Faults(const std::string& path, std::string_view text) const {
    const std::string folder = FolderOf(path);
    if (folder.empty()) return {"src/" + path + " lies in no folder of " + source_name_};
    const int own_level = level_.find(folder)->second;
    std::vector<std::string> faults;
    int number = 0;
    // The <= lets the last line be read without a newline at its end; start then becomes size + 1
    // and ends the loop. number counts from 0 and also advances on continue, hence the + 1 in the
    // message.
    for (size_t start = 0; start <= text.size(); ++number) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        char mark = 0;
        const std::string_view included = IncludedPath(line, mark);
        if (included.empty()) continue;
        const std::string head =
            "src/" + path + ":" + std::to_string(number + 1) + " includes " + std::string(included);
        bool library = false;
        for (const HeaderRule& rule : header_rules_) {
            if (std::none_of(rule.prefixes.begin(), rule.prefixes.end(),
                             [&](const std::string& prefix) { return included.starts_with(prefix); })) {
                continue;
            }
            // Set even when the folder is the right one: a library's header has no level, so the
            // comparison below must be skipped either way.
            library = true;
            if (folder != rule.folder) {
                faults.push_back(head + " but " + rule.library + "'s headers belong in " + rule.folder + " only");
            }
        }
        // Angle includes matching no rule, such as <vector>, are left alone.
        if (library || mark != '"') continue;
        const std::string target = FolderOf(included);
        if (target.empty()) {
            faults.push_back(head + ", which lies in no folder of " + source_name_);
            continue;
        }
        const int target_level = level_.find(target)->second;
        // A folder may include itself and anything on a lower level; an equal level means two
        // different folders on one line, which may not include each other.
        if (target == folder || target_level < own_level) continue;
        if (target_level == own_level) {
            faults.push_back(head + " but " + folder + " and " + target + " sit side by side");
        } else {
            faults.push_back(head + " but " + folder + " sits below " + target);
        }
    }
    return faults;
}

}  // namespace herd::testing
