// The back press: who answers it, and the quit when nobody does.
#include <gmock/gmock.h>

#include "platform/core/component_registry.h"
#include "platform/core/input.h"
#include "support/world_fixture.h"

namespace herd {
namespace {

// Takes every back press it sees while enabled.
class BackTaker : public Component {
public:
    int taken = 0;
    void Update() {
        if (GetWorld().GetInput().TakeBack()) ++taken;
    }
};
HERD_COMPONENT(BackTaker) {}

class BackTest : public testing::WorldTest {};

TEST_F(BackTest, APressNobodyTakesQuitsAtTheEndOfItsFrame) {
    Input& input = world_.GetInput();
    input.PressBack();
    RunFrames(1);
    EXPECT_TRUE(input.BackUnanswered());
    EXPECT_TRUE(world_.QuitRequested());
}

TEST_F(BackTest, APressReachesTheFrameAfterItAndOnlyThatOne) {
    auto& taker = Make("Taker").AddComponent<BackTaker>();
    Input& input = world_.GetInput();
    input.PressBack();
    EXPECT_FALSE(input.BackUnanswered());
    EXPECT_EQ(taker.taken, 0);
    RunFrames(1);
    EXPECT_EQ(taker.taken, 1);
    taker.GetGameObject().SetActive(false);  // nobody listens now, and nothing is pressed
    RunFrames(2);
    EXPECT_FALSE(input.BackUnanswered());
    EXPECT_FALSE(world_.QuitRequested());
}

TEST_F(BackTest, ATakenPressIsAnsweredAndTakenOnce) {
    auto& taker = Make("Taker").AddComponent<BackTaker>();
    auto& second = Make("Second").AddComponent<BackTaker>();
    Input& input = world_.GetInput();
    input.PressBack();
    input.PressBack();  // two presses before one frame are one
    RunFrames(1);
    EXPECT_FALSE(input.BackUnanswered());
    EXPECT_EQ(taker.taken + second.taken, 1);
    RunFrames(3);
    EXPECT_EQ(taker.taken + second.taken, 1);
    EXPECT_FALSE(world_.QuitRequested());
}

}  // namespace
}  // namespace herd
