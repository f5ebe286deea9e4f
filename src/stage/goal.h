#pragma once
// The trigger volume across the path at the end of a stage. The first animal that enters
// it fires OnGoal, once per stage.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"

namespace herd {

class Collider;
class TreasureChest;

class Goal : public Component {
public:
    Goal() = default;

    Event<Collider&> OnGoal{kWithEmptyHandler};
    bool isAlreadyGoaled = false;

    // `TreasureChest` is also the type's name, so the accessor carries a Get.
    TreasureChest* GetTreasureChest() const;

    void OnTriggerEnter(Collider& other) override;

private:
    HERD_FIELD_ACCESS(Goal);

    Ref<TreasureChest> _treasureChest;
};

}  // namespace herd
