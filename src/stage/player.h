#pragma once
#include "platform/core/component.h"

namespace herd {

// Sits beside the herd controller in stage templates; it has no behaviour.
class Player : public Component {};

}  // namespace herd
