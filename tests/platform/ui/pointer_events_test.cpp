// Which element the pointer lands on, and what each element hears: clicks, presses,
// drags, and the pointer entering and leaving.
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/interface_event_system.h"
#include "ui_scene.h"

namespace herd {
namespace {

using ::testing::ElementsAre;

class Recorder : public Component, public PointerHandler {
public:
    std::vector<std::string>* log = nullptr;
    void Say(const char* what) { log->push_back(GetGameObject().Name() + "." + what); }
    void OnPointerDown(const PointerData&) override { Say("Down"); }
    void OnPointerUp(const PointerData&) override { Say("Up"); }
    void OnPointerClick(const PointerData&) override { Say("Click"); }
    void OnDrag(const PointerData&) override { Say("Drag"); }
    void OnPointerEnter(const PointerData&) override { Say("Enter"); }
    void OnPointerExit(const PointerData&) override { Say("Exit"); }
};

class PointerEventsTest : public testing::UiTest {
protected:
    Recorder& Listen(RectTransform& rect) {
        Recorder& r = rect.GetGameObject().AddComponent<Recorder>();
        r.log = &log;
        return r;
    }
    std::string HitName(glm::vec2 p) {
        RectTransform* hit = InterfaceEventSystem::Ensure(world_).Raycast(p);
        return hit ? hit->GetGameObject().Name() : "none";
    }
    void Down(glm::vec2 p) { world_.GetInput().InjectDown(p); }
    void Move(glm::vec2 p) { world_.GetInput().InjectMove(p); }
    void Up(glm::vec2 p) { world_.GetInput().InjectUp(p); }
    void Frame() { RunFrames(1); }

