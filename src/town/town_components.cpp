// The town's components as templates name them.
#include "platform/core/component_registry.h"
#include "town/town_shop_calculator.h"

namespace herd {

HERD_COMPONENT(TownShopCalculator) {
    r.Field("CoinRate", &TownShopCalculator::CoinRate);
    r.Field("ForDebug", &TownShopCalculator::ForDebug);
}

}  // namespace herd
