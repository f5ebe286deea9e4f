#pragma once
// Stops the game while the device has no network: the not-connected overlay goes up and
// the time scale goes to 0, which holds every wait on game time; when the network is
// back the overlay goes and the time scale saved at the stop comes back exactly. Checked
// every frame; a state that flaps every frame never stacks overlays or saved scales.
// Keep-first singleton that survives scene loads (made so in its start step).
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"

namespace herd {

class NetworkConnectionManager : public Component {
public:
    static inline Ref<NetworkConnectionManager> Singleton;

    Ref<GameObject> canvasNotConnected;

    void CheckNetworkState();
    void Pause();
    void Play();
    bool IsPaused() const { return isPaused; }
    float SavedTimeScale() const { return timeScale; }

    void Awake() override;
    void Start() override;
    void Update();

private:
    HERD_FIELD_ACCESS(NetworkConnectionManager);
    void ShowOverlay(bool shown);

    float timeScale = 1.0f;
    bool isPaused = false;
};

}  // namespace herd
