// The interface widgets as templates name them, with the fields a template may set.
// RectTransform's "anchoredPosition" is applied in its creation step, once the parent
// chain exists, so that it follows the anchors like a placement made in code.
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"

namespace herd {

HERD_ENUM(FillMethod, {{"None", 0}, {"Horizontal", 1}, {"Vertical", 2}, {"Radial360", 3}});
// These numbers must stay equal to the enumerators' positions in fill.h, where Bottom comes first
// and Left last.
HERD_ENUM(FillOrigin, {{"Bottom", 0}, {"Right", 1}, {"Top", 2}, {"Left", 3}});
HERD_ENUM(TextAlignment, {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2},
                          {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
                          {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}});

// Lets a field of type Rect, such as RawImage's uvRect, be described by its two corners.
HERD_RECORD(Rect) {
    r.Field("min", &Rect::min);
    r.Field("max", &Rect::max);
}

// The field lists sit inside a named struct because they take pointers to private members: a
// lambda has the access rights of the function around it, so a class can open its members to all
// of them by befriending this one type.
struct InterfaceComponentFields {
    // G is the concrete graphic being registered, so one helper serves Image, RawImage and Text
    // although the member belongs to their base.
    template <class G>
    static void GraphicFields(Fields<G>& r) {
        r.Field("color", &Graphic::color_);
    }

    static bool RegisterAll() {
        ComponentRegistry& registry = ComponentRegistry::Global();
        registry.Register<Canvas>("Canvas", [](Fields<Canvas>& r) {
            r.Field("referenceResolution", &Canvas::referenceResolution_);
            // Blends the two screen ratios in ScaleFactor. With the default 720 x 1280 reference,
            // a 1440 x 1280 screen has ratios 2 and 1: a match of 0 scales by 2, 1 scales by 1,
            // and 0.5 by the square root of 2, about 1.41.
            r.Field("matchWidthOrHeight", &Canvas::match_);
            r.Field("sortOrder", &Canvas::sortOrder_);
        });
        registry.Register<CanvasGroup>("CanvasGroup", [](Fields<CanvasGroup>& r) {
            r.Field("alpha", &CanvasGroup::alpha_);
        });
        registry.Register<RectTransform>("RectTransform", [](Fields<RectTransform>& r) {
            r.Field("anchorMin", &RectTransform::anchorMin_);
            r.Field("anchorMax", &RectTransform::anchorMax_);
            r.Field("pivot", &RectTransform::pivot_);
            r.Field("sizeDelta", &RectTransform::sizeDelta_);
            r.Field("anchoredPosition", &RectTransform::templateAnchoredPosition_);
            r.Field("raycastTarget", &RectTransform::raycastTarget_);
        });
        registry.Register<Image>("Image", [](Fields<Image>& r) {
            GraphicFields(r);
            r.Field("sprite", &Image::sprite_);
            r.Field("fillMethod", &Image::fillMethod_);
            // Bound as a plain member, so picking Vertical above does not in itself move the
            // origin from its initial Left to Bottom, as SetFillMethod would.
            r.Field("fillOrigin", &Image::fillOrigin_);
            r.Field("fillClockwise", &Image::fillClockwise_);
            r.Field("fillAmount", &Image::fillAmount_);
            r.Field("preserveAspect", &Image::preserveAspect_);
        });
        registry.Register<RawImage>("RawImage", [](Fields<RawImage>& r) {
            GraphicFields(r);
            r.Field("texture", &RawImage::texture_);
            // A min of (0.5, 0) with a max of (1.5, 1) shows one full texture width, shifted by
            // half.
            r.Field("uvRect", &RawImage::uvRect_);
        });
        registry.Register<Text>("Text", [](Fields<Text>& r) {
            GraphicFields(r);
            r.Field("text", &Text::text_);
            r.Field("fontSize", &Text::fontSize_);
            r.Field("alignment", &Text::alignment_);
            r.Field("bold", &Text::bold_);
        });
        registry.Register<Outline>("Outline", [](Fields<Outline>& r) {
            r.Field("effectColor", &Outline::color_);
            r.Field("effectDistance", &Outline::distance_);
        });
        registry.Register<Button>("Button", [](Fields<Button>& r) {
            r.Field("interactable", &Button::interactable_);
        });
        return true;
    }
};

namespace {
// Initialising this constant is what runs the registration; the bool exists only to give it a
// value. The order of such initialisers across source files is not fixed, so RegisterAll must not
// count on another file's globals being ready.
[[maybe_unused]] const bool registered = InterfaceComponentFields::RegisterAll();
}  // namespace

}  // namespace herd
