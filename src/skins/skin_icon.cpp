/*
 * Builds the icon out of small images placed by fractions of the icon's box. Update compares the
 * sprite name on the neighbouring Image with the last one drawn and calls Draw only on a
 * difference. Draw discards the old parts and builds new ones, reading colour and width from the
 * ribbon and particle components of the skin's trail object.
 */
#include "skins/skin_icon.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/art.h"
#include "platform/render/art_catalogue.h"
#include "platform/render/particle_effect.h"
#include "platform/render/trail_renderer.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "skins/trail_manager.h"

namespace herd {

// No fields come from the scene: the input is the Image on the same object and the trail manager's
// list.
HERD_COMPONENT(SkinIcon) {}

namespace {

constexpr glm::vec4 kRing{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kSky{0.5608f, 0.8275f, 0.9569f, 1.0f};
// The width of the starting trail, drawn as a ribbon of a seventh of the icon.
constexpr float kUsualWidth = 0.35f;
constexpr float kUsualThickness = 0.14f;

// A part of the icon by its centre and size as fractions of the icon's box, so that the
// icon scales with whatever box the scene gives it.
void Part(GameObject& parent, const char* sprite, glm::vec2 centre, glm::vec2 size, glm::vec4 color) {
    GameObject& object = parent.GetWorld().CreateGameObject(sprite, &parent);
    RectTransform& rect = object.AddComponent<RectTransform>();
    // Anchors at both edges with a zero size delta make the part span exactly that share of the
    // box: centre 0.5 and size 0.86 give 0.07 to 0.93.
    rect.SetAnchors(centre - 0.5f * size, centre + 0.5f * size);
    rect.SetSizeDelta({0.0f, 0.0f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    Image& image = object.AddComponent<Image>();
    image.SetSprite(sprite);
    image.SetColor(color);
    // The parts lie over the icon's own box and would otherwise catch clicks meant for what
    // carries it.
    rect.SetRaycastTarget(false);
}

const PlayerSkinSet* SkinOfIcon(const std::string& icon) {
    TrailManager* trails = TrailManager::Singleton.Get();
    if (!trails) return nullptr;
    for (const PlayerSkinSet& skin : trails->TrailSets()) {
        if (skin.CollectionIcon == icon) return &skin;
    }
    return nullptr;
}

}  // namespace

void SkinIcon::Update() {
    const Image* image = GetGameObject().GetComponent<Image>();
    const std::string icon = image ? image->Sprite() : std::string();
    // _drawnIcon starts empty, so without _hasDrawn an image with no sprite would not get its
    // empty disc on the first update.
    if (_hasDrawn && icon == _drawnIcon) return;
    _hasDrawn = true;
    // Recorded before the lookup, so an unknown name is reported once and not on every frame.
    _drawnIcon = icon;
    const PlayerSkinSet* skin = SkinOfIcon(icon);
    if (!skin && !icon.empty()) Log::Error("SkinIcon: no skin has the collection icon \"" + icon + "\"");
    Draw(skin);
}

void SkinIcon::Draw(const PlayerSkinSet* skin) {
    if (GameObject* old = _drawn.Get()) GetWorld().Destroy(*old);
    GameObject& parts = GetWorld().CreateGameObject("SkinIconParts", &GetGameObject());
    RectTransform& box = parts.AddComponent<RectTransform>();
    box.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    box.SetSizeDelta({0.0f, 0.0f});
    box.SetAnchoredPosition({0.0f, 0.0f});
    _drawn = Ref<GameObject>(parts);
    // Creation order is drawing order: the sky disc covers the middle of the white one and leaves
    // a rim of 0.07, and the ribbon and dots come on top.
    Part(parts, "RingDisc", {0.5f, 0.5f}, {1.0f, 1.0f}, kRing);
    Part(parts, "SkyDisc", {0.5f, 0.5f}, {0.86f, 0.86f}, kSky);
    GameObject* trail = skin ? skin->Trail.Get() : nullptr;
    if (!trail) return;
    if (const TrailRenderer* ribbon = trail->GetComponentInChildren<TrailRenderer>(true)) {
        // The usual width 0.35 gives 0.14. A width of 0.1 gives 0.04 and is raised to 0.06, and
        // 0.7 gives 0.28 and is cut to 0.26, so a ribbon stays visible and inside the disc.
        const float thickness = std::clamp(ribbon->width / kUsualWidth * kUsualThickness, 0.06f, 0.26f);
        // Alpha is forced to 1 so that a translucent trail still gives a solid ribbon.
        const glm::vec4 color{glm::vec3(ribbon->color), 1.0f};
        // A rising staircase of pills: the interface draws no rotations.
        for (int i = 0; i < 4; ++i) {
            // Centres run from (0.24, 0.33) to about (0.76, 0.67). The pills are 0.26 wide but
            // only 0.173 apart, so they overlap into one band.
            const glm::vec2 centre{0.24f + 0.173f * static_cast<float>(i), 0.33f + 0.113f * static_cast<float>(i)};
            Part(parts, "RibbonPill", centre, {0.26f, thickness}, color);
        }
    }
    if (const ParticleEffect* effect = trail->GetComponentInChildren<ParticleEffect>(true)) {
        const ArtCatalogue& art = Art::Catalogue();
        // An effect the catalogue does not know gets white dots instead of being looked up.
        const glm::vec4 dots = art.HasEffect(effect->effect) ? art.Effect(effect->effect).colorStart : kRing;
        const glm::vec2 at[] = {{0.3f, 0.66f}, {0.52f, 0.76f}, {0.72f, 0.3f}, {0.42f, 0.22f}};
        for (glm::vec2 centre : at) Part(parts, "SparkDot", centre, {0.1f, 0.1f}, {glm::vec3(dots), 1.0f});
    }
}

}  // namespace herd
