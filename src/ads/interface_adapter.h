#pragma once
// Hands out the ad manager. Keep-first singleton that survives scene loads (creation step).
#include "ads/ad_manager.h"
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"

namespace herd {

class InterfaceAdapter : public Component {
public:
    static inline Ref<InterfaceAdapter> Singleton;

    void Awake() override;
    void Start() override;

    // The IAdManager on the object of `_adManager`, found on first use and kept while it lives.
    IAdManager* AdManager();
    // What the scene sets in `_adManager`, for objects built in code.
    void SetAdManagerHolder(Component& holder) { _adManager = Ref<Component>(holder); }

private:
    HERD_FIELD_ACCESS(InterfaceAdapter);
    Ref<Component> _adManager;
    Ref<IAdManager> _iAM;
};

}  // namespace herd
