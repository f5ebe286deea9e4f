#pragma once
// The root of an interface tree. A canvas lays its tree out in canvas units: a reference
// resolution (720 x 1280, portrait) scaled to the screen by blending the width and height
// ratios, half and half, so a wider or taller phone keeps the layout's proportions.
// Screen pixels are canvas units times ScaleFactor(), both with the origin at the
// bottom-left corner and y up.
//
// The canvas places its own element on the screen (position, scale, no rotation), so keep
// it at a scene root or under objects left at the origin. A canvas on an object whose
// parent is an interface element only sets the sort order of its subtree; the layout
// belongs to the outermost canvas.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"

namespace herd {

class RectTransform;
class World;

class Canvas : public Component {
public:
    void Awake() override;

    glm::vec2 ReferenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(glm::vec2 resolution);
    // 0 follows the width ratio only, 1 the height ratio only.
    float MatchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float match);
    // Canvases with a higher sort order draw on top and take the pointer first.
    int SortOrder() const { return sortOrder_; }
    void SetSortOrder(int order) { sortOrder_ = order; }

    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    glm::vec2 ScreenSize() const;
    // The canvas's extent in canvas units (the screen size over the scale factor).
    glm::vec2 Size() const { return ScreenSize() / ScaleFactor(); }
    glm::vec2 ScreenToCanvasPoint(glm::vec2 screen) const { return screen / ScaleFactor(); }
    glm::vec2 CanvasToScreenPoint(glm::vec2 canvas) const { return canvas * ScaleFactor(); }

    // True when this canvas lays out its tree (it is not inside another interface tree).
    bool IsRootCanvas() const;
    // The element this canvas sits on (null until one is added).
    RectTransform* Root() const;

    // The 3D view's projection of a world point to screen pixels, set by whoever owns
    // the camera (the front-end, or a test). False without one, or behind the camera.
    using WorldToScreenFunction = std::function<bool(const glm::vec3& world, glm::vec2& screen)>;
    static void SetWorldToScreen(WorldToScreenFunction projection);
    static bool WorldToScreenPoint(const glm::vec3& world, glm::vec2& screen);

    // The active canvases of the loaded scenes in drawing order: sort order ascending,
    // hierarchy order among equals. `out` is cleared first.
    static void CollectInDrawOrder(const World& world, std::vector<Canvas*>& out);

private:
    friend class RectTransform;
    HERD_FIELD_ACCESS(Canvas);
    glm::vec2 referenceResolution_{720.0f, 1280.0f};
    float match_ = 0.5f;
    int sortOrder_ = 0;
    glm::vec2 appliedScreen_{-1.0f};  // the screen size the tree was last laid out for
};

// Fades a subtree: its alpha multiplies the colours of every graphic below it.
class CanvasGroup : public Component {
public:
    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha) { alpha_ = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha); }

private:
    HERD_FIELD_ACCESS(CanvasGroup);
    float alpha_ = 1.0f;
};

}  // namespace herd
