// The collection icon drawn from the skin's trail: the ribbon in the trail's colour and
// as thick as the trail is wide, dots only for a trail with particles, a redraw when the
// sprite changes, and an icon no skin carries.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/core/resources.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "skins/skin_icon.h"
#include "skins/trail_manager.h"
#include "support/world_fixture.h"

namespace herd {
namespace {

// Builds a manager with two trails, a red one without particles and a wider blue one with a
// particle child, next to an icon object that starts on the first trail's sprite. The fixture
// creates the scene and runs two frames, after which the tests collect the images below the icon
// by sprite name and check their number, colour and thickness. The tests steer the icon through
// the sprite of its own Image, followed by two more frames for the redraw.
constexpr char kScene[] = R"({"root": {"id": "scene", "children": [
  {"id": "manager", "components": [{"type": "TrailManager", "fields": {"_trailParent": {"ref": "parent"},
    "_trailPrefs": [{"Id": 0, "Trail": {"ref": "plain"}, "CollectionIcon": "IconPlain"},
                    {"Id": 1, "Trail": {"ref": "sparks"}, "CollectionIcon": "IconSparks"}]}}],
   "children": [{"id": "parent", "children": [
     {"id": "plain", "components": [{"type": "TrailRenderer", "fields": {"width": 0.35, "color": [1, 0, 0, 0.5]}}]},
     {"id": "sparks", "active": false, "components": [{"type": "TrailRenderer", "fields": {"width": 0.7, "color": [0, 0, 1, 0.5]}}],
      "children": [{"id": "dots", "components": [{"type": "ParticleEffect", "fields": {"effect": ""}}]}]}]}]},
  {"id": "icon", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [200, 200]}},
    {"type": "Image", "fields": {"sprite": "IconPlain", "color": [1, 1, 1, 0]}}, {"type": "SkinIcon"}]}]}})";

class SkinIconTest : public testing::WorldTest {
protected:
    SkinIconTest() : resources_(ComponentRegistry::Global()) {
        auto loaded = resources_.LoadText(kScene, "icon.json", "Scenes/Icon");
        EXPECT_TRUE(loaded) << loaded.ErrorText();
        root_ = &loaded->Instantiate(world_);
        // Children are taken by position in the scene text: the manager is 0 and the icon 1.
        // Another object placed before the icon would shift this index.
        icon_ = &root_->Child(1);
        RunFrames(2);
    }
    // The parts drawn, by sprite, with their colours and boxes.
    std::vector<const Image*> Parts(const std::string& sprite) const {
        std::vector<Image*> images;
        icon_->GetComponentsInChildren(images);
        std::vector<const Image*> parts;
        for (const Image* image : images) {
            // The icon object's own Image is found by the search too. Its sprite names the wanted
            // icon and is not a drawn part, so it is left out.
            if (image->Sprite() == sprite && &image->GetGameObject() != icon_) parts.push_back(image);
        }
        return parts;
    }
    // The height between the anchors is a fraction of the parent's height, so 0.14 means 14
    // percent of it.
    float Thickness(const Image& part) const {
        const RectTransform& rect = *part.GetGameObject().GetComponent<RectTransform>();
        return rect.AnchorMax().y - rect.AnchorMin().y;
    }

    Resources resources_;
    GameObject* root_ = nullptr;
    GameObject* icon_ = nullptr;
};

TEST_F(SkinIconTest, TheRibbonTakesTheTrailsColourAndWidth) {
    ASSERT_EQ(Parts("RibbonPill").size(), 4u);
    // The trail's alpha is 0.5, but the ribbon is expected to be opaque.
    EXPECT_EQ(Parts("RibbonPill")[0]->Color(), glm::vec4(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(Thickness(*Parts("RibbonPill")[0]), 0.14f);
    EXPECT_TRUE(Parts("SparkDot").empty());
    EXPECT_EQ(Parts("SkyDisc").size(), 1u);

    icon_->GetComponent<Image>()->SetSprite("IconSparks");
    RunFrames(2);
    // Still four and not eight: the redraw has to replace the old parts, not add to them.
    ASSERT_EQ(Parts("RibbonPill").size(), 4u);
    EXPECT_EQ(Parts("RibbonPill")[0]->Color(), glm::vec4(0, 0, 1, 1));
    // The first ribbon is 0.4 times its trail's width, 0.35 to 0.14. Twice the width would give
    // 0.28 by that factor, but 0.26 is expected, so the thickness is not simply proportional.
    EXPECT_FLOAT_EQ(Thickness(*Parts("RibbonPill")[0]), 0.26f);
    EXPECT_EQ(Parts("SparkDot").size(), 4u);
}

TEST_F(SkinIconTest, AnIconNoSkinCarriesIsAnErrorAndAnEmptyDisc) {
    icon_->GetComponent<Image>()->SetSprite("IconGone");
    RunFrames(2);
    EXPECT_TRUE(log_.Contains("SkinIcon: no skin has the collection icon \"IconGone\""));
    EXPECT_TRUE(Parts("RibbonPill").empty());
    // The disc is drawn even when no trail is found for it.
    EXPECT_EQ(Parts("SkyDisc").size(), 1u);
}

}  // namespace
}  // namespace herd
