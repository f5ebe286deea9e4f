// The one- and two-button panels turn each click of their buttons into their events.
#include "results/action_panel.h"

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "support/stage_fixture.h"
#include "support/world_fixture.h"

namespace herd {
namespace {

// Clicks go in as pointer input at screen points and reach a button by its place on the canvas, so
// these tests cover the way from press to event. Handlers append a word to heard_, which keeps
// both the number and the order of the events.
class ActionPanelTest : public testing::WorldTest {
protected:
    ActionPanelTest() {
        world_.GetInput().SetScreenSize(720, 1280);
        canvas_ = &Make("Canvas");
        canvas_->AddComponent<RectTransform>();
        canvas_->AddComponent<Canvas>();
    }
    // A 200 x 100 button centred at `at` (canvas and screen units agree at 720 x 1280).
    Button& MakeButton(GameObject& parent, glm::vec2 at) {
        // With both anchors at the parent's lower left corner, the anchored position is measured
        // from there. A button at (200, 200) covers x 100 to 300 and y 150 to 250.
        GameObject& object = Make("Button", &parent);
        RectTransform& rect = object.AddComponent<RectTransform>();
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetSizeDelta({200, 100});
        rect.SetAnchoredPosition(at);
        object.AddComponent<Image>();
        return object.AddComponent<Button>();
    }
    // A panel over the whole canvas.
    GameObject& Panel(const char* name) {
        GameObject& object = Make(name, canvas_);
        RectTransform& rect = object.AddComponent<RectTransform>();
        // Anchors at opposite corners with no size delta make the panel match the canvas, so a
        // button's position inside it is also its screen point.
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        rect.SetAnchoredPosition({0, 0});
        return object;
    }
    // Press and release fall in separate frames, so one click takes two frames.
    void Click(glm::vec2 p) {
        world_.GetInput().InjectDown(p);
        RunFrames(1);
        world_.GetInput().InjectUp(p);
        RunFrames(1);
    }
    GameObject* canvas_ = nullptr;
    std::vector<std::string> heard_;
};

TEST_F(ActionPanelTest, OneButtonPanelRaisesOnEachClick) {
    GameObject& object = Panel("RetryPanel");
    ActionPanel& panel = object.AddComponent<ActionPanel>();
    // The reference is set by field name before the first frame runs, so the panel has its button
    // when it starts.
    testing::SetRef(panel, "_actionBtn", &MakeButton(object, {200, 200}));
    panel.OnClickBtn.Add([this] { heard_.push_back("btn"); });
    RunFrames(1);
    Click({200, 200});
    Click({200, 200});
    Click({600, 600});  // beside the button
    EXPECT_EQ(heard_, (std::vector<std::string>{"btn", "btn"}));
}

TEST_F(ActionPanelTest, TwoButtonPanelRaisesTheEventOfTheButtonClicked) {
    GameObject& object = Panel("FailurePanel");
    Action2Panel& panel = object.AddComponent<Action2Panel>();
    testing::SetRef(panel, "_actionBtn1", &MakeButton(object, {200, 200}));
    testing::SetRef(panel, "_actionBtn2", &MakeButton(object, {500, 200}));
    panel.OnClickBtn1.Add([this] { heard_.push_back("retry"); });
    panel.OnClickBtn2.Add([this] { heard_.push_back("skip"); });
    RunFrames(1);
    // The second button is clicked first, so crossed wiring or a fixed order of events would show
    // in heard_.
    Click({500, 200});
    Click({200, 200});
    EXPECT_EQ(heard_, (std::vector<std::string>{"skip", "retry"}));
}

TEST_F(ActionPanelTest, AnUnsetButtonIsNamedAndTheOtherStillWorks) {
    GameObject& object = Panel("FailurePanel");
    Action2Panel& panel = object.AddComponent<Action2Panel>();
    testing::SetRef(panel, "_actionBtn2", &MakeButton(object, {500, 200}));
    panel.OnClickBtn2.Add([this] { heard_.push_back("skip"); });
    RunFrames(1);
    // The message begins with the object's name, not the component's type, and names the empty
    // field. One missing reference must not keep the other button from being wired.
    EXPECT_TRUE(log_.Contains("FailurePanel: no _actionBtn1 set; that button does nothing"));
    Click({500, 200});
    EXPECT_EQ(heard_, (std::vector<std::string>{"skip"}));
}

}  // namespace
}  // namespace herd
