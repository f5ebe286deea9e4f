/*
 * Builds an ad from ordinary interface objects, either a full-screen page or a banner strip, and
 * runs the page's countdown. Open creates the object, stores the kind and the times, then builds
 * the matching layout. Update counts down and finally swaps the countdown for the close button.
 * Presses are passed to callbacks the owner sets; the overlay does not remove itself, so the owner
 * calls Close. A process-wide list of woken overlays lets FindShown find those on show in a given
 * world.
 */
#include "platform/services/ad_overlay.h"

#include <cmath>
#include <string>

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"

namespace herd {

HERD_COMPONENT(AdOverlay) {}

namespace {

// Every overlay that has woken, oldest first; entries read empty once theirs is gone.
std::vector<Ref<AdOverlay>>& Opened() {
    // One list serves every world in the process, which is why FindShown compares worlds.
    static std::vector<Ref<AdOverlay>> opened;
    return opened;
}

}  // namespace

// Nothing takes the entry out when the overlay goes; FindShown drops empty ones the next time it
// runs.
void AdOverlay::Awake() { Opened().emplace_back(*this); }

void AdOverlay::FindShown(const World& world, std::vector<AdOverlay*>& out) {
    // Must come first: the loop below uses what Get returns without testing it for null.
    std::erase_if(Opened(), [](const Ref<AdOverlay>& overlay) { return !overlay; });
    for (const Ref<AdOverlay>& ref : Opened()) {
        AdOverlay* overlay = ref.Get();
        // An overlay can be marked destroyed while its reference still resolves, so that is asked
        // separately. Matches are appended to `out`, oldest first, and what it already held stays.
        if (&overlay->GetWorld() == &world && !overlay->IsDestroyed() && overlay->GetGameObject().ActiveInHierarchy()) {
            out.push_back(overlay);
        }
    }
}

namespace {

// The game's palette, as the loading screen and the stage labels use it.
constexpr glm::vec4 kSky{0.5608f, 0.8275f, 0.9569f, 1.0f};
constexpr glm::vec4 kTeal{0.1804f, 0.4314f, 0.5569f, 0.7529f};
constexpr glm::vec4 kInk{0.1804f, 0.2902f, 0.3843f, 1.0f};
constexpr glm::vec4 kShade{0.1804f, 0.2039f, 0.251f, 0.6902f};
constexpr glm::vec4 kGold{1.0f, 0.7882f, 0.2902f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kGrass{0.6627f, 0.8667f, 0.5255f, 1.0f};
constexpr glm::vec4 kFarGrass{0.5529f, 0.7961f, 0.4471f, 1.0f};
constexpr glm::vec4 kWool{0.99f, 0.98f, 0.96f, 1.0f};
constexpr glm::vec4 kWoolShadow{0.78f, 0.82f, 0.88f, 1.0f};
constexpr glm::vec4 kFace{0.25f, 0.23f, 0.27f, 1.0f};
constexpr glm::vec4 kCheek{1.0f, 0.62f, 0.66f, 1.0f};
constexpr glm::vec4 kOrange{1.0f, 0.58f, 0.2f, 1.0f};
constexpr glm::vec4 kOrangeEdge{0.72f, 0.34f, 0.1f, 1.0f};

constexpr glm::vec2 kCentre{0.5f, 0.5f};

// With both anchors at one point, the size delta is the element's own size and the position is the
// offset from that point to its pivot. Anchor {1, 1} with position {-78, -78} puts the centre 78
// units in from the parent's top right corner.
RectTransform& Element(GameObject& parent, const char* name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                       glm::vec2 pivot = kCentre) {
    GameObject& object = parent.GetWorld().CreateGameObject(name, &parent);
    RectTransform& rect = object.AddComponent<RectTransform>();
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot(pivot);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
}

// Fills the parent, less `inset` on each side.
RectTransform& Stretched(GameObject& parent, const char* name, float inset = 0.0f) {
    GameObject& object = parent.GetWorld().CreateGameObject(name, &parent);
    RectTransform& rect = object.AddComponent<RectTransform>();
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    // With the anchors on the parent's corners, the size delta is the difference from the parent's
    // size. An inset of 12 gives -24, so a 104-wide parent gets an 80-wide child.
    rect.SetSizeDelta(glm::vec2(-2.0f * inset));
    rect.SetAnchoredPosition({0.0f, 0.0f});
    return rect;
}

Image& Paint(RectTransform& rect, const char* sprite, glm::vec4 color) {
    Image& image = rect.GetGameObject().AddComponent<Image>();
    image.SetSprite(sprite);
    image.SetColor(color);
    return image;
}

// A shape centred at `position` in the parent.
Image& Shape(GameObject& parent, const char* sprite, glm::vec2 position, glm::vec2 size, glm::vec4 color) {
    return Paint(Element(parent, sprite, kCentre, position, size), sprite, color);
}

Text& Label(RectTransform& rect, const std::string& text, int fontSize, glm::vec4 color, bool bold,
            TextAlignment alignment = TextAlignment::MiddleCenter) {
    Text& label = rect.GetGameObject().AddComponent<Text>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.SetColor(color);
    label.SetBold(bold);
    label.SetAlignment(alignment);
    return label;
}

// The outline is a component added beside the graphic on the same object, so this serves images
// and texts alike.
void Outlined(Component& graphic, glm::vec4 color, glm::vec2 distance) {
    Outline& outline = graphic.GetGameObject().AddComponent<Outline>();
    outline.SetEffectColor(color);
    outline.SetEffectDistance(distance);
}

// The game's sheep, a cloud of wool with a dark face, centred in `parent`, `scale` times
// its full size (about 460 x 330 canvas units).
void DrawSheep(GameObject& parent, float scale) {
    // Offsets and sizes take the same factor, so the proportions hold: at scale 0.2 the 330 x 230
    // body becomes 66 x 46.
    auto at = [scale](float x, float y) { return glm::vec2(x, y) * scale; };
    auto size = [scale](float w, float h) { return glm::vec2(w, h) * scale; };
    Shape(parent, "ShadowCircle", at(0, -176), size(340, 40), {0.0f, 0.0f, 0.0f, 0.1f});
    for (float x : {-95.0f, -38.0f, 42.0f, 100.0f}) Shape(parent, "LegPill", at(x, -120), size(36, 110), kFace);
    // x and y place the puff's centre and z is its width. z is its height too, except at exactly
    // 330, which marks the body and makes it 230 high; another puff given that width would be
    // flattened as well.
    const glm::vec3 puffs[] = {{0, 0, 330},   {-140, 20, 150},  {140, 20, 150}, {-80, 95, 150}, {0, 118, 150},
                               {80, 95, 150}, {-125, -58, 140}, {0, -82, 150},  {120, -58, 140}};
    // The shadows of all puffs go down before any wool. Each is 14 larger, so a 7-unit rim shows
    // around the outside of the cloud; in a single pass, later shadows would cut across wool
    // already drawn.
    for (const glm::vec3& p : puffs) {
        const float height = p.z == 330.0f ? 230.0f : p.z;
        Shape(parent, "WoolCircle", at(p.x, p.y), size(p.z + 14, height + 14), kWoolShadow);
    }
    for (const glm::vec3& p : puffs)
        Shape(parent, "WoolCircle", at(p.x, p.y), size(p.z, p.z == 330.0f ? 230.0f : p.z), kWool);
    Shape(parent, "EarCircle", at(112, 78), size(74, 38), kFace);
    Shape(parent, "EarCircle", at(232, 78), size(74, 38), kFace);
    Shape(parent, "HeadCircle", at(172, 38), size(132, 152), kFace);
    // Here shadow and wool alternate, so the rims of the two smaller puffs stay visible across the
    // larger one.
    for (const glm::vec3& p : {glm::vec3(172, 112, 86), glm::vec3(136, 104, 54), glm::vec3(208, 104, 54)}) {
        Shape(parent, "WoolCircle", at(p.x, p.y), size(p.z + 10, p.z + 10), kWoolShadow);
        Shape(parent, "WoolCircle", at(p.x, p.y), size(p.z, p.z), kWool);
    }
    for (float x : {150.0f, 194.0f}) {
        Shape(parent, "EyeCircle", at(x, 44), size(36, 36), kWhite);
        Shape(parent, "PupilCircle", at(x + 3, 41), size(19, 19), {0.08f, 0.08f, 0.1f, 1.0f});
    }
    Shape(parent, "CheekCircle", at(134, 8), size(24, 18), kCheek);
    Shape(parent, "CheekCircle", at(210, 8), size(24, 18), kCheek);
    Shape(parent, "MouthPill", at(172, -6), size(30, 10), kCheek);
}

// A coloured "Ad" badge, as every network marks its ads.
void AdBadge(GameObject& parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size, int fontSize) {
    RectTransform& badge = Element(parent, "AdBadgePill", anchor, position, size);
    Paint(badge, "AdBadgePill", kGold);
    Label(Stretched(badge.GetGameObject(), "AdBadgeText"), "Ad", fontSize, kInk, true);
}

// Returns the button without a handler; each layout adds its own.
Button& CallToAction(GameObject& parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size, const char* text,
                     int fontSize) {
    RectTransform& rect = Element(parent, "PlayButton", anchor, position, size);
    Outlined(Paint(rect, "PlayButton", kOrange), kOrangeEdge, {0.0f, -6.0f});
    Text& label = Label(Stretched(rect.GetGameObject(), "PlayText"), text, fontSize, kWhite, true);
    Outlined(label, kShade, {2.0f, -2.0f});
    return rect.GetGameObject().AddComponent<Button>();
}

}  // namespace

AdOverlay& AdOverlay::Open(World& world, Kind kind, float seconds, glm::vec4 background) {
    const char* name = kind == Kind::Banner ? "AdBanner" : kind == Kind::Rewarded ? "RewardedAd" : "InterstitialAd";
    GameObject& object = world.CreateGameObject(name);
    // Keeps the ad through a scene change, so it lasts until Close.
    world.DontDestroyOnLoad(object);
    object.AddComponent<RectTransform>();
    Canvas& canvas = object.AddComponent<Canvas>();
    canvas.SetSortOrder(kind == Kind::Banner ? kBannerSortOrder : kFullScreenSortOrder);
    AdOverlay& overlay = object.AddComponent<AdOverlay>();
    // These must be set before Build, which picks the layout by kind_ and, for a full-screen ad,
    // shows the countdown from both times.
    overlay.kind_ = kind;
    overlay.seconds_ = seconds;
    overlay.secondsLeft_ = kind == Kind::Banner ? 0.0f : seconds;
    overlay.Build(background);
    return overlay;
}

void AdOverlay::Close() {
    // With the callbacks cleared, a press or an Update that still reaches the overlay before its
    // object is gone calls nothing.
    onCountdownEnd = nullptr;
    onClose = nullptr;
    onClick = nullptr;
    GetWorld().Destroy(GetGameObject());
}

Button* AdOverlay::CloseButton() const { return closeButton_.Get(); }

// False for a banner, which has no close button, and during the countdown, while the button's
// object is inactive.
bool AdOverlay::CloseButtonShown() const {
    const Button* button = closeButton_.Get();
    return button && button->GetGameObject().ActiveInHierarchy();
}

void AdOverlay::Build(glm::vec4 background) {
    // The background colour matters to a banner alone; the full-screen page paints its own sky.
    if (kind_ == Kind::Banner) BuildBanner(background);
    else BuildFullScreen();
}

// Lays the page out from back to front and keeps references to the parts that change later: the
// subtitle, the countdown with its ring and number, and the close button.
void AdOverlay::BuildFullScreen() {
    GameObject& root = GetGameObject();
    // The backdrop takes every press, so the stage under the ad hears nothing.
    Paint(Stretched(root, "Backdrop"), "", kSky);
    Shape(root, "SunCircle", {-282.0f, 462.0f}, {116.0f, 116.0f}, {1.0f, 0.95f, 0.66f, 1.0f});
    Paint(Element(root, "FarHillCircle", {0.5f, 0.0f}, {-330.0f, 180.0f}, {900.0f, 560.0f}), "FarHillCircle",
          kFarGrass);
    Paint(Element(root, "HillCircle", {0.5f, 0.0f}, {60.0f, 40.0f}, {1500.0f, 900.0f}), "HillCircle", kGrass);

    // The sheep and hills hang from the bottom edge and the titles from the top, so on a taller
    // screen the gap between them grows and the sheep stays on its hill.
    RectTransform& sheep = Element(root, "Sheep", {0.5f, 0.0f}, {-40.0f, 640.0f}, {460.0f, 330.0f});
    DrawSheep(sheep.GetGameObject(), 1.0f);

    Text& title =
        Label(Element(root, "Title", {0.5f, 1.0f}, {0.0f, -230.0f}, {640.0f, 180.0f}), "Herd", 140, kWhite, true);
    Outlined(title, kTeal, {5.0f, -5.0f});
    const char* line = kind_ == Kind::Rewarded ? "Watch to the end for your reward" : "Rescue every animal!";
    Text& subtitle =
        Label(Element(root, "Subtitle", {0.5f, 1.0f}, {0.0f, -350.0f}, {700.0f, 70.0f}), line, 40, kWhite, false);
    Outlined(subtitle, kShade, {3.0f, -3.0f});
    subtitle_ = Ref<Text>(subtitle);

    AdBadge(root, {0.0f, 1.0f}, {76.0f, -64.0f}, {96.0f, 50.0f}, 30);

    // Has the same anchor and centre as the close button below, since the two take turns in this
    // corner.
    RectTransform& countdown = Element(root, "Countdown", {1.0f, 1.0f}, {-78.0f, -78.0f}, {104.0f, 104.0f});
    countdown_ = Ref<GameObject>(countdown.GetGameObject());
    // The whole disc is filled radially, but the dark disc set 12 units inside covers its middle,
    // leaving a 12-wide ring to run down.
    Image& ring = Paint(Stretched(countdown.GetGameObject(), "CountdownRingCircle"), "CountdownRingCircle", kGold);
    ring.SetFillMethod(FillMethod::Radial360);
    ring.SetFillOrigin(FillOrigin::Top);
    countdownRing_ = Ref<Image>(ring);
    RectTransform& disc = Stretched(countdown.GetGameObject(), "CountdownDiscCircle", 12.0f);
    Paint(disc, "CountdownDiscCircle", kInk);
    countdownText_ = Ref<Text>(Label(Stretched(disc.GetGameObject(), "CountdownText"), "", 44, kWhite, true));

    RectTransform& close = Element(root, "CloseButtonCircle", {1.0f, 1.0f}, {-78.0f, -78.0f}, {96.0f, 96.0f});
    Outlined(Paint(close, "CloseButtonCircle", kWhite), kTeal, {3.0f, -3.0f});
    Label(Stretched(close.GetGameObject(), "CloseText"), "X", 46, kInk, true);
    Button& closeButton = close.GetGameObject().AddComponent<Button>();
    // The handler holds a reference instead of `this`, so a press after the overlay is gone does
    // nothing. It looks up onClose at the moment of the press, so the owner can set the callback
    // after Open has returned.
    closeButton.OnClick.Add([self = Ref<AdOverlay>(*this)] {
        if (AdOverlay* o = self.Get(); o && o->onClose) o->onClose();
    });
    closeButton_ = Ref<Button>(closeButton);
    // Stays hidden until Update ends the countdown; with zero seconds that is the first Update.
    close.GetGameObject().SetActive(false);

    Button& play = CallToAction(root, {0.5f, 0.0f}, {0.0f, 190.0f}, {460.0f, 116.0f}, "Play now", 54);
    play.OnClick.Add([self = Ref<AdOverlay>(*this)] {
        if (AdOverlay* o = self.Get(); o && o->onClick) o->onClick();
    });
    // Needs the references stored above. Without it the number would stay blank until the first
    // Update.
    ShowCountdown();
}

void AdOverlay::BuildBanner(glm::vec4 background) {
    GameObject& root = GetGameObject();
    RectTransform& strip =
        Element(root, "BannerStrip", {0.5f, 0.0f}, {0.0f, 0.0f}, {0.0f, kBannerHeight}, {0.5f, 0.0f});
    // Element anchors to a single point; these anchors span the parent's bottom edge instead. A
    // width delta of 0 now means full width, and the bottom pivot makes the strip rise
    // kBannerHeight from that edge. Size and position are given again so that they are read
    // against the new anchors.
    strip.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    strip.SetSizeDelta({0.0f, kBannerHeight});
    strip.SetAnchoredPosition({0.0f, 0.0f});
    Paint(strip, "", background);
    // The inset leaves 8 units of the caller's background showing as a border around the card.
    RectTransform& card = Stretched(strip.GetGameObject(), "BannerPanel", 8.0f);
    Paint(card, "BannerPanel", kSky);
    GameObject& cardObject = card.GetGameObject();
    RectTransform& icon = Element(cardObject, "Sheep", {0.0f, 0.5f}, {84.0f, 6.0f}, {110.0f, 80.0f});
    // At 0.2 the sheep is about 92 x 66 units, which fits the 110 x 80 element.
    DrawSheep(icon.GetGameObject(), 0.2f);
    // The pivot is at the left middle, so 150 is where the text's box begins, clear of the icon;
    // the line below shares that edge.
    Text& name = Label(Element(cardObject, "BannerTitle", {0.0f, 0.5f}, {150.0f, 14.0f}, {360.0f, 48.0f}, {0.0f, 0.5f}),
                       "Herd: rescue them all!", 32, kWhite, true, TextAlignment::MiddleLeft);
    Outlined(name, kTeal, {2.0f, -2.0f});
    Label(Element(cardObject, "BannerLine", {0.0f, 0.5f}, {150.0f, -24.0f}, {360.0f, 34.0f}, {0.0f, 0.5f}),
          "Free casual game", 24, kInk, false, TextAlignment::MiddleLeft);
    AdBadge(cardObject, {0.0f, 1.0f}, {26.0f, -16.0f}, {42.0f, 24.0f}, 16);
    Button& play = CallToAction(cardObject, {1.0f, 0.5f}, {-86.0f, 0.0f}, {140.0f, 62.0f}, "Play", 32);
    play.OnClick.Add([self = Ref<AdOverlay>(*this)] {
        if (AdOverlay* o = self.Get(); o && o->onClick) o->onClick();
    });
}

void AdOverlay::ShowCountdown() {
    // Rounding up shows 5 with 4.2 seconds left and keeps 0 from appearing while time remains.
    if (Text* text = countdownText_.Get()) text->SetText(std::to_string(static_cast<int>(std::ceil(secondsLeft_))));
    // The ring shows the share left: 2 of 5 seconds fills 0.4 of it. Zero seconds gives an empty
    // ring instead of a division by zero.
    if (Image* ring = countdownRing_.Get()) ring->SetFillAmount(seconds_ > 0.0f ? secondsLeft_ / seconds_ : 0.0f);
}

void AdOverlay::Update() {
    // A banner starts with no time left, so without this test it would end a countdown in its
    // first Update. The flag makes the ending below run once.
    if (kind_ == Kind::Banner || countdownEnded_) return;
    secondsLeft_ -= Time::DeltaTime();
    if (secondsLeft_ > 0.0f) {
        ShowCountdown();
        return;
    }
    // A frame usually overshoots the end, so the remainder is set back from below zero.
    secondsLeft_ = 0.0f;
    countdownEnded_ = true;
    if (GameObject* countdown = countdown_.Get()) countdown->SetActive(false);
    if (Button* close = closeButton_.Get()) close->GetGameObject().SetActive(true);
    if (kind_ == Kind::Rewarded) {
        if (Text* subtitle = subtitle_.Get()) subtitle->SetText("Reward earned!");
    }
    // Called last, so the owner finds the final state: the countdown is hidden, the close button
    // is active and the flag is set.
    if (onCountdownEnd) onCountdownEnd();
}

}  // namespace herd
