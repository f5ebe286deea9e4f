/*
 * Opens a cage once and hands over the animal inside. Start collects the renderers below the cage
 * and switches off the animal's collider. Open then plays the animations and effects and schedules
 * two later steps: _OnOpen, which raises OnOpen, and _FadeOut, which hides the collected
 * renderers' objects.
 */
#include "stage/cage.h"

#include "foundation/haptic_active_manager.h"
#include "foundation/sound_active_manager.h"
#include "platform/physics/colliders.h"
#include "platform/render/animator.h"
#include "platform/render/mesh_renderer.h"
#include "stage/animal.h"

namespace herd {

HERD_COMPONENT(Cage) {
    r.Field("_capturedAnimal", &Cage::_capturedAnimal);
    r.Field("_openAnims", &Cage::_openAnims);
    r.Field("_triggerCollider", &Cage::_triggerCollider);
}

Animal* Cage::CapturedAnimal() const { return _capturedAnimal.Get(); }

void Cage::Start() {
    _renderers.clear();
    for (MeshRenderer* renderer : GetAll<MeshRenderer>(GetGameObject())) _renderers.emplace_back(renderer);
    if (Animal* animal = _capturedAnimal.Get()) {
        // Keeps the animal from making contacts of its own while it is caged.
        if (Collider* collider = animal->Collider()) collider->SetEnabled(false);
    }
}

void Cage::Open() {
    if (_isAlreadyOpen) return;
    if (Collider* trigger = _triggerCollider.Get()) trigger->SetEnabled(false);
    for (const Ref<Animator>& anim : _openAnims) {
        if (Animator* animator = anim.Get()) {
            animator->Play(OPEN_ANIMATION);
            // Applies the first pose of the opening at once instead of at the animator's next
            // update.
            animator->Advance(0.0f);
        }
    }
    _isAlreadyOpen = true;
    if (HapticActiveManager* haptics = HapticActiveManager::Singleton.Get()) haptics->Impact();
    SoundActiveManager::PlayEffect(SoundEffect::CageOpen);
    StartCoroutine(_FadeOut(0.4f));
    // Handlers are looked for at this moment, so a listener must be added before Open is called.
    if (OnOpen.HasHandlers()) Invoke(&Cage::_OnOpen, 0.0f);
}

void Cage::_OnOpen() {
    if (Animal* animal = _capturedAnimal.Get()) OnOpen.Raise(*animal);
}

Routine Cage::_FadeOut(float delay) {
    co_await WaitForSeconds{delay};
    for (const Ref<MeshRenderer>& renderer : _renderers) {
        // Each reference is resolved after the wait, as a renderer may have been destroyed by
        // then.
        if (MeshRenderer* r = renderer.Get()) r->GetGameObject().SetActive(false);
    }
}

void Cage::OnTriggerEnter(Collider& other) { OnTriggerEnt.Raise(other); }

void Cage::OnCollisionEnter(Collider& other) { OnTriggerEnt.Raise(other); }

}  // namespace herd
