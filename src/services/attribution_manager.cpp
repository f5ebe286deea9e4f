/*
 * Sends the build's key to the attribution SDK through one shared connect call. Start covers the
 * launch, and the pause callback covers each resume, when paused is false. Compilation stops if
 * the build supplies no key.
 */
#include "services/attribution_manager.h"

#include "foundation/singleton.h"
#include "platform/core/component_registry.h"
#include "platform/services/analytics.h"

#ifndef HERD_ATTRIBUTION_API_KEY
#error "the build passes HERD_ATTRIBUTION_API_KEY (a CMake cache variable)"
#endif

namespace herd {

HERD_COMPONENT(AttributionManager) {}

const std::string_view AttributionManager::API_KEY = HERD_ATTRIBUTION_API_KEY;

void AttributionManager::Awake() { RegisterKeepFirst(*this, Singleton, true); }

void AttributionManager::Start() { AttributionConnect(); }

void AttributionManager::OnApplicationPause(bool paused) {
    if (!paused) AttributionConnect();
}

void AttributionManager::AttributionConnect() { InstallAttribution::Current().Connect(API_KEY); }

}  // namespace herd
