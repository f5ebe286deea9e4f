#pragma once
// A coin label: shows the wallet, abbreviated for large amounts.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/graphics.h"

namespace herd {

class TotalCoinText : public Component {
public:
    Ref<Text> _amountText;

    void Start() override;
};

}  // namespace herd
