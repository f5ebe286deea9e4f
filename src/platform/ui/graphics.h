#pragma once
// What an interface element shows: a sprite image (optionally filled part-way), a raw
// texture with a movable texture rectangle, or a text label. The element's RectTransform
// gives the box; the front-end owns the art behind the names.
#include <string>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/ui/interface_draw_list.h"
#include "platform/ui/rect.h"

namespace herd {

class Graphic : public Component {
public:
    const glm::vec4& Color() const { return color_; }
    void SetColor(const glm::vec4& color) { color_ = color; }

protected:
    // The field every graphic's template block lists.
    template <class G>
    static void DescribeGraphic(Fields<G>& r) {
        r.Field("color", &Graphic::color_);
    }

private:
    glm::vec4 color_{1.0f};
};

class Image : public Graphic {
public:
    const std::string& Sprite() const { return sprite_; }
    void SetSprite(std::string sprite) { sprite_ = std::move(sprite); }

    FillMethod GetFillMethod() const { return fillMethod_; }
    // Also resets the origin to the method's usual one (left; bottom for the others).
    void SetFillMethod(FillMethod method);
    FillOrigin GetFillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(FillOrigin origin) { fillOrigin_ = origin; }
    bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }
    // 0..1; values outside are clamped.
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool preserve) { preserveAspect_ = preserve; }

private:
    HERD_FIELD_ACCESS(Image);
    std::string sprite_;
    FillMethod fillMethod_ = FillMethod::None;
    FillOrigin fillOrigin_ = FillOrigin::Left;
    bool fillClockwise_ = true;
    float fillAmount_ = 1.0f;
    bool preserveAspect_ = false;
};

class RawImage : public Graphic {
public:
    const std::string& Texture() const { return texture_; }
    void SetTexture(std::string texture) { texture_ = std::move(texture); }
    // In texture units: (0,0)-(1,1) shows the texture once; moving it scrolls.
    const Rect& UvRect() const { return uvRect_; }
    void SetUvRect(const Rect& uv) { uvRect_ = uv; }

private:
    HERD_FIELD_ACCESS(RawImage);
    std::string texture_;
    Rect uvRect_{{0.0f, 0.0f}, {1.0f, 1.0f}};
};

class Text : public Graphic {
public:
    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    // In canvas units, like the element's size.
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size);
    TextAlignment Alignment() const { return alignment_; }
    void SetAlignment(TextAlignment alignment) { alignment_ = alignment; }
    bool Bold() const { return bold_; }
    void SetBold(bool bold) { bold_ = bold; }

private:
    HERD_FIELD_ACCESS(Text);
    std::string text_;
    int fontSize_ = 32;
    TextAlignment alignment_ = TextAlignment::MiddleCenter;
    bool bold_ = false;
};

// An outline around the graphic on the same object, drawn as copies offset by the
// distance (canvas units) behind it.
class Outline : public Component {
public:
    const glm::vec4& EffectColor() const { return color_; }
    void SetEffectColor(const glm::vec4& color) { color_ = color; }
    glm::vec2 EffectDistance() const { return distance_; }
    void SetEffectDistance(glm::vec2 distance) { distance_ = distance; }

private:
    HERD_FIELD_ACCESS(Outline);
    glm::vec4 color_{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 distance_{1.0f, -1.0f};
};

}  // namespace herd
