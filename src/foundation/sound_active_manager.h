#pragma once
// The one way the game plays a sound effect; switched off as a whole by the settings
// panel's sound switch, which mutes the game. Every button's click plays the press sound
// through it while it lives. Keep-first singleton that survives scene loads.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/services/sound.h"

namespace herd {

class SoundActiveManager : public Component {
public:
    static inline Ref<SoundActiveManager> Singleton;

    // Starts from the stored sound switch (SoundActive); the settings panel changes it.
    bool IsActivated() const { return _isActivated; }
    void SetIsActivated(bool activated) { _isActivated = activated; }

    // Starts the effect on the installed output when activated; nothing otherwise.
    void Play(SoundEffect effect);
    // Through the singleton; nothing when the scene has none.
    static void PlayEffect(SoundEffect effect);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool _isActivated = true;
};

}  // namespace herd
