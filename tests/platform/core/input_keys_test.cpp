// Keys from the window: held keys by name, and the arrow keys standing for the axes.
#include <gtest/gtest.h>

#include "platform/core/input.h"

namespace herd {
namespace {

TEST(InputKeysTest, ArrowKeysGiveTheAxes) {
    struct Step {
        const char* key;
        bool held;
        float horizontal, vertical;
    };
    Input input;
    // Opposite arrows cancel; a letter leaves the axes alone.
    for (const Step s : {Step{"up", true, 0, 1}, Step{"left", true, -1, 1}, Step{"right", true, 0, 1},
                         Step{"a", true, 0, 1}, Step{"left", false, 1, 1}, Step{"down", true, 1, 0},
                         Step{"up", false, 1, -1}, Step{"right", false, 0, -1}, Step{"down", false, 0, 0}}) {
        SCOPED_TRACE(std::string(s.key) + (s.held ? " down" : " up"));
        input.PressKey(s.key, s.held);
        EXPECT_EQ(input.GetKey(s.key), s.held);
        EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), s.horizontal);
        EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), s.vertical);
    }
    EXPECT_TRUE(input.GetKey("a"));
}

}  // namespace
}  // namespace herd
