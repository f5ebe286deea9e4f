// The interface's widget commands as drawn shapes: fills, texts with outlines, button
// looks, raw images, and sprite shapes by name.
#include <gtest/gtest.h>

#include "platform/render/interface_draw.h"
#include "platform/ui/ui_scene.h"

namespace herd {
namespace {

using testing::UiTest;

// Fields not set here, such as fill, pivot and rotation, keep their defaults; tests change just
// the ones they are about.
InterfaceDrawCommand ImageAt(Rect rect, glm::vec4 color = glm::vec4(1.0f)) {
    InterfaceDrawCommand c;
    c.kind = DrawKind::Image;
    c.rect = rect;
    c.color = color;
    return c;
}

// Clears the shape list first, so one list can serve several draws. The commands are returned as
// copies and outlive the next draw, but the characters of a text are read through the shape list,
// which the caller must therefore keep and not refill before reading them.
std::vector<ShapeCommand> Draw(const InterfaceDrawList& list, ShapeDrawList& out) {
    out.Clear();
    DrawInterface(list, out);
    return {out.Commands().begin(), out.Commands().end()};
}

class InterfaceDrawTest : public UiTest {};

// Goes the whole way from widgets in the scene through the command list to shapes. The ring sets a
// fill method, origin, direction and amount of its own, so a field lost on the way shows up.
TEST_F(InterfaceDrawTest, AFilledImageKeepsItsFill) {
    Image& bar = ImageBox("ProgressBar", {100.0f, 200.0f}, {300.0f, 40.0f});
    bar.SetColor({0.4f, 0.9f, 0.4f, 1.0f});
    bar.SetFillMethod(FillMethod::Horizontal);
    bar.SetFillAmount(0.65f);
    Image& ring = ImageBox("TimerCircle", {50.0f, 50.0f}, {80.0f, 80.0f});
    ring.SetFillMethod(FillMethod::Radial360);
    ring.SetFillOrigin(FillOrigin::Bottom);
    ring.SetFillClockwise(false);
    ring.SetFillAmount(0.25f);

    InterfaceDrawList list;
    list.Build(world_);
    ShapeDrawList out;
    const auto commands = Draw(list, out);
    // An ASSERT, because the lines below index into the commands.
    ASSERT_EQ(commands.size(), 2u);
    const ShapeCommand& b = commands[0];
    EXPECT_EQ(b.kind, ShapeCommandKind::Image);
    EXPECT_EQ(b.rect.min, glm::vec2(100.0f, 200.0f));
    // Position plus size: 100 + 300 = 400 and 200 + 40 = 240.
    EXPECT_EQ(b.rect.max, glm::vec2(400.0f, 240.0f));
    EXPECT_EQ(b.fill.method, FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(b.fill.amount, 0.65f);
    // The bar never sets an origin, so this is the default one.
    EXPECT_EQ(b.fill.origin, FillOrigin::Left);
    // Half the bar's height of 40, which rounds the ends completely.
    EXPECT_FLOAT_EQ(b.radius, 20.0f) << "a bar is a pill";
    EXPECT_EQ(b.color, glm::vec4(0.4f, 0.9f, 0.4f, 1.0f));
    const ShapeCommand& r = commands[1];
    EXPECT_EQ(r.fill.method, FillMethod::Radial360);
    EXPECT_EQ(r.fill.origin, FillOrigin::Bottom);
    EXPECT_FALSE(r.fill.clockwise);
    EXPECT_FLOAT_EQ(r.fill.amount, 0.25f);
}

// Needs no scene: the command is filled in by hand. The shape is a circle because of the name it
// is added under.
TEST(InterfaceDraw, ARadialCircleIsASectorFromItsOriginEitherWay) {
    InterfaceDrawList list;
    InterfaceDrawCommand arc = ImageAt(Rect::FromCenter({200, 300}, {160, 160}));
    // In order: method, amount, origin, clockwise.
    arc.fill = {FillMethod::Radial360, 0.5f, FillOrigin::Left, true};
    list.Add(arc, "ArcCircle");
    ShapeDrawList out;
    const auto commands = Draw(list, out);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].kind, ShapeCommandKind::Circle);
    // A circle keeps its centre in rect.min, not a corner. The radius is half the box side, 160 /
    // 2 = 80.
    EXPECT_EQ(commands[0].rect.min, glm::vec2(200, 300));
    EXPECT_FLOAT_EQ(commands[0].radius, 80.0f);
    EXPECT_EQ(commands[0].fill.origin, FillOrigin::Left);
    EXPECT_TRUE(commands[0].fill.clockwise);
    EXPECT_FLOAT_EQ(commands[0].fill.amount, 0.5f);
}

TEST(InterfaceDraw, ATurnedImageIsABarAlongItsLongerSideAboutItsPivot) {
    InterfaceDrawList list;
    // A needle 20 wide and 200 tall standing on its pivot at (300, 100), turned 90 degrees
    // counter-clockwise: it points left.
    InterfaceDrawCommand needle = ImageAt({{290, 100}, {310, 300}}, {1, 0, 0, 1});
    // The needle's middle line runs from (300, 100) to (300, 300). The pivot is its lower end,
    // which therefore stays put. The upper end lies (0, 200) from the pivot; a quarter turn
    // counter-clockwise makes that (-200, 0), so it lands on (100, 100). The shorter side, 20,
    // becomes the line's thickness.
    needle.pivot = {300, 100};
    needle.rotation = 90.0f;
    list.Add(needle, "Needle");
    ShapeDrawList out;
    const auto commands = Draw(list, out);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].kind, ShapeCommandKind::Line);
    EXPECT_NEAR(commands[0].rect.min.x, 300.0f, 1e-3f);
    EXPECT_NEAR(commands[0].rect.min.y, 100.0f, 1e-3f);
    EXPECT_NEAR(commands[0].rect.max.x, 100.0f, 1e-3f);
    EXPECT_NEAR(commands[0].rect.max.y, 100.0f, 1e-3f);
    EXPECT_FLOAT_EQ(commands[0].thickness, 20.0f);
}

