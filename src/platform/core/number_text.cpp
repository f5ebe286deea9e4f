/*
 * Formats floats through std::to_chars; the vector form joins three calls of the scalar one.
 */
#include "platform/core/number_text.h"

#include <charconv>

namespace herd {

std::string NumberText(float value) {
    char text[32];
    // As printf's "%g" in the "C" locale.
    const auto result =
        std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::general, 6);
    // to_chars writes no terminating null, so the text's end comes from result.ptr.
    return std::string(text, result.ptr);
}

std::string NumberText(glm::vec3 v) {
    std::string text("(");
    text.append(NumberText(v.x)).append(", ").append(NumberText(v.y)).append(", ").append(NumberText(v.z));
    return text.append(")");
}

}  // namespace herd
