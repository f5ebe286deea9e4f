#pragma once
// Numbers as log and error lines show them: "0.5", "1e+06", "(1, -2, 1)". Six significant
// digits, the shortest form, whatever the machine's locale. And numbers read from text
// from outside (flags, headers, typed fields), in the "C" locale too.
#include <charconv>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace herd {

std::string NumberText(float value);
std::string NumberText(glm::vec3 v);

// True when the whole of `text` is one number of out's type, which it then holds: no
// space, no sign "+", nothing after it, and within the type's range. Otherwise `out`
// keeps what it held.
template <typename Number>
bool ParseNumber(std::string_view text, Number& out) {
    const char* end = text.data() + text.size();
    Number value{};
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return false;
    out = value;
    return true;
}

}  // namespace herd