// The alignment picks one point for both the box and the text: the pivot names that point within
// the text, and the anchor is where it lies in the box. The box spans (100, 1000) to (500, 1100)
// with y going up, so MiddleCenter gives 100 + 0.5 * 400 = 300 and 1000 + 0.5 * 100 = 1050.
TEST_F(InterfaceDrawTest, ATextSitsInItsBoxByItsAlignmentWithItsOutline) {
    GameObject& label = Box("Level", Root(), {100.0f, 1000.0f}, {400.0f, 100.0f}).GetGameObject();
    Text& text = label.AddComponent<Text>();
    text.SetText("Level 3");
    text.SetFontSize(48);
    text.SetColor({1, 1, 1, 1});
    Outline& outline = label.AddComponent<Outline>();
    outline.SetEffectColor({0.1f, 0.1f, 0.3f, 1.0f});
    // The offset (3, -3) comes out as an outline width of 3: the sign does not matter for a text.
    outline.SetEffectDistance({3.0f, -3.0f});

    struct Case {
        TextAlignment alignment;
        glm::vec2 anchor;
        glm::vec2 pivot;
    };
    const Case cases[] = {
        {TextAlignment::UpperLeft, {100.0f, 1100.0f}, {0.0f, 1.0f}},
        {TextAlignment::MiddleCenter, {300.0f, 1050.0f}, {0.5f, 0.5f}},
        {TextAlignment::LowerRight, {500.0f, 1000.0f}, {1.0f, 0.0f}},
    };
    InterfaceDrawList list;
    ShapeDrawList out;
    for (const Case& c : cases) {
        text.SetAlignment(c.alignment);
        // The list holds what the widgets looked like when it was built, so a new alignment needs
        // a new build. The single command checked below also shows that a build replaces the
        // previous contents.
        list.Build(world_);
        const auto commands = Draw(list, out);
        ASSERT_EQ(commands.size(), 1u);
        const ShapeCommand& t = commands[0];
        EXPECT_EQ(t.kind, ShapeCommandKind::Text);
        EXPECT_EQ(out.TextOf(t), "Level 3");
        EXPECT_EQ(t.rect.min, c.anchor);
        EXPECT_EQ(t.pivot, c.pivot);
        EXPECT_FLOAT_EQ(t.size, 48.0f);
        EXPECT_FLOAT_EQ(t.outlineWidth, 3.0f);
        EXPECT_EQ(t.outlineColor, glm::vec4(0.1f, 0.1f, 0.3f, 1.0f));
    }
}

// Draws the same button three times and compares the looks with each other, so the exact tints can
// change without breaking the test.
TEST_F(InterfaceDrawTest, ButtonsLookPressedAndDisabled) {
    Image& image = ImageBox("PlayButton", {200.0f, 100.0f}, {300.0f, 100.0f});
    image.SetColor({1.0f, 0.5f, 0.2f, 1.0f});
    Button& button = image.GetGameObject().AddComponent<Button>();
    InterfaceDrawList list;
    ShapeDrawList out;

    list.Build(world_);
    // Copied by value, because the vector Draw returns is gone at the end of the statement and the
    // later looks are compared with this one.
    const ShapeCommand normal = Draw(list, out).at(0);
    EXPECT_EQ(normal.color, glm::vec4(1.0f, 0.5f, 0.2f, 1.0f));
    EXPECT_GT(normal.radius, 0.0f) << "a button has rounded corners";

    // The button covers (200, 100) to (500, 200), so this is its middle. The frame that follows
    // lets the button take in the press before the list is built.
    world_.GetInput().InjectDown({350.0f, 150.0f});
    RunFrames(1);
    list.Build(world_);
    const ShapeCommand pressed = Draw(list, out).at(0);
    EXPECT_LT(pressed.color.r, normal.color.r);
    EXPECT_FLOAT_EQ(pressed.color.a, 1.0f);
    // Released before the button is disabled, so that the last look is not a pressed one.
    world_.GetInput().InjectUp({350.0f, 150.0f});
    RunFrames(1);

    button.SetInteractable(false);
    list.Build(world_);
    const ShapeCommand disabled = Draw(list, out).at(0);
    EXPECT_LT(disabled.color.a, 1.0f);
    // Red minus blue measures how strong the colour is: 1.0 - 0.2 = 0.8 for the normal look. A
    // smaller difference means that the channels have moved together, towards grey.
    EXPECT_LT(disabled.color.r - disabled.color.b, normal.color.r - normal.color.b) << "greyed";
}