    std::vector<std::string> log;
};

TEST_F(PointerEventsTest, HitTestPicksTheTopmostElementThatCatchesThePointer) {
    ImageBox("Back", {0, 0}, {720, 1280});
    Image& left = ImageBox("Left", {100, 100}, {200, 200});
    ImageBox("LeftChild", left.GetGameObject(), {50, 50}, {100, 100});  // reaches into Right
    ImageBox("Right", {200, 100}, {200, 200});
    ImageBox("Hidden", {100, 400}, {100, 100}).GetGameObject().SetActive(false);
    Image& glass = ImageBox("Glass", {300, 400}, {100, 100});
    glass.GetGameObject().GetComponent<RectTransform>()->SetRaycastTarget(false);
    Box("Empty", Root(), {500, 400}, {100, 100});  // neither a graphic nor a handler
    ImageBox("Off", {500, 600}, {100, 100}).SetEnabled(false);
    Listen(Box("Area", Root(), {100, 600}, {100, 100}));  // a handler without a graphic

    // Sort order, not hierarchy order, ranks canvases: both of these come later.
    Canvas& overlay = MakeCanvas("Overlay", 5);
    ImageBox("Popup", overlay.GetGameObject(), {600, 1000}, {100, 100});
    Canvas& under = MakeCanvas("Under", -1);
    ImageBox("Floor", under.GetGameObject(), {600, 1150}, {100, 100});

    struct Case {
        glm::vec2 point;
        const char* hit;
    };
    const Case cases[] = {
        {{50, 50}, "Back"},    {{120, 120}, "Left"},   {{170, 170}, "LeftChild"},  // a child draws over its parent
        {{220, 220}, "Right"},                          // a later sibling draws over the earlier one and its children
        {{390, 120}, "Right"}, {{150, 450}, "Back"},    // inactive
        {{350, 450}, "Back"},                           // not a raycast target
        {{550, 450}, "Back"},                           // shows nothing, handles nothing
        {{550, 650}, "Back"},                           // graphic switched off
        {{150, 650}, "Area"},  {{650, 1050}, "Popup"},  // higher sort order wins
        {{650, 1200}, "Back"},                          // lower sort order loses
        {{800, 100}, "none"},                           // off the canvas
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(HitName(c.point), c.hit);
    }

    // The input answers "over an interface element" from the last pointer position.
    Move({800, 100});
    Frame();
    EXPECT_FALSE(world_.GetInput().IsPointerOverInterfaceElement());
    Move({120, 120});
    Frame();
    EXPECT_TRUE(world_.GetInput().IsPointerOverInterfaceElement());
}

TEST_F(PointerEventsTest, AClickNeedsDownAndUpOnTheSameInteractableButton) {
    struct Case {
        const char* name;
        std::vector<glm::vec2> path;  // down at the first point, moves, up at the last
        bool interactable;
        int clicks;
    };
    const glm::vec2 on(150, 150), alsoOn(190, 110), off(400, 400), onLabel(140, 140);
    const Case cases[] = {
        {"down and up on it", {on, on}, true, 1},       {"moving about on it", {on, alsoOn, on}, true, 1},
        {"released elsewhere", {on, off}, true, 0},     {"pressed elsewhere", {off, on}, true, 0},
        {"left and came back", {on, off, on}, true, 1}, {"on its label", {onLabel, onLabel}, true, 1},
        {"not interactable", {on, on}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& panel = Box("Panel", Root(), {0, 0}, {720, 1280}).GetGameObject();
        Image& image = ImageBox("Button", panel, {100, 100}, {100, 100});
        Button& button = image.GetGameObject().AddComponent<Button>();
        RectTransform& label = Box("Label", image.GetGameObject(), {30, 30}, {40, 40});
        label.GetGameObject().AddComponent<Text>().SetText("OK");
        button.SetInteractable(c.interactable);
        int clicks = 0;
        button.OnClick.Add([&] { ++clicks; });

        Down(c.path.front());
        for (size_t i = 1; i + 1 < c.path.size(); ++i) Move(c.path[i]);
        Up(c.path.back());
        Frame();
        EXPECT_EQ(clicks, c.clicks);
        world_.Destroy(panel);
        Frame();
    }
}

TEST_F(PointerEventsTest, AButtonLooksPressedWhileHeldOverIt) {
    Image& image = ImageBox("Button", {100, 100}, {100, 100});
    Button& button = image.GetGameObject().AddComponent<Button>();
    EXPECT_EQ(button.Look(), ButtonLook::Normal);
    Down({150, 150});
    Frame();
    EXPECT_EQ(button.Look(), ButtonLook::Pressed);
    Move({400, 400});
    Frame();
    EXPECT_EQ(button.Look(), ButtonLook::Normal);  // still held, but the pointer left
    Move({150, 150});
    Frame();
    EXPECT_EQ(button.Look(), ButtonLook::Pressed);
    Up({150, 150});
    Frame();
    EXPECT_EQ(button.Look(), ButtonLook::Normal);
    button.SetInteractable(false);
    EXPECT_EQ(button.Look(), ButtonLook::Disabled);
}

TEST_F(PointerEventsTest, ACopiedButtonKeepsItsSettingsButNotTheListeners) {
    Image& image = ImageBox("Button", {100, 100}, {100, 100});
    Button& original = image.GetGameObject().AddComponent<Button>();
    original.SetInteractable(false);
    int originalClicks = 0;
    original.OnClick.Add([&] { ++originalClicks; });
    GameObject& copy = world_.Instantiate(image.GetGameObject(), &Root());
    Button& copied = *copy.GetComponent<Button>();
    EXPECT_FALSE(copied.Interactable());
    copied.SetInteractable(true);
    int copiedClicks = 0;
    copied.OnClick.Add([&] { ++copiedClicks; });

    Down({150, 150});  // the copy is the later sibling, on top
    Up({150, 150});
    Frame();
    EXPECT_EQ(copiedClicks, 1);
    EXPECT_EQ(originalClicks, 0);
}

TEST_F(PointerEventsTest, ADragThatLeavesAndReentersAnAreaExitsAndEnters) {
    RectTransform& area = Box("Area", Root(), {0, 0}, {720, 640});
    Listen(area);
    RectTransform& spot = Box("Spot", area.GetGameObject(), {300, 300}, {100, 100});
    Listen(spot);
    Listen(Box("Bar", Root(), {0, 640}, {720, 100}));

    Down({100, 100});
    Move({120, 120});
    Move({350, 350});  // onto a child: still inside the area
    Move({120, 120});
    Move({100, 700});  // onto another element: leaves the area
    Move({100, 900});  // nowhere
    Move({100, 200});  // back
    Up({100, 900});    // released outside
    Frame();
    EXPECT_THAT(log, ElementsAre("Area.Enter", "Area.Down", "Area.Drag", "Spot.Enter", "Area.Drag", "Spot.Exit",
                                 "Area.Drag", "Area.Exit", "Bar.Enter", "Area.Drag", "Bar.Exit", "Area.Drag",
                                 "Area.Enter", "Area.Drag", "Area.Exit", "Area.Up"));  // no click: released elsewhere

    // A pointer leaving the window leaves every element.
    log.clear();
    Move({350, 350});
    world_.GetInput().Inject({PointerEventKind::Exit, {350, 350}});
    Frame();
    EXPECT_THAT(log, ElementsAre("Spot.Enter", "Area.Enter", "Spot.Exit", "Area.Exit"));
}

TEST_F(PointerEventsTest, EventsGoToTheNearestHandlerAboveTheHitAndSkipDisabledOnes) {
    RectTransform& card = Box("Card", Root(), {100, 100}, {300, 300});
    Recorder& recorder = Listen(card);
    Image& icon = ImageBox("Icon", card.GetGameObject(), {50, 50}, {50, 50});

    Down({170, 170});
    Up({170, 170});
    Frame();
    EXPECT_THAT(log, ElementsAre("Card.Enter", "Card.Down", "Card.Up", "Card.Click"));

    log.clear();
    recorder.SetEnabled(false);
    Down({170, 170});
    Up({170, 170});
    Frame();
    EXPECT_TRUE(log.empty());

    // A handler destroyed while pressed hears nothing more, and nothing breaks.
    recorder.SetEnabled(true);
    Down({170, 170});
    Frame();
    world_.Destroy(card.GetGameObject());
    Frame();
    log.clear();
    Move({180, 180});
    Up({180, 180});
    Frame();
    EXPECT_TRUE(log.empty());
    (void)icon;
}

}  // namespace
}  // namespace herd
