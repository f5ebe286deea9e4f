/*
 * Registers Player as a component with no fields of its own.
 */
#include "stage/player.h"

#include "platform/core/component_registry.h"

namespace herd {

HERD_COMPONENT(Player) {}

}  // namespace herd
