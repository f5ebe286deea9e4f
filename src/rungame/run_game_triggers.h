#pragma once
// The three trigger volumes on the track. Each reacts to the runner alone (the tag
// "Player") and removes its own object, so it fires once:
//   RunGameTutorial: the manager's TutorialGame (which does nothing once the tutorial is done);
//   RunGameClear: a checkpoint, pushing the pursuer back to -3.5 and the runner's speed up by 1.2;
//   RunGameGoal: the runner's bGoal, which the manager turns into the win.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"

namespace herd {

class RunGameTutorial : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
};

class RunGameClear : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
};

class RunGameGoal : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace herd
