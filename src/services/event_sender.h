#pragma once
// Analytics events the game posts. Keep-first singleton that lives with its scene.
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace herd {

class EventSender : public Component {
public:
    static inline Ref<EventSender> Singleton;

    void Awake() override;

    void PostInterstitialAdShown() {}
    void PostRewardAdShown() {}
};

}  // namespace herd
