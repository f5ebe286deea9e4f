/*
 * Polls reachability every frame and turns its changes into one stop and one resume. isPaused
 * remembers which side the game is on, timeScale holds what to restore, and the overlay follows
 * both steps; a missing overlay leaves the time handling as it is.
 */
#include "services/network_connection_manager.h"

#include <cstdio>
#include <string>

#include "foundation/singleton.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/services/reachability.h"

namespace herd {

HERD_COMPONENT(NetworkConnectionManager) {
    r.Field("canvasNotConnected", &NetworkConnectionManager::canvasNotConnected);
}

void NetworkConnectionManager::Awake() { RegisterKeepFirst(*this, Singleton); }

void NetworkConnectionManager::Start() {
    ShowOverlay(false);
    GetWorld().DontDestroyOnLoad(GetGameObject());
}

void NetworkConnectionManager::Update() { CheckNetworkState(); }

void NetworkConnectionManager::CheckNetworkState() {
    const bool reachable = Reachability::Current().Reachable();
    if (reachable && isPaused) Play();
    else if (!reachable && !isPaused) Pause();
}

// Each is a step of its own only once: a second stop would save the 0 it set.
void NetworkConnectionManager::Pause() {
    if (isPaused) return;
    isPaused = true;
    ShowOverlay(true);
    // Read before the zero goes in: a scale of 1.5 is kept as 1.5 for Play(), while the other
    // order would keep 0.
    timeScale = Time::TimeScale();
    Time::SetTimeScale(0.0f);
    Log::Info("NetworkConnectionManager: no network; play stops");
}

void NetworkConnectionManager::Play() {
    if (!isPaused) return;
    isPaused = false;
    ShowOverlay(false);
    char scale[32];
    // %g rounds to six significant digits for the log only; the full float goes to SetTimeScale.
    std::snprintf(scale, sizeof scale, "%g", timeScale);
    Log::Info(std::string("scale: ") + scale);
    Time::SetTimeScale(timeScale);
}

void NetworkConnectionManager::ShowOverlay(bool shown) {
    if (GameObject* overlay = canvasNotConnected.Get()) overlay->SetActive(shown);
}

}  // namespace herd
