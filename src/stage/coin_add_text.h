#pragma once
// A floating "+coin" label. Its look and animation come with its template; it removes
// itself one second after it appears.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"

namespace herd {

class CoinAddText : public Component {
public:
    static constexpr float kLifetime = 1.0f;

    void Start() override;
    void OnAnimationEnd();
};

}  // namespace herd
