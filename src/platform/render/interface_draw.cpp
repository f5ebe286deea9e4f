/*
 * Translates each widget command into fills, lines, circles and text, appended in command order.
 * DrawInterface picks a drawer by the command's kind; the sprite's name decides the outline shape,
 * and WithLook adjusts the colour for the button state. Upright images go through FillOf and
 * DrawShape, while turned ones take a separate path as a bar. Coordinates have y growing upwards,
 * which the text anchors rely on. Nothing is kept between calls.
 */
#include "platform/render/interface_draw.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace herd {
namespace {

// Only the text is lowered, so the word must already be in lower case or it cannot match. It
// matches anywhere in the text, so "bar" is found in "Toolbar".
bool Contains(std::string_view text, std::string_view word) {
    if (word.size() > text.size()) return false;
    for (size_t i = 0; i + word.size() <= text.size(); ++i) {
        size_t k = 0;
        while (k < word.size() &&
               std::tolower(static_cast<unsigned char>(text[i + k])) == static_cast<unsigned char>(word[k])) {
            ++k;
        }
        if (k == word.size()) return true;
    }
    return false;
}

bool ContainsAny(std::string_view text, std::initializer_list<std::string_view> words) {
    for (std::string_view w : words) {
        if (Contains(text, w)) return true;
    }
    return false;
}

// Disabled moves each channel three quarters of the way to the colour's grey. Opaque red (1, 0, 0)
// has grey 0.3 and becomes (0.475, 0.225, 0.225) with alpha 0.6. Pressed leaves alpha alone.
glm::vec4 WithLook(glm::vec4 color, ButtonLook look) {
    switch (look) {
        case ButtonLook::Pressed: return {color.r * 0.78f, color.g * 0.78f, color.b * 0.78f, color.a};
        case ButtonLook::Disabled: {
            const float grey = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
            const glm::vec3 muted = glm::mix(glm::vec3(color), glm::vec3(grey), 0.75f);
            return {muted, color.a * 0.6f};
        }
        case ButtonLook::None:
        case ButtonLook::Normal: break;
    }
    return color;
}

Rect Offset(const Rect& r, glm::vec2 d) { return {r.min + d, r.max + d}; }

// The four copies an outline draws behind its graphic.
constexpr glm::vec2 kOutlineDirections[4] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// Brings a fill into the form DrawShape expects: the amount within 0 to 1, and an origin that lies
// on the fill's axis. Without a fill method the whole image shows, whatever amount was stored.
Fill FillOf(const InterfaceDrawCommand& c) {
    Fill f = c.fill;
    f.amount = std::clamp(f.amount, 0.0f, 1.0f);
    switch (f.method) {
        case FillMethod::None: f.amount = 1.0f; break;
        case FillMethod::Horizontal:
            // An origin from the other axis, such as Top, falls back to Left; the vertical case
            // falls back to Bottom in the same way.
            if (f.origin != FillOrigin::Right) f.origin = FillOrigin::Left;
            break;
        case FillMethod::Vertical:
            if (f.origin != FillOrigin::Top) f.origin = FillOrigin::Bottom;
            break;
        case FillMethod::Radial360: break;
    }
    return f;
}

void DrawShape(ShapeDrawList& out, const Rect& rect, const glm::vec4& color, const Fill& fill, SpriteShape shape) {
    const glm::vec2 size = rect.Size();
    const float shortSide = std::min(size.x, size.y);
    if (fill.amount <= 0.0f || shortSide <= 0.0f) return;
    // Only a radial fill on a box square to within half a unit becomes a true disc sector. Every
    // other circle goes on to FillImage with corners of half the shorter side.
    if (shape == SpriteShape::Circle && fill.method == FillMethod::Radial360 && std::abs(size.x - size.y) < 0.5f) {
        out.FillCircle(rect.Center(), 0.5f * shortSide, color, fill.amount, fill.origin, fill.clockwise);
        return;
    }
    float corner = 0.0f;
    switch (shape) {
        case SpriteShape::Rect: break;
        // The radius grows with the box up to a limit: a shorter side of 100 gives 22, one of 200
        // would give 44 and is held at 28.
        case SpriteShape::Rounded: corner = std::min(0.22f * shortSide, 28.0f); break;
        case SpriteShape::Pill:
        case SpriteShape::Circle: corner = 0.5f * shortSide; break;
    }
    out.FillImage(rect, color, fill, corner);
}

// Positive degrees turn counter-clockwise with y up: (10, 0) turned by 90 becomes (0, 10).
glm::vec2 Turned(glm::vec2 v, float degrees) {
    const float a = glm::radians(degrees);
    return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}

// A turned image (a needle, a hand) as a bar along its longer side, thick as its shorter
// one, with round ends for a pill; the shapes themselves do not turn.
void DrawTurnedBar(ShapeDrawList& out, const Rect& rect, glm::vec2 pivot, float degrees, const glm::vec4& color,
                   SpriteShape shape) {
    const glm::vec2 size = rect.Size();
    const float thickness = std::min(size.x, size.y);
    if (thickness <= 0.0f) return;
    // The centre swings around the pivot while the axis turns by the same angle, so a needle
    // pivoted at its end keeps that end in place.
    const glm::vec2 centre = pivot + Turned(rect.Center() - pivot, degrees);
    const glm::vec2 axis = Turned(size.x >= size.y ? glm::vec2(1, 0) : glm::vec2(0, 1), degrees);
    const bool round = shape == SpriteShape::Pill || shape == SpriteShape::Circle;
    // Round caps add half the thickness at each end, so the line is shortened by as much. A 100 by
    // 20 pill has a half length of 40, and its caps of radius 10 bring the total back to 100.
    const float half = 0.5f * std::max(size.x, size.y) - (round ? 0.5f * thickness : 0.0f);
    const glm::vec2 a = centre - axis * half;
    const glm::vec2 b = centre + axis * half;
    out.Line(a, b, color, thickness);
    if (round) {
        out.FillCircle(a, 0.5f * thickness, color);
        out.FillCircle(b, 0.5f * thickness, color);
    }
}

void DrawImage(const InterfaceDrawCommand& c, std::string_view sprite, ShapeDrawList& out) {
    // The remainder measures from the nearest full turn, so 360 or 359.995 degrees counts as
    // upright. The early return means that aspect, fill and outline have no effect on a turned
    // image.
    if (std::abs(std::remainder(c.rotation, 360.0f)) > 0.01f) {
        DrawTurnedBar(out, c.rect, c.pivot, c.rotation, WithLook(c.color, c.buttonLook), SpriteShapeOf(sprite));
        return;
    }
    Rect rect = c.rect;
    if (c.preserveAspect) {
        // Sprites are square shapes, so keeping the aspect fits a square in the box.
        const float side = std::min(rect.Size().x, rect.Size().y);
        rect = Rect::FromCenter(rect.Center(), glm::vec2(side));
    }
    const SpriteShape shape = SpriteShapeOf(sprite);
    const Fill fill = FillOf(c);
    if (c.outline && c.outlineColor.a > 0.0f) {
        // The copies come first so that the graphic covers their middles. The four directions
        // already hold every sign, so only the size of the distance matters.
        for (glm::vec2 d : kOutlineDirections)
            DrawShape(out, Offset(rect, d * glm::abs(c.outlineDistance)), c.outlineColor, fill, shape);
    }
    DrawShape(out, rect, WithLook(c.color, c.buttonLook), fill, shape);
}

void DrawRawImage(const InterfaceDrawCommand& c, ShapeDrawList& out) {
    const Rect rect = c.rect;
    const glm::vec2 size = rect.Size();
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    const glm::vec4 color = WithLook(c.color, c.buttonLook);
    out.FillRect(rect, color);
    // Six stripes per texture width, slanted, moving with the texture rectangle.
    const glm::vec2 uvSize = c.uvRect.Size();
    // The lower bound keeps a texture rectangle of zero width from dividing by zero below.
    const float repeat = std::max(std::abs(uvSize.x), 1e-3f);
    // An image 300 wide showing one texture width has stripes 50 apart; showing two widths, 25
    // apart. Below 4 they would run together, so only the panel is drawn.
    const float spacing = size.x / (6.0f * repeat);
    if (spacing < 4.0f) return;
    // Only the fraction of a stripe step matters, since the pattern repeats: a texture start of
    // 0.25 is 1.5 steps, which shifts the stripes left by half a spacing.
    const float shift = std::fmod(c.uvRect.min.x * 6.0f, 1.0f) * spacing;
    const glm::vec4 stripe{1.0f, 1.0f, 1.0f, 0.12f * color.a};
    out.PushClip(rect);
    // Each stripe leans right by the full height, so the first must start at least that far left
    // to reach the upper left corner. The extra spacing covers a negative shift, and the clip cuts
    // off what sticks out.
    for (float x = rect.min.x - size.y - spacing - shift; x < rect.max.x + spacing; x += spacing) {
        out.Line({x, rect.min.y}, {x + size.y, rect.max.y}, stripe, std::max(2.0f, spacing * 0.3f));
    }
    out.PopClip();
}

void DrawText(const InterfaceDrawCommand& c, std::string_view text, ShapeDrawList& out) {
    if (text.empty() || c.fontSize <= 0.0f) return;
    const Rect rect = c.rect;
    // Relies on the alignment values running row by row from upper left. Lower right is 8, giving
    // column 2, row 2, pivot (1, 0) and so the box's lower right corner.
    const int a = static_cast<int>(c.alignment);
    const int column = a % 3;  // left, centre, right
    const int row = a / 3;     // upper, middle, lower
    const glm::vec2 pivot{0.5f * column, 1.0f - 0.5f * row};
    const glm::vec2 anchor{glm::mix(rect.min.x, rect.max.x, pivot.x), glm::mix(rect.min.y, rect.max.y, pivot.y)};
    const glm::vec4 color = WithLook(c.color, c.buttonLook);
    glm::vec4 outlineColor{0.0f};
    float outlineWidth = 0.0f;
    if (c.outline && c.outlineColor.a > 0.0f) {
        outlineColor = c.outlineColor;
        // Text takes one width for both axes, so the larger distance wins: (1, -3) gives 3. A
        // visible outline takes precedence over the bold thickening.
        outlineWidth = std::max(std::abs(c.outlineDistance.x), std::abs(c.outlineDistance.y));
    } else if (c.bold) {
        // A thin outline in the text's own colour thickens the strokes.
        outlineColor = color;
        outlineWidth = std::max(1.0f, c.fontSize * 0.025f);
    }
    out.Text(anchor, text, c.fontSize, color, pivot, outlineColor, outlineWidth);
}

}  // namespace

SpriteShape SpriteShapeOf(std::string_view sprite) {
    if (sprite.empty()) return SpriteShape::Rect;
    // The order settles names with several hints: "IconButton" is a circle because "icon" is
    // tested before "button".
    if (ContainsAny(sprite, {"circle", "dot", "coin", "badge", "icon", "disc"})) return SpriteShape::Circle;
    if (ContainsAny(sprite, {"bar", "gauge", "pill", "slider"})) return SpriteShape::Pill;
    if (ContainsAny(sprite, {"button", "panel", "frame", "window", "rounded"})) return SpriteShape::Rounded;
    return SpriteShape::Rect;
}

void DrawInterface(const InterfaceDrawList& interface, ShapeDrawList& out) {
    for (const InterfaceDrawCommand& c : interface.Commands()) {
        switch (c.kind) {
            case DrawKind::Image: DrawImage(c, interface.NameOf(c), out); break;
            case DrawKind::RawImage: DrawRawImage(c, out); break;
            case DrawKind::Text: DrawText(c, interface.NameOf(c), out); break;
        }
    }
}

}  // namespace herd
