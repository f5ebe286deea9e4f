// Where interface elements land: anchors, pivot, scale, the canvas's scaling to screen
// sizes, and the conversions between screen and element space.
#include <cmath>

#include <gmock/gmock.h>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "ui_scene.h"

namespace herd {
namespace {

using testing::Placement;

void ExpectRect(const Rect& actual, const Rect& expected, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.min.x, expected.min.x, 1e-3f);
    EXPECT_NEAR(actual.min.y, expected.min.y, 1e-3f);
    EXPECT_NEAR(actual.max.x, expected.max.x, 1e-3f);
    EXPECT_NEAR(actual.max.y, expected.max.y, 1e-3f);
}

class PlacementTest : public testing::UiTest {};

TEST_F(PlacementTest, CanvasScalesTheReferenceResolutionToTheScreen) {
    struct Case {
        int width, height;
        float scale;
    };
    const Case cases[] = {
        {720, 1280, 1.0f},  {1440, 2560, 2.0f},
        {1080, 1920, 1.5f}, {720, 640, std::sqrt(0.5f)},  // width ratio 1, height ratio 1/2: halfway in log space
        {1280, 720, 1.0f},                                // landscape: the two ratios cancel out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        SetScreen(c.width, c.height);
        EXPECT_NEAR(canvas_->ScaleFactor(), c.scale, 1e-5f);
        EXPECT_NEAR(canvas_->Size().x, c.width / c.scale, 1e-2f);
        EXPECT_NEAR(canvas_->Size().y, c.height / c.scale, 1e-2f);
        ExpectRect(canvas_->Root()->ScreenRect(), {{0, 0}, {float(c.width), float(c.height)}},
                   "root covers the screen");
    }
}

TEST_F(PlacementTest, AnchorsPivotAndSizePlaceElementsOnAnyScreen) {
    struct Case {
        const char* name;
        Placement placement;
        Rect portrait;   // canvas units on 720 x 1280 (and twice that in pixels on 1440 x 2560)
        Rect landscape;  // on 1280 x 720, where a canvas unit is a pixel
    };
    const Case cases[] = {
        {"centred point",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}},
         {{310, 615}, {410, 665}},
         {{590, 335}, {690, 385}}},
        {"bottom-left corner",
         {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}},
         {{10, 20}, {110, 70}},
         {{10, 20}, {110, 70}}},
        {"top-right corner",
         {{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}},
         {{610, 1210}, {710, 1260}},
         {{1170, 650}, {1270, 700}}},
        {"stretched with margins",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100}},
         {{20, 50}, {700, 1230}},
         {{20, 50}, {1260, 670}}},
        {"top bar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 80}}, {{0, 1190}, {720, 1270}}, {{0, 630}, {1280, 710}}},
        {"stretched off-centre pivot",
         {{0.25f, 0}, {0.75f, 0.5f}, {0, 0}, {5, 5}, {0, 0}},
         {{185, 5}, {545, 645}},
         {{325, 5}, {965, 365}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetScreen(720, 1280);
        RectTransform& rect = Element(c.name, c.placement);
        ExpectRect(rect.CanvasRect(), c.portrait, "portrait");
        EXPECT_EQ(rect.AnchoredPosition(), c.placement.position);

        SetScreen(1440, 2560);
        ExpectRect(rect.ScreenRect(), {c.portrait.min * 2.0f, c.portrait.max * 2.0f}, "portrait, doubled");
        ExpectRect(rect.CanvasRect(), c.portrait, "portrait, doubled, canvas units");

        SetScreen(1280, 720);
        ExpectRect(rect.ScreenRect(), c.landscape, "landscape");
        // The anchored position is the placement; the screen only stretches the anchors.
        EXPECT_EQ(rect.AnchoredPosition(), c.placement.position);
    }
}

TEST_F(PlacementTest, ChildrenFollowTheirParentsPivotAndScale) {
    RectTransform& parent = Element("Parent", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {200, 200}});
    RectTransform& child = Element("Child", parent.GetGameObject(), {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}});
    ExpectRect(parent.CanvasRect(), {{360, 640}, {560, 840}}, "parent");
    ExpectRect(child.CanvasRect(), {{510, 790}, {560, 840}}, "child in the corner");

    // Scale about the parent's pivot, its bottom-left corner.
    parent.GetTransform().SetLocalScale(glm::vec3(2.0f, 2.0f, 1.0f));
    ExpectRect(parent.CanvasRect(), {{360, 640}, {760, 1040}}, "scaled parent");
    ExpectRect(child.CanvasRect(), {{660, 940}, {760, 1040}}, "child of the scaled parent");

    // Growing the parent keeps the child in its corner.
    parent.GetTransform().SetLocalScale(glm::vec3(1.0f));
    parent.SetSizeDelta({300, 300});
    ExpectRect(child.CanvasRect(), {{610, 890}, {660, 940}}, "child of the grown parent");
}

