/*
 * Plays out one strike on the chest in a single call: sound, animation, one coin particle, a label
 * and a haptic tap. Missing references and singletons are skipped one by one, so the rest of the
 * strike still plays. _isOpen is the only state kept between strikes.
 */
#include "stage/treasure_chest.h"

#include "foundation/haptic_active_manager.h"
#include "foundation/sound_active_manager.h"
#include "platform/render/animator.h"
#include "platform/render/particle_effect.h"
#include "stage/coin_add_effect_manager.h"

namespace herd {

HERD_COMPONENT(TreasureChest) {
    r.Field("_animator", &TreasureChest::_animator);
    r.Field("_coinEff", &TreasureChest::_coinEff);
}

void TreasureChest::Attack() {
    SoundActiveManager::PlayEffect(SoundEffect::ChestStrike);
    if (Animator* animator = _animator.Get()) {
        // An animator left at speed 0 would not advance through the states started below.
        animator->SetSpeed(1.0f);
        animator->Play("Attack", 1, 0.0f);
        // The lid opens once; later strikes only replay the hit.
        if (!_isOpen) {
            animator->Play("Open", 0, 0.0f);
            _isOpen = true;
        }
    } else {
        // Without an animator, IsOpen() still turns true on the first strike.
        _isOpen = true;
    }
    if (ParticleEffect* coins = _coinEff.Get()) coins->Emit(1);
    if (CoinAddEffectManager* labels = CoinAddEffectManager::Singleton.Get()) labels->Generate();
    if (HapticActiveManager* haptics = HapticActiveManager::Singleton.Get()) haptics->Impact();
}

}  // namespace herd
