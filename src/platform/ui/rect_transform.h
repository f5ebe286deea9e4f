#pragma once
// Placement of an interface element inside its parent element, by anchors, pivot,
// anchored position and size delta:
//   - the anchors mark a box in the parent (0..1 of its size); equal anchors are a point,
//     different ones stretch the element with the parent;
//   - size = (anchorMax - anchorMin) * parent size + sizeDelta;
//   - the pivot (0..1 of the element's own size) is the point that is placed, and the
//     point the element scales and turns about;
//   - anchoredPosition is the pivot's offset from the anchors' reference point (the
//     anchor box interpolated at the pivot).
// The object's Transform holds the same placement as a local position (the pivot relative
// to the parent's pivot, in the parent's units), so moving either the transform or the
// anchored position moves the element, and both read back consistently. Scale and
// rotation come from the Transform. The outermost element carries a Canvas, which places
// it on the screen, so an element's world position is its pivot in screen pixels.
#include <limits>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/ui/rect.h"

namespace herd {

class Canvas;

class RectTransform : public Component {
public:
    glm::vec2 AnchorMin() const { return anchorMin_; }
    glm::vec2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMin(glm::vec2 anchor) { SetAnchors(anchor, anchorMax_); }
    void SetAnchorMax(glm::vec2 anchor) { SetAnchors(anchorMin_, anchor); }
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    glm::vec2 Pivot() const { return pivot_; }
    void SetPivot(glm::vec2 pivot);
    glm::vec2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(glm::vec2 sizeDelta);
    glm::vec2 AnchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 position);
    // Whether the element can catch the pointer. It does when this is on and it shows a
    // graphic or handles pointer events itself.
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target) { raycastTarget_ = target; }

    // The element's own size, in its own units (before its scale).
    glm::vec2 Size() const;
    // The element's rectangle around its pivot, in its own units.
    Rect LocalRect() const;
    // Rotation is left out of these two: they are the element's extent before turning.
    Rect ScreenRect() const;
    Rect CanvasRect() const;  // canvas units, origin at the canvas's bottom-left

    // A screen point in this element's own units, relative to its pivot (scale and
    // rotation undone); NaN for an element scaled to nothing.
    glm::vec2 ScreenToLocalPoint(glm::vec2 screen) const;
    glm::vec2 LocalToScreenPoint(glm::vec2 local) const;
    bool ContainsScreenPoint(glm::vec2 screen) const;

    RectTransform* ParentRect() const;
    // The canvas that lays this element out (null outside any canvas).
    Canvas* RootCanvas() const;

    void Awake() override;

private:
    friend class ElementWalk;
    friend class Canvas;
    HERD_FIELD_ACCESS(RectTransform);

    // The parent's size and pivot: all a child's placement depends on.
    struct ParentLayout {
        glm::vec2 size;
        glm::vec2 pivot;
    };

    Canvas* OwnLayoutCanvas() const;
    glm::vec2 SizeUnder(const ParentLayout* parent) const;
    glm::vec2 AnchorReferenceUnder(const ParentLayout* parent) const;
    bool ParentLayoutOf(ParentLayout& out) const;
    // Brings the transform and the anchored position into agreement: a transform moved
    // since the last agreement is taken as the new placement; otherwise the anchored
    // position is re-applied under the current parent size.
    void SyncSelfUnder(const ParentLayout* parent) const;
    void SyncSelf() const;
    void SyncChain() const;  // this element and every ancestor element
    void SyncTree() const;   // this element and every descendant element

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 sizeDelta_{100.0f};
    bool raycastTarget_ = true;
    mutable glm::vec2 anchoredPosition_{0.0f};
    mutable glm::vec2 appliedLocal_{glm::vec2(std::numeric_limits<float>::quiet_NaN())};
    // An anchored position a template set; applied in the creation step (NaN: none).
    glm::vec2 templateAnchoredPosition_{glm::vec2(std::numeric_limits<float>::quiet_NaN())};
};

}  // namespace herd
