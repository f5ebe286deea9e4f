/*
 * Keeps one adapter as the access point to the ad manager, resolving the manager lazily from the
 * component the scene names and caching it in _iAM.
 */
#include "ads/interface_adapter.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace herd {

HERD_COMPONENT(InterfaceAdapter) { r.Field("_adManager", &InterfaceAdapter::_adManager); }

void InterfaceAdapter::Awake() { RegisterKeepFirst(*this, Singleton, true); }

void InterfaceAdapter::Start() {
    if (Singleton.Get() != this) return;  // a duplicate on its way out
    IAdManager* manager = AdManager();
    Log::Info("ad: " +
              (manager ? manager->GetGameObject().Name() + " (" + manager->Type().name + ")" : std::string("none")));
}

IAdManager* InterfaceAdapter::AdManager() {
    if (IAdManager* live = _iAM.Get()) return live;
    Component* holder = _adManager.Get();
    if (!holder) return nullptr;
    // The search covers the holder's whole object, so _adManager may name any component beside the
    // manager.
    _iAM = Ref<IAdManager>(holder->GetGameObject().GetComponent<IAdManager>());
    return _iAM.Get();
}

}  // namespace herd
