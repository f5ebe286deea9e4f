/*
 * Adds up frame time and, once it passes the drawn limit, disables the Animator on the same object
 * so that it no longer drives the pose.
 */
#include "stage/rag_doll.h"

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/render/animator.h"

namespace herd {

HERD_COMPONENT(RagDoll) {}

void RagDoll::Start() { time = Random::Range(1.0f, 4.0f); }

void RagDoll::Update() {
    counter += GetWorld().Time().deltaTime;
    if (counter <= time) return;
    if (Animator* animator = GetGameObject().GetComponent<Animator>()) animator->SetEnabled(false);
}

}  // namespace herd
