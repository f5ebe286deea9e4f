#pragma once
// Turns the interface's widget-level commands into the shapes the front-end draws.
// Images have no bitmaps: a sprite's name picks its shape (see SpriteShapeOf) and the
// image's colour fills it, cut by its fill. Texts keep their alignment inside their box
// and their outline; buttons look pressed (darker) while held and disabled (greyed and
// faded) while not interactable. Raw images are a tinted panel with faint stripes that
// follow the texture rectangle, so scrolling one shows movement. A turned image is drawn
// as a bar along its longer side (a needle); other rotations are not drawn.
#include <string_view>

#include "platform/render/shape_draw_list.h"
#include "platform/ui/interface_draw_list.h"

namespace herd {

enum class SpriteShape {
    Rect,     // no sprite, or a name without a hint below
    Rounded,  // "Button", "Panel", "Frame", "Window", "Rounded"
    Pill,     // "Bar", "Gauge", "Pill", "Slider": corners of half the shorter side
    Circle,   // "Circle", "Dot", "Coin", "Badge", "Icon", "Disc": an ellipse in the box
};

// By the words in the name, case ignored; the first match in the order Circle, Pill,
// Rounded wins.
SpriteShape SpriteShapeOf(std::string_view sprite);

// Appends the interface to `out` (which is not cleared).
void DrawInterface(const InterfaceDrawList& interface, ShapeDrawList& out);

}  // namespace herd
