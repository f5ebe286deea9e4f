// The interface as drawing commands: order across canvases and within them, what each
// command carries, and what is left out.
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/interface_draw_list.h"
#include "ui_scene.h"

namespace herd {
namespace {

using ::testing::ElementsAre;

// Builds small interface scenes and checks the flat command list made from them. Names() and
// Command() both rebuild the one shared list from the world on every call, so a scene can be
// changed and asked about again without further steps. Command() returns a reference into that
// list, so a test finishes with one command before it fetches the next. Commands are found by what
// they show, such as a sprite, a texture or a text's wording, not by the name of their object.
class DrawListTest : public testing::UiTest {
protected:
    std::vector<std::string> Names() {
        list.Build(world_);
        std::vector<std::string> names;
        for (const InterfaceDrawCommand& c : list.Commands()) names.emplace_back(list.NameOf(c));
        return names;
    }
    const InterfaceDrawCommand& Command(std::string_view name) {
        list.Build(world_);
        for (const InterfaceDrawCommand& c : list.Commands()) {
            if (list.NameOf(c) == name) return c;
        }
        ADD_FAILURE() << "no command for " << name;
        // Static, so that the reference returned after a failed lookup stays valid and the test
        // can run on to its end.
        static InterfaceDrawCommand none;
        return none;
    }
    InterfaceDrawList list;
};

TEST_F(DrawListTest, CommandsFollowSortOrderThenTheHierarchy) {
    Canvas& top = MakeCanvas("TopCanvas", 1);
    ImageBox("top", top.GetGameObject(), {0, 0}, {10, 10});
    Canvas& back = MakeCanvas("BackCanvas", -2);
    ImageBox("back", back.GetGameObject(), {0, 0}, {10, 10});

    Image& panel = ImageBox("panel", {0, 0}, {720, 1280});
    RectTransform& label = Box("Label", panel.GetGameObject(), {10, 10}, {200, 50});
    // The command is listed under this text, \"label\", while the object itself is called
    // \"Label\".
    label.GetGameObject().AddComponent<Text>().SetText("label");
    ImageBox("button", {100, 100}, {100, 100});
    ImageBox("hidden", {0, 0}, {10, 10}).GetGameObject().SetActive(false);
    ImageBox("off", {0, 0}, {10, 10}).SetEnabled(false);
    // Alpha 0 would paint nothing, so the image gets no command, just like the inactive and the
    // disabled one above.
    ImageBox("clear", {0, 0}, {10, 10}).SetColor({1, 1, 1, 0});
    // A canvas inside the tree draws in its own turn.
    Canvas& popup = MakeCanvas("Popup", 2, &Root());
    ImageBox("popup", popup.GetGameObject(), {0, 0}, {10, 10});
    // Made after the popup and a later sibling of it, yet drawn before it: the popup's sort order
    // 2 outranks its place in the tree.
    ImageBox("last", {0, 0}, {10, 10});

    EXPECT_THAT(Names(), ElementsAre("back", "panel", "label", "button", "last", "top", "popup"));
    EXPECT_EQ(Command("top").sortOrder, 1);

    // Switching off a canvas's object takes the images below it out of the list as well.
    top.GetGameObject().SetActive(false);
    EXPECT_THAT(Names(), ElementsAre("back", "panel", "label", "button", "last", "popup"));
}

TEST_F(DrawListTest, ImagesCarryTheirFillAndScreenRectangle) {
    SetScreen(1440, 2560);
    Image& bar = ImageBox("bar", {100, 200}, {300, 40});
    bar.SetFillMethod(FillMethod::Horizontal);
    bar.SetFillAmount(0.3f);
    bar.SetFillOrigin(FillOrigin::Right);
    Image& sight = ImageBox("sight", {0, 0}, {50, 50});
    sight.SetFillMethod(FillMethod::Radial360);
    sight.SetFillAmount(1.5f);
    sight.SetFillClockwise(false);
    sight.SetPreserveAspect(true);
    sight.SetColor({0.2f, 0.4f, 0.6f, 0.8f});

    const InterfaceDrawCommand& b = Command("bar");
    EXPECT_EQ(b.kind, DrawKind::Image);
    // The screen is twice the 720 x 1280 reference, so canvas corners (100, 200) and (400, 240)
    // become pixels (200, 400) and (800, 480).
    EXPECT_EQ(b.rect, (Rect{{200, 400}, {800, 480}}));
    EXPECT_EQ(b.fill.method, FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(b.fill.amount, 0.3f);
    EXPECT_EQ(b.fill.origin, FillOrigin::Right);
    EXPECT_EQ(b.buttonLook, ButtonLook::None);

    const InterfaceDrawCommand& s = Command("sight");
    EXPECT_EQ(s.fill.method, FillMethod::Radial360);
    EXPECT_EQ(s.fill.origin, FillOrigin::Bottom);  // the usual origin of a radial fill
    EXPECT_FLOAT_EQ(s.fill.amount, 1.0f);          // clamped
    EXPECT_FALSE(s.fill.clockwise);
    EXPECT_TRUE(s.preserveAspect);
    EXPECT_EQ(s.color, glm::vec4(0.2f, 0.4f, 0.6f, 0.8f));

    // A bar shortened by its scale (the progress bar's way) shrinks toward its pivot.
    bar.GetTransform().SetLocalScale({0.5f, 1, 1});
    // The pivot is on the left edge, so that edge stays at 200. The width of 300 units is halved
    // to 150, which is 300 pixels, and the right edge moves from 800 to 500.
    EXPECT_EQ(Command("bar").rect, (Rect{{200, 400}, {500, 480}}));
}

TEST_F(DrawListTest, TextsRawImagesOutlinesAndGroupsScaleWithTheScreen) {
    SetScreen(1440, 2560);
    RectTransform& box = Box("Title", Root(), {10, 20}, {300, 60});
    Text& text = box.GetGameObject().AddComponent<Text>();
    text.SetText("Level 7");
    text.SetFontSize(40);
    text.SetBold(true);
    text.SetAlignment(TextAlignment::UpperLeft);
    text.SetColor({1, 1, 0, 1});
    Outline& outline = box.GetGameObject().AddComponent<Outline>();
    outline.SetEffectColor({0, 0, 0, 1});
    outline.SetEffectDistance({2, -2});

    GameObject& faded = Box("Faded", Root(), {0, 0}, {720, 1280}).GetGameObject();
    faded.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    RectTransform& stripes = Box("Stripes", faded, {0, 0}, {100, 20});
    RawImage& raw = stripes.GetGameObject().AddComponent<RawImage>();
    raw.SetTexture("stripes");
    // Texture coordinates are not screen lengths: they must arrive unscaled, and the negative
    // start unclamped.
    raw.SetUvRect({{-0.25f, 0}, {0.25f, 1}});
    raw.SetColor({1, 1, 1, 0.8f});

    const InterfaceDrawCommand& t = Command("Level 7");
    EXPECT_EQ(t.kind, DrawKind::Text);
    // Font size, rectangle and outline distance all double with the screen: 40 becomes 80, and the
    // outline's (2, -2) becomes (4, -4).
    EXPECT_FLOAT_EQ(t.fontSize, 80.0f);
    EXPECT_TRUE(t.bold);
    EXPECT_EQ(t.alignment, TextAlignment::UpperLeft);
    EXPECT_EQ(t.rect, (Rect{{20, 40}, {620, 160}}));
    EXPECT_TRUE(t.outline);
    EXPECT_EQ(t.outlineColor, glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(t.outlineDistance, glm::vec2(4, -4));

    const InterfaceDrawCommand& r = Command("stripes");
    EXPECT_EQ(r.kind, DrawKind::RawImage);
    EXPECT_EQ(r.uvRect, (Rect{{-0.25f, 0}, {0.25f, 1}}));
    // The group's alpha multiplies the image's own: 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(r.color.a, 0.4f);

    // A group at alpha 0 drops everything under it, so the stripes vanish although their own alpha
    // is still 0.8.
    faded.GetComponent<CanvasGroup>()->SetAlpha(0.0f);
    EXPECT_THAT(Names(), ElementsAre("Level 7"));
}

TEST_F(DrawListTest, ButtonsAndTurnedElementsDrawAsTheyStand) {
    Image& image = ImageBox("button", {100, 100}, {100, 100});
    Button& button = image.GetGameObject().AddComponent<Button>();
    EXPECT_EQ(Command("button").buttonLook, ButtonLook::Normal);
    world_.GetInput().InjectDown({150, 150});
    // The injected press reaches the button when a frame runs; the look is read after that.
    RunFrames(1);
    EXPECT_EQ(Command("button").buttonLook, ButtonLook::Pressed);
    // The pointer is still down here, so this also shows that being disabled wins over being
    // pressed.
    button.SetInteractable(false);
    EXPECT_EQ(Command("button").buttonLook, ButtonLook::Disabled);

    RectTransform& needle = Element("Needle", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {0, 100}, {10, 80}});
    needle.GetGameObject().AddComponent<Image>().SetSprite("needle");
    needle.GetTransform().SetLocalEulerAngles({0, 0, 90});
    const InterfaceDrawCommand& n = Command("needle");
    EXPECT_NEAR(n.rotation, 90.0f, 1e-4f);
    // The anchor is the canvas centre (360, 640) and the offset (0, 100), which puts the pivot at
    // (360, 740), the middle of the needle's bottom edge.
    EXPECT_EQ(n.pivot, glm::vec2(360, 740));
    // The rectangle stays upright, 10 wide and 80 high, and the angle travels separately. Turned
    // by 90 degrees the needle would cover x from 280 to 360, so whoever draws it must apply the
    // rotation.
    EXPECT_EQ(n.rect, (Rect{{355, 740}, {365, 820}}));  // before turning about the pivot
}

// Canvases of one sort order come in the order of a walk over the loaded scenes, whenever
// each was made or woke: survivors of scene loads first, then each scene's roots in order,
// every object before its children.
TEST_F(DrawListTest, CanvasesOfOneSortOrderComeInHierarchyOrder) {
    GameObject& holder = Make("Holder");
    Canvas& late = MakeCanvas("Late", 0, &holder);  // under a root made before the others below
    GameObject& asleep = Make("Asleep");
    asleep.SetActive(false);
    // Made under an inactive object, so it wakes only after the canvases below have been made;
    // neither that nor its creation may decide its place.
    Canvas& woken = MakeCanvas("Woken", 0, &asleep);
    Canvas& kept = MakeCanvas("Kept");
    world_.DontDestroyOnLoad(kept.GetGameObject());
    Canvas& off = MakeCanvas("Off");
    off.SetEnabled(false);
    Canvas& gone = MakeCanvas("Gone");
    asleep.SetActive(true);
    world_.Destroy(gone.GetGameObject());
    // Lets the destruction take effect before the list is built. The destroyed canvas is not
    // touched again, which is why the loop below leaves it out.
    RunFrames(1);
    for (Canvas* c : {&late, &woken, &kept, &off}) {
        // Each image is named after its canvas, so the list of names reads as the order of the
        // canvases. The disabled one gets an image too, which must not show up.
        ImageBox(c->GetGameObject().Name().c_str(), c->GetGameObject(), {0, 0}, {10, 10});
    }
    // Goes on the fixture's own canvas, whose root is older than the others: its image is made
    // last but comes right after the survivor's.
    ImageBox("first", {0, 0}, {10, 10});
    EXPECT_THAT(Names(), ElementsAre("Kept", "first", "Late", "Woken"));
}

}  // namespace
}  // namespace herd