TEST_F(PlacementTest, TransformAndAnchoredPositionAreOnePlacement) {
    RectTransform& panel = Element("Panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    RectTransform& knob =
        Element("Knob", panel.GetGameObject(), {{0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {30, 0}, {20, 20}});
    Transform& t = knob.GetTransform();

    // The local position is the pivot relative to the parent's pivot (the canvas centre).
    EXPECT_EQ(glm::vec2(t.LocalPosition()), glm::vec2(-360 + 30, 0));

    t.SetLocalPosition({-300, 40, 0});
    EXPECT_EQ(knob.AnchoredPosition(), glm::vec2(60, 40));

    knob.SetAnchoredPosition({-30, 0});
    EXPECT_EQ(glm::vec2(t.LocalPosition()), glm::vec2(-390, 0));
    ExpectRect(knob.CanvasRect(), {{-40, 630}, {-20, 650}}, "knob left of the screen");

    // Moving the anchors keeps the anchored position and moves the transform.
    knob.SetAnchors({1, 0.5f}, {1, 0.5f});
    EXPECT_EQ(knob.AnchoredPosition(), glm::vec2(-30, 0));
    EXPECT_EQ(glm::vec2(t.LocalPosition()), glm::vec2(330, 0));

    // A copy lands where the original is.
    GameObject& copy = world_.Instantiate(knob.GetGameObject(), &panel.GetGameObject());
    ExpectRect(copy.GetComponent<RectTransform>()->CanvasRect(), knob.CanvasRect(), "copy");
}

TEST_F(PlacementTest, ScreenAndLocalPointsConvertBothWays) {
    RectTransform& rect = Element("Dial", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.75f}, {40, -60}, {200, 100}});
    Transform& t = rect.GetTransform();
    t.SetLocalScale({2.0f, 0.5f, 1.0f});
    t.SetLocalEulerAngles({0, 0, 30});
    SetScreen(1080, 1920);

    // The pivot is the local origin, on screen where the transform says.
    const glm::vec2 pivot = rect.LocalToScreenPoint({0, 0});
    EXPECT_NEAR(pivot.x, (360 + 40) * 1.5f, 1e-3f);
    EXPECT_NEAR(pivot.y, (640 - 60) * 1.5f, 1e-3f);
    EXPECT_NEAR(glm::distance(glm::vec2(t.Position()), pivot), 0.0f, 1e-3f);

    for (const glm::vec2 local : {glm::vec2(0, 0), glm::vec2(-50, 25), glm::vec2(150, -75), glm::vec2(3.5f, 7)}) {
        const glm::vec2 back = rect.ScreenToLocalPoint(rect.LocalToScreenPoint(local));
        EXPECT_NEAR(back.x, local.x, 1e-3f);
        EXPECT_NEAR(back.y, local.y, 1e-3f);
    }
    // One local unit along x is 2 canvas units turned by 30 degrees, times 1.5 pixels.
    const glm::vec2 step = rect.LocalToScreenPoint({1, 0}) - pivot;
    EXPECT_NEAR(step.x, 3.0f * std::cos(glm::radians(30.0f)), 1e-3f);
    EXPECT_NEAR(step.y, 3.0f * std::sin(glm::radians(30.0f)), 1e-3f);

    EXPECT_EQ(canvas_->CanvasToScreenPoint({100, 200}), glm::vec2(150, 300));
    EXPECT_EQ(canvas_->ScreenToCanvasPoint({150, 300}), glm::vec2(100, 200));

    // Collapsed to nothing (a bar at fill 0), an element contains no point.
    t.SetLocalScale({0.0f, 1.0f, 1.0f});
    EXPECT_TRUE(std::isnan(rect.ScreenToLocalPoint(pivot).x));
    EXPECT_FALSE(rect.ContainsScreenPoint(pivot));
}

TEST_F(PlacementTest, WorldPointsReachTheScreenThroughTheCamerasProjection) {
    glm::vec2 screen(-1.0f);
    EXPECT_FALSE(Canvas::WorldToScreenPoint({1, 2, 3}, screen));
    Canvas::SetWorldToScreen([](const glm::vec3& world, glm::vec2& out) {
        if (world.z <= 0.0f) return false;
        out = glm::vec2(world) * 10.0f;
        return true;
    });
    EXPECT_TRUE(Canvas::WorldToScreenPoint({1, 2, 3}, screen));
    EXPECT_EQ(screen, glm::vec2(10, 20));
    EXPECT_FALSE(Canvas::WorldToScreenPoint({1, 2, -3}, screen));
    Canvas::SetWorldToScreen(nullptr);
}

TEST_F(PlacementTest, BadCanvasSettingsAreRefusedWithAReason) {
    canvas_->SetReferenceResolution({0, 1280});
    EXPECT_EQ(canvas_->ReferenceResolution(), glm::vec2(720, 1280));
    EXPECT_THAT(
        log_.Texts(LogLevel::Error),
        ::testing::ElementsAre("Canvas Canvas: reference resolution must be positive, got 0 x 1280; kept 720 x 1280"));
    canvas_->SetMatchWidthOrHeight(3.0f);
    EXPECT_EQ(canvas_->MatchWidthOrHeight(), 1.0f);

    // A minimised window (no pixels) keeps the layout finite.
    SetScreen(0, 0);
    EXPECT_TRUE(std::isfinite(canvas_->ScaleFactor()));
    EXPECT_GT(canvas_->ScaleFactor(), 0.0f);
}

}  // namespace
}  // namespace herd
