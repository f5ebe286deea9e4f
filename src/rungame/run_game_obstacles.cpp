/*
 * Turns a contact with the runner into a one-time hit. Both contact callbacks go through Hit,
 * which filters the contact and informs the runner; the callback then adds its own reaction and
 * sets bCol, which makes Hit refuse later contacts.
 */
#include "rungame/run_game_obstacles.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_effect.h"
#include "rungame/run_game_player.h"

namespace herd {

HERD_COMPONENT(RunGameObstacles) { r.Field("_eff", &RunGameObstacles::_eff); }

namespace {
constexpr float kKnockSpeed = 10.0f;
}  // namespace

void RunGameObstacles::Start() {
    if (Rigidbody* body = GetGameObject().GetComponent<Rigidbody>()) _rb = Ref<Rigidbody>(*body);
    bCol = false;
}

RunGamePlayer* RunGameObstacles::Hit(Collider& other) {
    Log::Info("col");
    if (bCol) return nullptr;
    RunGamePlayer* runner = RunGamePlayer::FromContact(other);
    if (!runner) return nullptr;
    runner->HitObject();
    // The runner may ignore the hit while it is still slowed, yet the effect plays and the
    // obstacle is used up all the same.
    if (ParticleEffect* effect = _eff.Get()) effect->Play();
    return runner;
}

void RunGameObstacles::OnTriggerEnter(Collider& other) {
    if (!Hit(other)) return;
    GetTransform().SetLocalScale(glm::vec3(0.0f));
    bCol = true;
}

void RunGameObstacles::OnCollisionEnter(Collider& other) {
    RunGamePlayer* runner = Hit(other);
    if (!runner) return;
    if (Rigidbody* body = _rb.Get()) body->AddVelocityChange(runner->GetTransform().Forward() * kKnockSpeed);
    bCol = true;
}

}  // namespace herd
