// The game scene's own panels, as its data builds them: every reference the panels need is
// set there, their buttons answer presses where they are drawn, and a press or a drag on
// a panel never reaches the drag surface that steers the herd beneath it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/remote_config_data_store.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/render/art.h"
#include "platform/services/remote_config_client.h"
#include "platform/ui/graphics.h"
#include "results/action_panel.h"
#include "results/result_panel.h"
#include "results/roulette.h"
#include "support/game_scene.h"
#include "support/world_fixture.h"
#include "ui/drag_handler.h"

namespace herd::testing {
namespace {

class GameScenePanelsTest : public GameDataTest {
protected:
    GameScenePanelsTest() {
        BuildGameScene(world_);
        RunFrames(2);  // the stage loop builds stage 1 and hides the panels
        drag_ = world_.FindObjectOfType<DragHandler>();
        if (drag_) drag_->OnTouchStart().Subscribe([this](const glm::vec3&) { ++dragStarts_; });
    }

    // A press and release at a window pixel counted from the top, as the screenshots are.
    void Click(float x, float yFromTop) {
        const glm::vec2 p{x, 1280.0f - yFromTop};
        world_.GetInput().InjectDown(p);
        RunFrames(1);
        world_.GetInput().InjectUp(p);
        RunFrames(1);
    }
    void Drag(float x, float yFromTop, float dx) {
        world_.GetInput().InjectDown({x, 1280.0f - yFromTop});
        RunFrames(1);
        world_.GetInput().InjectMove({x + dx, 1280.0f - yFromTop});
        RunFrames(1);
        world_.GetInput().InjectUp({x + dx, 1280.0f - yFromTop});
        RunFrames(1);
    }

    DragHandler* drag_ = nullptr;
    int dragStarts_ = 0;
};

TEST_F(GameScenePanelsTest, TheResultPanelPaysFromItsButtonsAndKeepsPressesOffTheStage) {
    ASSERT_NE(drag_, nullptr);
    Drag(360, 600, 80);  // during play the surface hears the drag
    ASSERT_EQ(dragStarts_, 1);
    GameObject* object = Named("ClearResultPanel");
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(object->ActiveSelf());
    ResultPanel* panel = object->GetComponent<ResultPanel>();
    ASSERT_NE(panel, nullptr);
    std::vector<int> paid;
    panel->OnClickNoTnx.Add([&](int coins) { paid.push_back(coins); });
    object->SetActive(true);
    panel->SetBaseCoin(40);
    panel->Reset();
    RunFrames(1);
    Roulette* roulette = object->GetComponentInChildren<Roulette>();
    ASSERT_NE(roulette, nullptr);
    const float angle = roulette->AngleX();
    RunFrames(10);
    EXPECT_NE(roulette->AngleX(), angle) << "the needle swings";
    Drag(20, 600, 200);  // on the dim beside the card
    Drag(360, 640, 80);  // on the card
    Click(360, 1040);    // where the no-thanks button shows after its delay
    EXPECT_TRUE(paid.empty());
    RunFrames(60);
    Click(360, 1040);
    EXPECT_EQ(paid, (std::vector<int>{40}));
    EXPECT_EQ(dragStarts_, 1);
}

TEST_F(GameScenePanelsTest, TheFailurePanelsButtonsRaiseTheirEvents) {
    GameObject* object = Named("FailurePanel");
    ASSERT_NE(object, nullptr);
    Action2Panel* panel = object->GetComponent<Action2Panel>();
    ASSERT_NE(panel, nullptr);
    std::vector<std::string> heard;
    panel->OnClickBtn1.Add([&] { heard.push_back("retry"); });
    panel->OnClickBtn2.Add([&] { heard.push_back("skip"); });
    object->SetActive(true);
    RunFrames(1);
    Click(360, 790);
    // The stage loop answers the retry by rebuilding the level, which hides the panel.
    object->SetActive(true);
    RunFrames(1);
    Click(360, 918);
    Drag(20, 600, 200);
    EXPECT_EQ(heard, (std::vector<std::string>{"retry", "skip"}));
    EXPECT_EQ(dragStarts_, 0);
}

TEST_F(GameScenePanelsTest, TheRetryButtonDuringPlayRaisesItsEvent) {
    GameObject* object = Named("RetryPanel");
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->ActiveInHierarchy()) << "shown while the stage plays";
    ActionPanel* panel = object->GetComponent<ActionPanel>();
    ASSERT_NE(panel, nullptr);
    int heard = 0;
    panel->OnClickBtn.Add([&] { ++heard; });
    Click(72, 96);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(dragStarts_, 0);
}

}  // namespace
}  // namespace herd::testing
