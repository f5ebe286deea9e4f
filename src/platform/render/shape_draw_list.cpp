/*
 * Records interface drawing as a flat list of commands for later rasterising. Each method fills
 * only the fields its kind uses and leaves the rest at their defaults. The characters of all texts
 * share one string that commands point into by offset, so Clear empties both together.
 */
#include "platform/render/shape_draw_list.h"

#include <algorithm>

namespace herd {

void ShapeDrawList::Clear() {
    commands_.clear();
    text_.clear();
}

void ShapeDrawList::FillRect(const Rect& rect, const glm::vec4& color, float cornerRadius) {
    ShapeCommand c;
    c.kind = ShapeCommandKind::Rect;
    c.rect = rect;
    c.color = color;
    c.radius = cornerRadius;
    commands_.push_back(c);
}

void ShapeDrawList::StrokeRect(const Rect& rect, const glm::vec4& color, float thickness, float cornerRadius) {
    ShapeCommand c;
    c.kind = ShapeCommandKind::RectOutline;
    c.rect = rect;
    c.color = color;
    c.radius = cornerRadius;
    c.thickness = thickness;
    commands_.push_back(c);
}

void ShapeDrawList::FillImage(const Rect& rect, const glm::vec4& color, const Fill& fill, float cornerRadius) {
    ShapeCommand c;
    c.kind = ShapeCommandKind::Image;
    c.rect = rect;
    c.color = color;
    c.radius = cornerRadius;
    c.fill = fill;
    // The whole fill is copied first, then its amount is held to 0..1, so 1.5 is stored as 1.
    c.fill.amount = std::clamp(fill.amount, 0.0f, 1.0f);
    commands_.push_back(c);
}

void ShapeDrawList::FillCircle(const glm::vec2& centre, float radius, const glm::vec4& color, float fillAmount,
                               FillOrigin origin, bool clockwise) {
    ShapeCommand c;
    c.kind = ShapeCommandKind::Circle;
    // Both corners hold the centre, so this rect has no extent; the size of the circle is in
    // radius alone.
    c.rect = {centre, centre};
    c.radius = radius;
    c.color = color;
    c.fill = {FillMethod::Radial360, std::clamp(fillAmount, 0.0f, 1.0f), origin, clockwise};
    commands_.push_back(c);
}

void ShapeDrawList::Line(const glm::vec2& a, const glm::vec2& b, const glm::vec4& color, float thickness) {
    ShapeCommand c;
    c.kind = ShapeCommandKind::Line;
    // The ends keep the order given, so rect need not be a proper box here.
    c.rect = {a, b};
    c.color = color;
    c.thickness = thickness;
    commands_.push_back(c);
}

void ShapeDrawList::Text(const glm::vec2& anchor, std::string_view text, float size, const glm::vec4& color,
                         const glm::vec2& pivot, const glm::vec4& outlineColor, float outlineWidth) {
    ShapeCommand c;
    c.kind = ShapeCommandKind::Text;
    c.rect = {anchor, anchor};
    c.color = color;
    c.pivot = pivot;
    c.size = size;
    c.outlineColor = outlineColor;
    c.outlineWidth = outlineWidth;
    // Taken before the append: with 5 bytes stored, "Go" gets offset 5 and length 2. Lengths count
    // bytes, not characters. An offset stays right when the string reallocates, where a view would
    // dangle.
    c.textOffset = static_cast<uint32_t>(text_.size());
    c.textLength = static_cast<uint32_t>(text.size());
    text_.append(text);
    commands_.push_back(c);
}

void ShapeDrawList::PushClip(const Rect& rect) {
    ShapeCommand c;
    c.kind = ShapeCommandKind::PushClip;
    // The clip is a command like the others, so it acts by its place in the list, on what is
    // recorded after it.
    c.rect = rect;
    commands_.push_back(c);
}

void ShapeDrawList::PopClip() {
    ShapeCommand c;
    c.kind = ShapeCommandKind::PopClip;
    commands_.push_back(c);
}

}  // namespace herd
