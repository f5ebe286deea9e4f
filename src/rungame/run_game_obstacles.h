#pragma once
// An obstacle on the track. The first touch of the runner slows it (RunGamePlayer::
// HitObject) and plays the optional effect; an obstacle that is a trigger volume then
// vanishes, a solid one is knocked away along the runner's forward direction. Each
// obstacle counts once; anything else touching it only writes the log line "col".
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"

namespace herd {

class ParticleEffect;
class Rigidbody;
class RunGamePlayer;

class RunGameObstacles : public Component {
public:
    RunGameObstacles() = default;

    // The obstacle has been hit already.
    bool bCol = false;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(Collider& other) override;
    void Disappear() {}

private:
    HERD_FIELD_ACCESS(RunGameObstacles);

    // Counts the hit on the runner behind `other`: that runner, or nullptr when the
    // contact does not count.
    RunGamePlayer* Hit(Collider& other);

    Ref<ParticleEffect> _eff;
    Ref<Rigidbody> _rb;
};

}  // namespace herd
