/*
 * Walks its object by the steering input each frame and logs what the loot box found at the start
 * hands out.
 */
#include "promo/test_player.h"

#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "stage/loot_box.h"

namespace herd {

void TestPlayer::Start() {
    LootBox* box = GetWorld().FindObjectOfType<LootBox>();
    if (!box) return;
    box->OnBoxOpen.Add([](const std::vector<Ref<GameObject>>& loot) {
        for (const Ref<GameObject>& object : loot) {
            if (const GameObject* o = object.Get()) Log::Info("You got " + o->Name());
        }
    });
}

void TestPlayer::Update() {
    const Input& input = GetWorld().GetInput();
    const float step = speed * Time::DeltaTime();
    Transform& t = GetTransform();
    const glm::vec2 steer = input.Steering();
    // Both axes are negated: at speed 3 and a frame of 0.02 s, steer.y = 1 moves 0.06 units
    // backward.
    t.Translate(t.Forward() * (-steer.y * step) + t.Right() * (-steer.x * step));
}

HERD_COMPONENT(TestPlayer) { r.Field("speed", &TestPlayer::speed); }

}  // namespace herd
