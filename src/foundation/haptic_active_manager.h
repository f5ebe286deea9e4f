#pragma once
// The one way the game plays a short vibration; can be switched off as a whole.
// Keep-first singleton that survives scene loads (made so in its start step).
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace herd {

class HapticActiveManager : public Component {
public:
    static inline Ref<HapticActiveManager> Singleton;

    // Starts true with every instance. The stored vibration switch is not read here.
    bool IsActivated() const { return _isActivated; }
    void SetIsActivated(bool activated) { _isActivated = activated; }

    // One light impact when activated; nothing otherwise.
    void Impact();

    void Awake() override;
    void Start() override;

private:
    bool _isActivated = true;
};

}  // namespace herd
