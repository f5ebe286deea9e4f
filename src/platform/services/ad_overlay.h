#pragma once
// What the simulated network puts on screen, drawn by the interface like the game's own
// panels: a full-screen ad (a sheep on its hill, the game's name, a countdown that turns
// into a close button) or the banner strip along the bottom edge. The overlay's canvas
// sits above every game canvas and catches the pointer over its whole area, so nothing
// under it hears a press. Each overlay is the root of an object of its own that survives
// scene loads.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace herd {

class Button;
class Image;
class Text;
class World;

class AdOverlay : public Component {
public:
    enum class Kind { Interstitial, Rewarded, Banner };

    // Above any game canvas.
    static constexpr int kFullScreenSortOrder = 32000;
    static constexpr int kBannerSortOrder = 31000;
    // Canvas units on the 720 x 1280 reference.
    static constexpr float kBannerHeight = 112.0f;

    // Builds an overlay on a new object of `world` that survives scene loads. A banner
    // has no countdown (`seconds` is ignored) and is filled with `background`.
    static AdOverlay& Open(World& world, Kind kind, float seconds, glm::vec4 background = {0, 0, 0, 1});
    // Takes the overlay off the screen (its object goes at the end of the frame).
    void Close();
    // The overlays of `world` on screen, in the order they were opened; `out` is added to.
    // A player looks for an ad's close button every frame: a walk over the survivors of
    // scene loads and their panels for them cost more than the rest of that look.
    static void FindShown(const World& world, std::vector<AdOverlay*>& out);

    // Raised from the frame: the countdown reached zero; the close button was clicked;
    // the call to action was clicked.
    std::function<void()> onCountdownEnd;
    std::function<void()> onClose;
    std::function<void()> onClick;

    Kind GetKind() const { return kind_; }
    float SecondsLeft() const { return secondsLeft_; }
    bool CloseButtonShown() const;
    // The close button (inactive until the countdown ends); null on a banner.
    Button* CloseButton() const;

    void Awake() override;
    void Update();

private:
    void Build(glm::vec4 background);
    void BuildFullScreen();
    void BuildBanner(glm::vec4 background);
    void ShowCountdown();

    Kind kind_ = Kind::Interstitial;
    float seconds_ = 0.0f;
    float secondsLeft_ = 0.0f;
    bool countdownEnded_ = false;
    Ref<Text> countdownText_;
    Ref<Image> countdownRing_;
    Ref<GameObject> countdown_;
    Ref<Button> closeButton_;
    Ref<Text> subtitle_;
};

}  // namespace herd
