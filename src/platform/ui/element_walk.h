#pragma once
// Walks interface trees parents first, carrying each element's layout down so that a
// child's placement costs the same at any depth. The draw list and the hit test use it;
// RectTransform's own queries start a walk at the element itself.
#include <glm/glm.hpp>

#include "platform/core/game_object.h"
#include "platform/ui/rect.h"
#include "platform/ui/rect_transform.h"

namespace herd {

class ElementWalk {
public:
    struct Frame {
        glm::vec2 size{0.0f};
        glm::vec2 pivot{0.5f};
        glm::mat4 world{1.0f};  // the element's own units to screen pixels

        Rect LocalRect() const { return {-pivot * size, (glm::vec2(1.0f) - pivot) * size}; }
        Rect ScreenRect() const;
        glm::vec2 ScreenToLocal(glm::vec2 screen) const;
        // Whether a screen point falls on the element, as LocalRect().Contains(ScreenToLocal())
        // answers it.
        bool ContainsScreenPoint(glm::vec2 screen) const;
        float RotationDegrees() const;
        glm::vec2 PixelsPerUnit() const;
    };

    // The frame of any element, bringing it and its ancestors up to date.
    static Frame Begin(const RectTransform& element);
    // The frame of a child, given its parent's frame (already up to date).
    static Frame Next(const Frame& parent, const RectTransform& child);
};

}  // namespace herd
