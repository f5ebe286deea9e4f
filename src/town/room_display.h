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

// A decoration shown while the room level is within StartLevel..EndLevel. Each component
// that lists them derives its own type, described with DescribeVisibleSet: one record type
// read by two components' field tables in two files makes g++ 12 at -O3 discard code of
// the shared reader that it still links against.
struct VisibleSet {
    int StartLevel = 0;
    int EndLevel = -1;  // negative: no end
    Ref<GameObject> Item;

    bool VisibleAt(int level) const { return StartLevel <= level && (EndLevel < 0 || level <= EndLevel); }
    void SetVisibleFromLevel(int level) const;
};

template <class Set>
void DescribeVisibleSet(Fields<Set>& r) {
    r.Field("StartLevel", &VisibleSet::StartLevel);
    r.Field("EndLevel", &VisibleSet::EndLevel);
    r.Field("Item", &VisibleSet::Item);
}

template <class Set>
void SetVisiblesFromLevel(const std::vector<Set>& visibles, int level) {
    for (const VisibleSet& visible : visibles) visible.SetVisibleFromLevel(level);
}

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
