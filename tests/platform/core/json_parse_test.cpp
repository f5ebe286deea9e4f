/*
 * Runs ParseJson over a table of documents at and just past its limits on nesting depth and keys
 * per object. Each refusal must carry a JSON pointer to the offending place and a message, and
 * must leave the output null. A second test checks that ordered documents keep their key order.
 */
#include "platform/core/json_parse.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace herd {
namespace {

// Builds the large inputs; zero times gives an empty string.
std::string Repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// `depth` arrays, each the second element of the one around it.
std::string NestedArrays(int depth) { return Repeat("[0,", depth) + "0" + Repeat("]", depth); }

TEST(ParseJsonTest, RefusesDocumentsBeyondTheLimitsAndNamesWhere) {
    struct Case {
        const char* name;
        std::string text;
        JsonLimits limits;
        std::string path;     // empty: parses
        std::string message;  // prefix
    };
    const std::string deeper = "JSON nested deeper than ";
    // With a limit of 4, the fifth array is refused, and it sits four steps down at /1/1/1/1. In
    // paths, "/" in a key becomes "~1" and "~" becomes "~0". Long paths keep six steps at each
    // end. The key limit is per object: four keys in two objects pass a limit of 2. Repeated keys
    // count each time, so 1024 copies of "k" make "last" one too many.
    const Case cases[] = {
        {"arrays at the limit", NestedArrays(4), {4}, "", ""},
        {"arrays past the limit", NestedArrays(5), {4}, "/1/1/1/1", deeper + "4 levels"},
        {"objects past the limit", R"({"a": {"b/c": {"d~e": {"f": {}}}}})", {4}, "/a/b~1c/d~0e/f", deeper + "4 levels"},
        {"after earlier siblings", R"({"x": [1, "two", {}, [[[]]]]})", {3}, "/x/3/0", deeper + "3 levels"},
        {"long keys are cut",
         std::string(R"({")").append(40, 'k').append(R"(": [[]]})"),
         {2},
         std::string("/").append(32, 'k').append(".../0"),
         deeper + "2 levels"},
        {"the middle of a long path is elided",
         NestedArrays(20),
         {16},
         "/1/1/1/1/1/1/.../1/1/1/1/1/1",
         deeper + "16 levels"},
        {"the default limit", NestedArrays(kMaxJsonDepth), {}, "", ""},
        {"thousands deep",
         Repeat("{\"children\": [", 3000) + Repeat("]}", 3000),
         {},
         "/children/0/children/0/children/0/.../children/0/children/0/children/0",
         deeper + "256 levels"},
        {"a million brackets", std::string(1'000'000, '['), {}, "/0/0/0/0/0/0/.../0/0/0/0/0/0", deeper + "256 levels"},
        {"keys at the limit", R"({"a": 1, "b": {"c": [], "d": {}}})", {8, 2}, "", ""},
        {"too many keys", R"({"a": {"x": 1, "y": 2, "z": 3}})", {8, 2}, "/a/z", "JSON object with more than 2 keys"},
        {"the default keys",
         std::string("{").append(Repeat(R"("k": 0, )", 1024)).append(R"("last": 0})"),
         {},
         "/last",
         "JSON object with more than 1024 keys"},
        {"malformed", R"({"a": )", {8}, "", "malformed JSON: parse error at line 1, column 7"},
        {"a number beyond a double", "[1e400]", {8}, "", "malformed JSON: number overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as a non-null value, so a null after a failure shows that ParseJson reset it.
        nlohmann::json out = "untouched";
        const std::optional<JsonParseError> fault = ParseJson(c.text, out, c.limits);
        // The message, not the path, marks a row that parses: malformed documents also have an
        // empty path.
        if (c.message.empty()) {
            EXPECT_FALSE(fault) << fault->message;
            EXPECT_FALSE(out.is_null());
            continue;
        }
        ASSERT_TRUE(fault);
        EXPECT_EQ(fault->path, c.path);
        // Only the start is compared, as the JSON library's own wording may follow.
        EXPECT_EQ(fault->message.substr(0, c.message.size()), c.message) << fault->message;
        EXPECT_TRUE(out.is_null());
    }
}

// The default json type sorts its keys and would put "a" first, so this fails if parsing goes
// through it.
TEST(ParseJsonTest, KeepsTheKeyOrderOfOrderedDocuments) {
    nlohmann::ordered_json out;
    ASSERT_FALSE(ParseJson(R"({"b": 1, "a": [true, null]})", out));
    EXPECT_EQ(out.dump(), R"({"b":1,"a":[true,null]})");
}

}  // namespace
}  // namespace herd
