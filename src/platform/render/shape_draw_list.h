#pragma once
// The interface's drawing for one frame, in call order over the 3D view: rounded
// rectangles, images as coloured shapes, whole or cut by their fill, lines
// and outlined texts. Positions are screen pixels, origin bottom-left, y up. Filled by
// the interface headless; the front-end rasterises it. Clearing keeps the capacity.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/fill.h"
#include "platform/ui/rect.h"

namespace herd {

enum class ShapeCommandKind { Rect, RectOutline, Image, Circle, Line, Text, PushClip, PopClip };

struct ShapeCommand {
    ShapeCommandKind kind = ShapeCommandKind::Rect;
    Rect rect;  // Line: min and max are the two ends; Circle: centre in min, radius in radius
    glm::vec4 color{1.0f};
    float radius = 0.0f;     // corner radius, or the circle's radius
    float thickness = 1.0f;  // outlines and lines
    Fill fill;
    // Text: drawn so that `pivot` (0..1 of the text's box) sits at rect.min.
    glm::vec2 pivot{0.0f};
    float size = 32.0f;
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth = 0.0f;
    uint32_t textOffset = 0;
    uint32_t textLength = 0;
};

class ShapeDrawList {
public:
    void Clear();

    void FillRect(const Rect& rect, const glm::vec4& color, float cornerRadius = 0.0f);
    void StrokeRect(const Rect& rect, const glm::vec4& color, float thickness, float cornerRadius = 0.0f);
    // A filled image shape: the part given by fill is drawn (corner radius applies to
    // horizontal and vertical fills).
    void FillImage(const Rect& rect, const glm::vec4& color, const Fill& fill, float cornerRadius = 0.0f);
    // A part of a circle is a sector that starts at `origin` and turns clockwise or not.
    void FillCircle(const glm::vec2& centre, float radius, const glm::vec4& color, float fillAmount = 1.0f,
                    FillOrigin origin = FillOrigin::Top, bool clockwise = true);
    void Line(const glm::vec2& a, const glm::vec2& b, const glm::vec4& color, float thickness = 2.0f);
    void Text(const glm::vec2& anchor, std::string_view text, float size, const glm::vec4& color,
              const glm::vec2& pivot = glm::vec2(0.0f), const glm::vec4& outlineColor = glm::vec4(0, 0, 0, 1),
              float outlineWidth = 0.0f);
    // Later commands draw only inside rect until the matching PopClip.
    void PushClip(const Rect& rect);
    void PopClip();

    std::span<const ShapeCommand> Commands() const { return commands_; }
    std::string_view TextOf(const ShapeCommand& command) const {
        return std::string_view(text_).substr(command.textOffset, command.textLength);
    }

private:
    std::vector<ShapeCommand> commands_;
    std::string text_;
};

}  // namespace herd
