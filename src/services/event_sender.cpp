#include "services/event_sender.h"

#include "foundation/singleton.h"
#include "platform/core/component_registry.h"

namespace herd {

HERD_COMPONENT(EventSender) {}

void EventSender::Awake() { RegisterKeepFirst(*this, Singleton); }

}  // namespace herd
