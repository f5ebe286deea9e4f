/*
 * Sorts an object's components into typed slots in one loop, so that a tree walk can look at each
 * object once and then read plain pointers. The slots point at components the object holds and own
 * nothing, so a result is meant for immediate use.
 */
#pragma once
// The interface components of one object, found in a single pass over its components.
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"

namespace herd {

struct ElementParts {
    RectTransform* rect = nullptr;
    Graphic* graphic = nullptr;  // enabled only
    Outline* outline = nullptr;  // enabled only
    Button* button = nullptr;
    Canvas* canvas = nullptr;
    CanvasGroup* group = nullptr;  // enabled only
    bool handlesPointer = false;   // an enabled PointerHandler

    static ElementParts Of(const GameObject& object) {
        ElementParts parts;
        for (size_t i = 0; i < object.ComponentCount(); ++i) {
            Component& c = object.ComponentAt(i);
            if (c.IsDestroyed()) continue;
            // Only some slots depend on this: a disabled rect, canvas or button is still recorded,
            // while a disabled graphic, outline or group is passed over and a later enabled one
            // can take the slot.
            const bool on = c.IsActiveAndEnabled();
            if (auto* r = ComponentCast<RectTransform>(c)) {
                if (!parts.rect) parts.rect = r;
            } else if (auto* g = ComponentCast<Graphic>(c)) {
                if (on && !parts.graphic) parts.graphic = g;
            } else if (auto* o = ComponentCast<Outline>(c)) {
                if (on && !parts.outline) parts.outline = o;
            } else if (auto* cv = ComponentCast<Canvas>(c)) {
                if (!parts.canvas) parts.canvas = cv;
            } else if (auto* cg = ComponentCast<CanvasGroup>(c)) {
                if (on && !parts.group) parts.group = cg;
            }
            // Kept out of the chain above because a Button is also a PointerHandler: one enabled
            // button fills its slot and sets handlesPointer too.
            if (auto* b = ComponentCast<Button>(c); b && !parts.button) parts.button = b;
            if (on && ComponentCast<PointerHandler>(c)) parts.handlesPointer = true;
        }
        return parts;
    }

    // An enabled handler is enough without a graphic, so an invisible element can still take the
    // pointer; with neither, the element lets it through.
    bool CatchesPointer() const { return rect && rect->RaycastTarget() && (graphic || handlesPointer); }
};

}  // namespace herd
