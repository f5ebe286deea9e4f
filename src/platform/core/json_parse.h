#pragma once
// The one way to parse JSON that comes from outside the program: stage and scene templates,
// art catalogue files, remote configuration answers. nlohmann's reader keeps its own stack,
// but everything that walks a document afterwards recurses (dump, copies, our readers), so a
// file nested a few thousand levels deep would overflow the call stack there. Nesting (and
// objects too wide to read in reasonable time) is refused while parsing, before such a
// document exists.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace herd {

struct JsonLimits {
    // Arrays and objects may enclose one another this many levels deep; a template's objects,
    // each two levels (object, "children" array), stay well inside it.
    int depth = 256;
    // Keys of one object: an ordered document checks each new key against all before it, so
    // a file with a hundred thousand keys would take minutes to read.
    long keys = 1024;
};
inline constexpr int kMaxJsonDepth = JsonLimits{}.depth;

struct JsonParseError {
    std::string path;     // JSON pointer of the container beyond a limit; empty for malformed text
    std::string message;  // "malformed JSON: parse error at line 1, column 5: ..." or "JSON nested deeper than ..."
};

// One step of a JSON pointer: "~" and "/" in a key are written "~0" and "~1".
std::string EscapeJsonPointer(std::string_view key);

// Parses `text` into `out`; on failure `out` is left null and the fault is returned.
// Defined for nlohmann::json and nlohmann::ordered_json.
template <typename Json>
std::optional<JsonParseError> ParseJson(std::string_view text, Json& out, JsonLimits limits = {});

}  // namespace herd
