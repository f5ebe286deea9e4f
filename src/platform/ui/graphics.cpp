#include "platform/ui/graphics.h"

#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace herd {

void Image::SetFillMethod(FillMethod method) {
    fillMethod_ = method;
    fillOrigin_ = method == FillMethod::Horizontal ? FillOrigin::Left : FillOrigin::Bottom;
}

void Image::SetFillAmount(float amount) {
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

}  // namespace herd
