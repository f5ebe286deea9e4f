/*
 * Records interface drawing as a list of commands in call order; nothing is drawn here. Each
 * method fills in the fields its kind of command uses and leaves the rest at their defaults. The
 * characters of all text commands share one buffer, which the commands refer to by offset and
 * length.
 */
#include "platform/render/ui_draw_list.h"

#include <algorithm>

namespace herd {

void UiDrawList::Clear() {
    // Both are emptied together, because text commands hold offsets into text_.
    commands_.clear();
    text_.clear();
}

void UiDrawList::FillRect(const UiRect& rect, const glm::vec4& color, float cornerRadius) {
    UiCommand c;
    c.kind = UiCommandKind::Rect;
    c.rect = rect;
    c.color = color;
    c.radius = cornerRadius;
    commands_.push_back(c);
}

void UiDrawList::StrokeRect(const UiRect& rect, const glm::vec4& color, float thickness, float cornerRadius) {
    UiCommand c;
    c.kind = UiCommandKind::RectOutline;
    c.rect = rect;
    c.color = color;
    c.radius = cornerRadius;
    c.thickness = thickness;
    commands_.push_back(c);
}

void UiDrawList::FillImage(const UiRect& rect, const glm::vec4& color, const UiFillSpec& fill, float cornerRadius) {
    UiCommand c;
    c.kind = UiCommandKind::Image;
    c.rect = rect;
    c.color = color;
    c.radius = cornerRadius;
    c.fill = fill;
    // Must follow the copy of the whole spec, which would otherwise bring the unclamped amount
    // back.
    c.fill.amount = std::clamp(fill.amount, 0.0f, 1.0f);
    commands_.push_back(c);
}

void UiDrawList::FillCircle(const glm::vec2& centre, float radius, const glm::vec4& color, float fillAmount) {
    UiCommand c;
    c.kind = UiCommandKind::Circle;
    // A circle has no rectangle of its own: both corners hold the centre and the size travels in
    // radius.
    c.rect = {centre, centre};
    c.radius = radius;
    c.color = color;
    c.fill = {UiFill::Radial, std::clamp(fillAmount, 0.0f, 1.0f), UiFillOrigin::Top, true};
    commands_.push_back(c);
}

void UiDrawList::Line(const glm::vec2& a, const glm::vec2& b, const glm::vec4& color, float thickness) {
    UiCommand c;
    c.kind = UiCommandKind::Line;
    // The two corners are the end points as given, so the first need not be the smaller.
    c.rect = {a, b};
    c.color = color;
    c.thickness = thickness;
    commands_.push_back(c);
}

void UiDrawList::Text(const glm::vec2& anchor, std::string_view text, float size, const glm::vec4& color,
                      const glm::vec2& pivot, const glm::vec4& outlineColor, float outlineWidth) {
    UiCommand c;
    c.kind = UiCommandKind::Text;
    c.rect = {anchor, anchor};
    c.color = color;
    c.pivot = pivot;
    c.size = size;
    c.outlineColor = outlineColor;
    c.outlineWidth = outlineWidth;
    // Taken before the append, so it marks where the new bytes begin: after "Play", the text "Go"
    // gets offset 4 and length 2.
    c.textOffset = static_cast<uint32_t>(text_.size());
    c.textLength = static_cast<uint32_t>(text.size());
    text_.append(text);
    commands_.push_back(c);
}

void UiDrawList::PushClip(const UiRect& rect) {
    UiCommand c;
    c.kind = UiCommandKind::PushClip;
    c.rect = rect;
    commands_.push_back(c);
}

void UiDrawList::PopClip() {
    UiCommand c;
    c.kind = UiCommandKind::PopClip;
    commands_.push_back(c);
}

}  // namespace herd
