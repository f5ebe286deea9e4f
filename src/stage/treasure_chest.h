#pragma once
// The chest behind the goal. Every animal of the goal run strikes it once: the lid opens
// on the first strike, each strike spills a coin, pops a coin label and taps the phone.
// The coins themselves are paid by the stage-end flow.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"

namespace herd {

class Animator;
class ParticleEffect;

class TreasureChest : public Component {
public:
    void Attack();

    bool IsOpen() const { return _isOpen; }

private:
    HERD_FIELD_ACCESS(TreasureChest);

    Ref<Animator> _animator;
    Ref<ParticleEffect> _coinEff;
    bool _isOpen = false;
};

}  // namespace herd
