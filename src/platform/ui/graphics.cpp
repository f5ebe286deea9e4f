/*
 * Holds the checked setters for image fills and label sizes, and the tables that tie template
 * field names to the members of each graphic. A bad number is either clamped or refused with an
 * error that names the object and leaves the old value in place.
 */
#include "platform/ui/graphics.h"

#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace herd {

// Call SetFillOrigin after this, not before, since the origin is overwritten on every call, even
// when the method is unchanged. Radial360 gets Bottom, which RadialStartDegrees turns into a start
// at -90 degrees.
void Image::SetFillMethod(FillMethod method) {
    fillMethod_ = method;
    fillOrigin_ = method == FillMethod::Horizontal ? FillOrigin::Left : FillOrigin::Bottom;
}

void Image::SetFillAmount(float amount) {
    // NaN fails both comparisons in the clamp below and would be stored as it is; infinities need
    // no such test, as they clamp to 0 or 1.
    if (std::isnan(amount)) {
        Log::Error("Image " + GetGameObject().Name() + ": fill amount is not a number; kept the old one");
        return;
    }
    fillAmount_ = amount < 0.0f ? 0.0f : (amount > 1.0f ? 1.0f : amount);
}

void Text::SetFontSize(int size) {
    if (size <= 0) {
        Log::Error("Text " + GetGameObject().Name() + ": font size must be positive, got " + std::to_string(size) +
                   "; kept " + std::to_string(fontSize_));
        return;
    }
    fontSize_ = size;
}

// Template fields.

HERD_ENUM(FillMethod, {{"None", 0}, {"Horizontal", 1}, {"Vertical", 2}, {"Radial360", 3}});
HERD_ENUM(FillOrigin, {{"Bottom", 0}, {"Right", 1}, {"Top", 2}, {"Left", 3}});
// The numbers follow the enum's declaration order, row by row from the top: MiddleCenter is row 1,
// column 1, so 1 * 3 + 1 = 4.
HERD_ENUM(TextAlignment, {{"UpperLeft", 0},
                          {"UpperCenter", 1},
                          {"UpperRight", 2},
                          {"MiddleLeft", 3},
                          {"MiddleCenter", 4},
                          {"MiddleRight", 5},
                          {"LowerLeft", 6},
                          {"LowerCenter", 7},
                          {"LowerRight", 8}});

HERD_RECORD(Rect) {
    r.Field("min", &Rect::min);
    r.Field("max", &Rect::max);
}

HERD_COMPONENT(Image) {
    // color_ is private to Graphic, so each concrete graphic lists it through this inherited
    // helper.
    Image::DescribeGraphic(r);
    r.Field("sprite", &Image::sprite_);
    r.Field("fillMethod", &Image::fillMethod_);
    r.Field("fillOrigin", &Image::fillOrigin_);
    r.Field("fillClockwise", &Image::fillClockwise_);
    r.Field("fillAmount", &Image::fillAmount_);
    r.Field("preserveAspect", &Image::preserveAspect_);
}

HERD_COMPONENT(RawImage) {
    RawImage::DescribeGraphic(r);
    r.Field("texture", &RawImage::texture_);
    r.Field("uvRect", &RawImage::uvRect_);
}

HERD_COMPONENT(Text) {
    Text::DescribeGraphic(r);
    r.Field("text", &Text::text_);
    r.Field("fontSize", &Text::fontSize_);
    r.Field("alignment", &Text::alignment_);
    r.Field("bold", &Text::bold_);
}

HERD_COMPONENT(Outline) {
    r.Field("effectColor", &Outline::color_);
    r.Field("effectDistance", &Outline::distance_);
}

}  // namespace herd
