#pragma once
// A coin label: shows the wallet, abbreviated for large amounts. With _countSeconds above
// 0 a change is counted up or down to the new amount over that time instead of jumping.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/graphics.h"
#include "platform/ui/tween.h"

namespace herd {

class TotalCoinText : public Component {
public:
    Ref<Text> _amountText;
    float _countSeconds = 0.0f;

    void Start() override;

private:
    void Show(float amount);
    bool shown_ = false;
    float amount_ = 0.0f;
    Tween count_;
};

}  // namespace herd
