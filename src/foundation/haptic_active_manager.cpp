/*
 * Offers itself as the singleton in Awake and survives scene loads only if Singleton still holds
 * it in Start, so Awake must come first. Impact reaches the haptics service only while activated.
 */
#include "foundation/haptic_active_manager.h"

#include "foundation/singleton.h"
#include "platform/core/component_registry.h"
#include "platform/services/haptics.h"

namespace herd {

HERD_COMPONENT(HapticActiveManager) {}

void HapticActiveManager::Awake() { RegisterKeepFirst(*this, Singleton); }

void HapticActiveManager::Start() {
    if (Singleton.Get() != this) return;  // a duplicate on its way out
    GetWorld().DontDestroyOnLoad(GetGameObject());
}

void HapticActiveManager::Impact() {
    if (!_isActivated) return;
    HapticFeedback::Current().Impact(HapticImpact::Light);
}

}  // namespace herd
