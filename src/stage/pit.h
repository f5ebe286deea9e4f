#pragma once
// The hole of a pitfall: a trigger volume over the opening. While the pitfall's trapdoors
// stand open past openAngle, a herd animal over the hole falls to its bottom and is lost.
// Without a pitfall the hole is always open. Whatever is not in the herd (a caged
// animal, a hunter, a crate) it leaves alone.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"

namespace herd {

class Animal;
class Collider;
class Pitfall;

class Pit : public Component {
public:
    // Where a fallen animal comes to rest, in world height.
    float bottom = -0.55f;
    // Degrees the trapdoors must have turned for an animal to slip through.
    float openAngle = 30.0f;

    bool IsOpen() const;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void Update();

private:
    HERD_FIELD_ACCESS(Pit);

    void Swallow(Animal& animal);

    Ref<Pitfall> _pitfall;
    // The animals over the hole now.
    std::vector<Ref<Animal>> _over;
};

}  // namespace herd
