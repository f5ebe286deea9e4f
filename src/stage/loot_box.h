#pragma once
// A self-contained chest for the debug walking scene: opens on contact, on a key held
// nearby, or on a tap, and hands out each of its loots by chance, once.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"

namespace herd {

class Animator;
class Collider;

struct Loot {
    Ref<GameObject> loot;
    float dropChance = 0.0f;  // 0..1
};

HERD_RECORD(Loot) {
    r.Field("loot", &Loot::loot);
    r.Field("dropChance", &Loot::dropChance);
}

enum class LootBoxOpeningMethod : int32_t { OpenOnCollision = 0, OpenOnKeyPress = 1, OpenOnTouch = 2 };
HERD_ENUM(LootBoxOpeningMethod, {{"OpenOnCollision", 0}, {"OpenOnKeyPress", 1}, {"OpenOnTouch", 2}});

class LootBox : public Component {
public:
    using OpeningMethod = LootBoxOpeningMethod;

    LootBox() = default;

    OpeningMethod openingMethod = OpeningMethod::OpenOnCollision;
    std::string playerTag = "Player";
    // Key name as Input::GetKey knows it.
    std::string keyCode = "space";
    bool bouncingBox = true;
    bool closeOnExit = false;
    std::vector<Loot> boxContents;
    bool isPlayerAround = false;

    // With the objects handed out (possibly none).
    Event<const std::vector<Ref<GameObject>>&> OnBoxOpen{kWithEmptyHandler};

    bool isOpen() const { return _isOpen; }

    void Start() override;
    void Update();
    void OnCollisionEnter(Collider& other) override;
    void OnCollisionExit(Collider& other) override;
    // The pointer went down on the box.
    void OnMouseDown();

    void BounceBox(bool bounce);
    void Open();
    void Close();

private:
    HERD_FIELD_ACCESS(LootBox);

    Ref<Animator> _animator;
    bool _isOpen = false;
    std::vector<Ref<GameObject>> _handedOut;
};

}  // namespace herd
