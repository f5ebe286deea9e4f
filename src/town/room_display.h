#pragma once
// What the town scene and the room panel share: decorations shown over a range of room
// levels, the room level as far as an item list reaches, the buy button's attention
// animation and the new-item effect.
#include <string>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/core/handle.h"

namespace herd {

class Animator;
class GameObject;
class ParticleEffect;

// A decoration shown while the room level is within StartLevel..EndLevel.
struct VisibleSet {
    int StartLevel = 0;
    int EndLevel = -1;  // negative: no end
    Ref<GameObject> Item;

    bool VisibleAt(int level) const { return StartLevel <= level && (EndLevel < 0 || level <= EndLevel); }
    void SetVisibleFromLevel(int level) const;
};

HERD_RECORD(VisibleSet) {
    r.Field("StartLevel", &VisibleSet::StartLevel);
    r.Field("EndLevel", &VisibleSet::EndLevel);
    r.Field("Item", &VisibleSet::Item);
}

void SetVisiblesFromLevel(const std::vector<VisibleSet>& visibles, int level);

// The stored room level; one past an item list of itemCount is named in a warning by `who`
// and read as itemCount (the room shows everything it has, and the store keeps the value for
// a room that may grow).
int RoomLevelWithin(int itemCount, const std::string& who);

// The attention animation runs while there is something to buy; otherwise it jumps back to
// the start of "Normal" and stands still.
void SetBuyAnimation(Animator* animation, bool pulsing);

// Plays the effect at the object's world position.
void PlayEffectAt(ParticleEffect* effect, const GameObject& at);

}  // namespace herd