TEST_F(InterfaceDrawTest, AnOutlinedImageDrawsFourCopiesBehindIt) {
    InterfaceDrawList list;
    InterfaceDrawCommand c = ImageAt({{10.0f, 10.0f}, {60.0f, 60.0f}}, {1, 1, 1, 1});
    c.outline = true;
    c.outlineColor = {0, 0, 0, 1};
    c.outlineDistance = {2.0f, -2.0f};
    list.Add(c, "");
    ShapeDrawList out;
    const auto commands = Draw(list, out);
    // Four outline copies and the image itself. The image comes last, so it covers the copies
    // where they overlap.
    ASSERT_EQ(commands.size(), 5u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(commands[i].color, glm::vec4(0, 0, 0, 1));
        // Each copy is shifted by 2 on both axes, so its corner is at 8 or 12. Taking the absolute
        // value leaves open which copy goes to which side.
        EXPECT_EQ(glm::abs(commands[i].rect.min - glm::vec2(10.0f)), glm::vec2(2.0f));
    }
    EXPECT_EQ(commands[4].color, glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(commands[4].rect.min, glm::vec2(10.0f));
}

// A raw image becomes a plain rectangle in its colour, followed by line stripes between a PushClip
// and a PopClip that keep them inside the rectangle.
TEST_F(InterfaceDrawTest, ScrollingARawImageMovesItsStripes) {
    InterfaceDrawCommand c;
    c.kind = DrawKind::RawImage;
    c.rect = {{0.0f, 0.0f}, {720.0f, 200.0f}};
    c.color = {0.3f, 0.6f, 0.9f, 1.0f};
    // Captures c by reference and overwrites its uvRect on each call. The window stays 1 wide, so
    // only the scroll offset differs between two calls.
    auto firstStripe = [&](float u) {
        InterfaceDrawList list;
        c.uvRect = {{u, 0.0f}, {u + 1.0f, 1.0f}};
        list.Add(c, "Pattern");
        ShapeDrawList out;
        const auto commands = Draw(list, out);
        EXPECT_EQ(commands.front().kind, ShapeCommandKind::Rect);
        EXPECT_EQ(commands.front().color, c.color);
        EXPECT_EQ(commands[1].kind, ShapeCommandKind::PushClip);
        EXPECT_EQ(commands.back().kind, ShapeCommandKind::PopClip);
        EXPECT_EQ(commands[2].kind, ShapeCommandKind::Line);
        // The start of the first stripe stands for the whole pattern: if it moves with the offset,
        // the image scrolls.
        return commands[2].rect.min.x;
    };
    EXPECT_NE(firstStripe(0.0f), firstStripe(0.05f));
}

// The word may stand anywhere in the name and in either case, as circle_white here and ArcCircle
// above show. A name without a known word, or no name, gives a plain rectangle.
TEST(SpriteShape, ComesFromTheWordsInTheName) {
    struct Case {
        const char* sprite;
        SpriteShape shape;
    };
    const Case cases[] = {
        {"", SpriteShape::Rect},
        {"Background", SpriteShape::Rect},
        {"CoinIcon", SpriteShape::Circle},
        {"circle_white", SpriteShape::Circle},
        {"PresentBar", SpriteShape::Pill},
        {"RetryButton", SpriteShape::Rounded},
        {"ResultPanel", SpriteShape::Rounded},
    };
    for (const Case& c : cases) EXPECT_EQ(SpriteShapeOf(c.sprite), c.shape) << c.sprite;
}

// Three separate reasons to draw nothing: a box without width, a fill amount of zero, and a text
// command that was never given a text.
TEST(InterfaceDraw, NothingToShowDrawsNothing) {
    InterfaceDrawList list;
    // Only the width is zero; the height of 40 shows that one empty side is enough.
    InterfaceDrawCommand empty = ImageAt({{0, 0}, {0, 40}});
    list.Add(empty, "Panel");
    InterfaceDrawCommand unfilled = ImageAt({{0, 0}, {40, 40}});
    unfilled.fill.method = FillMethod::Vertical;
    unfilled.fill.amount = 0.0f;
    list.Add(unfilled, "Panel");
    InterfaceDrawCommand blank;
    blank.kind = DrawKind::Text;
    // A real font size, so the missing text is the only reason to skip this command.
    blank.fontSize = 30.0f;
    list.Add(blank, "");
    ShapeDrawList out;
    EXPECT_TRUE(Draw(list, out).empty());
}

}  // namespace
}  // namespace herd
