// Keys from the window: held keys by name, and the arrows or W A S D as one steering
// direction that a stick stands in for while no key steers.
#include <gtest/gtest.h>

#include "platform/core/input.h"

namespace herd {
namespace {

TEST(InputKeysTest, HeldKeysGiveOneSteeringDirection) {
    struct Step {
        const char* key;
        bool held;
        float x, y;
    };
    const float d = 0.70710678f;
    Input input;
    input.SetAxis("Horizontal", 0.5f);  // a stick held a little right, under the keys
    // Opposite keys cancel (and the stick steers again); a letter and its arrow steer alike; a
    // diagonal is no faster.
    for (const Step s :
         {Step{"up", true, 0, 1}, Step{"left", true, -d, d}, Step{"right", true, 0, 1}, Step{"a", true, 0, 1},
          Step{"left", false, 0, 1}, Step{"down", true, 0.5f, 0}, Step{"up", false, 0, -1}, Step{"a", false, d, -d},
          Step{"right", false, 0, -1}, Step{"space", true, 0, -1}, Step{"down", false, 0.5f, 0}}) {
        SCOPED_TRACE(std::string(s.key) + (s.held ? " down" : " up"));
        input.SetKey(s.key, s.held);
        EXPECT_EQ(input.GetKey(s.key), s.held);
        EXPECT_NEAR(input.Steering().x, s.x, 1e-5f);
        EXPECT_NEAR(input.Steering().y, s.y, 1e-5f);
    }
    EXPECT_TRUE(input.GetKey("space"));
}

}  // namespace
}  // namespace herd
