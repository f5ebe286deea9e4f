// The foundation's components as templates name them.
#include "foundation/haptic_active_manager.h"
#include "foundation/remote_config_data_store.h"
#include "foundation/total_coin_observer.h"
#include "foundation/total_coin_text.h"
#include "platform/core/component_registry.h"

namespace herd {

HERD_COMPONENT(RemoteConfigDataStore) {}
HERD_COMPONENT(TotalCoinObserver) {}
// Only this one of the four components registers a field for templates to set; the others have
// empty bodies and so offer none here.
HERD_COMPONENT(TotalCoinText) { r.Field("_amountText", &TotalCoinText::_amountText); }
HERD_COMPONENT(HapticActiveManager) {}

}  // namespace herd
