/*
 * Checks the text NumberText gives for single floats and for a vector, which is written in
 * parentheses.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/core/number_text.h"

namespace herd {
namespace {

TEST(NumberText, ReadsAsPrintfsShortestForm) {
    struct Case {
        float value;
        const char* text;
    };
    // Six significant digits with trailing zeros dropped: 123456 stays plain, 1e6 needs a seventh
    // digit and turns to exponent form, and pi is cut to 3.14159.
    const Case cases[] = {
        {0.5f, "0.5"},
        {-2.0f, "-2"},
        {0.1f, "0.1"},
        {1e6f, "1e+06"},
        {123456.0f, "123456"},
        {1.0e-5f, "1e-05"},
        {0.0f, "0"},
        {3.14159265f, "3.14159"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {std::nanf(""), "nan"},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.text;
    EXPECT_EQ(NumberText(glm::vec3(1.0f, -2.0f, 0.25f)), "(1, -2, 0.25)");
}

}  // namespace
}  // namespace herd
