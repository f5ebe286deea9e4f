/*
 * Awake's registration decides which copy reads the stored switch and installs the click hook;
 * static calls then reach Play through Singleton, where the flag is checked.
 */
#include "foundation/sound_active_manager.h"

#include "foundation/singleton.h"
#include "foundation/stored_values.h"
#include "platform/core/component_registry.h"
#include "platform/ui/button.h"

namespace herd {

HERD_COMPONENT(SoundActiveManager) {}

void SoundActiveManager::Awake() {
    if (!RegisterKeepFirst(*this, Singleton)) return;
    _isActivated = SoundActive::Value();
    Button::SetClickFeedback([] { PlayEffect(SoundEffect::Button); });
}

void SoundActiveManager::Start() {
    if (Singleton.Get() != this) return;  // a duplicate on its way out
    GetWorld().DontDestroyOnLoad(GetGameObject());
}

void SoundActiveManager::OnDestroy() {
    // Only the registered copy clears the hook; a duplicate being destroyed would otherwise
    // silence the clicks of the one that stays.
    if (Singleton.Get() == this) Button::SetClickFeedback({});
}

void SoundActiveManager::Play(SoundEffect effect) {
    if (_isActivated) SoundOutput::Current().Play(effect);
}

void SoundActiveManager::PlayEffect(SoundEffect effect) {
    if (SoundActiveManager* manager = Singleton.Get()) manager->Play(effect);
}

}  // namespace herd
