/*
 * Ties a door to one particular key. Picking the key up raises its OnGotten event, which plays the
 * door's particle hint; Open then accepts only that key, frees the way, hangs the key on the door
 * and lets the body slide over the following second.
 */
#include "stage/locked_door.h"

#include <algorithm>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/colliders.h"
#include "platform/render/particle_effect.h"
#include "stage/locked_door_key.h"

namespace herd {

HERD_COMPONENT(LockedDoor) {
    r.Field("_key", &LockedDoor::_key).Required();
    r.Field("_col", &LockedDoor::_col).Required();
    r.Field("_particle", &LockedDoor::_particle);
    r.Field("_doorBody", &LockedDoor::_doorBody);
    r.Field("IsOpen", &LockedDoor::IsOpen);
    r.Field("_bottom", &LockedDoor::_bottom);
    r.Field("keySpawnPos", &LockedDoor::keySpawnPos);
}

void LockedDoor::Start() {
    const std::string where = "LockedDoor on \"" + GetGameObject().Name() + "\"";
    if (!_doorBody) Log::Warning(where + " has no _doorBody; it opens without sinking");
    if (!_particle) Log::Warning(where + " has no _particle; it shows no sign that it can be opened");
    if (LockedDoorKey* key = _key.Get()) {
        // The listener holds a Ref instead of this, so a key picked up after the door is gone
        // finds null and does nothing.
        Ref<LockedDoor> self(this);
        key->OnGotten += [self] {
            if (LockedDoor* door = self.Get()) door->ShowCanOpen();
        };
    }
}

void LockedDoor::ShowCanOpen() {
    if (ParticleEffect* particle = _particle.Get()) particle->Play();
}

// Compares identity, not kind: another LockedDoorKey is refused, and a door with an empty _key
// accepts none.
bool LockedDoor::CheckKey(const LockedDoorKey& key) const { return _key.Get() == &key; }

bool LockedDoor::Open(LockedDoorKey& key) {
    if (!CheckKey(key)) return false;
    IsOpen = true;
    // Switched off before the body starts to move, so the way is free at once and not only after
    // the slide.
    if (Collider* col = _col.Get()) col->SetEnabled(false);
    Transform& keyTransform = key.GetTransform();
    keyTransform.SetParent(&GetTransform(), true);
    keyTransform.SetLocalScale(glm::vec3(1.0f));
    // Scale and position are local, so they must follow the reparenting to be relative to the
    // door.
    keyTransform.SetLocalPosition(keySpawnPos);
    key.Use();
    if (ParticleEffect* particle = _particle.Get()) {
        particle->Stop();
        particle->Clear();
    }
    StartCoroutine(OpenDoor(1.0f));
    return true;
}

Routine LockedDoor::OpenDoor(float duration) {
    GameObject* body = _doorBody.Get();
    if (!body) co_return;
    const double start = GetWorld().Time().time;
    const glm::vec3 s = body->GetTransform().LocalPosition();
    while (true) {
        co_await EndOfFrame{};
        // Looked up again after each wait, as the body may have been destroyed during the frame.
        if (!(body = _doorBody.Get())) co_return;
        const float elapsed = static_cast<float>(GetWorld().Time().time - start);
        const float k = duration > 0.0f ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
        // _bottom is a signed offset from the starting height: with -2, a quarter second into a 1
        // s slide gives -0.5. Since k is clamped to 1, the last frame lands exactly on s.y +
        // _bottom.
        body->GetTransform().SetLocalPosition(glm::vec3(s.x, s.y + _bottom * k, s.z));
        if (elapsed >= duration) co_return;
    }
}

}  // namespace herd
