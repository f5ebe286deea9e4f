#pragma once
// One animal of a stage: its kind, body and animation. It moves nobody; the herd,
// cages, hunters and the goal run act on it from outside, and it forwards every
// contact to whoever listens.
#include <glm/glm.hpp>

#include "foundation/animal_type.h"
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace herd {

class Animator;
class Collider;
class MeshRenderer;
class Rigidbody;
class Transform;

class Animal : public Component {
public:
    static constexpr const char* RUN_ANIMATION = "Run";
    static constexpr const char* JUMP_ANIMATION = "Jump";

    Animal() = default;

    // The rigid body the herd writes the leader's velocity into.
    Ref<Rigidbody> rigidbody;

    // Every trigger entry, and every collision begin while alive, with the other collider.
    Event<herd::Collider&> OnTriggerEnt{kWithEmptyHandler};
    Event<> OnEndJump{kWithEmptyHandler};

    ::herd::AnimalType AnimalType() const { return _type; }
    herd::Transform& Transform();
    herd::Collider* Collider() const;
    float Size() const { return _size; }
    bool IsActivated() const { return _isActivated; }
    void SetIsActivated(bool activated) { _isActivated = activated; }
    bool IsDead() const { return _isDead; }
    // Set by the hunter that lifts it: a carried animal has left the herd and is no one's to catch.
    bool IsCarried() const { return _isCarried; }
    void SetCarried() { _isCarried = true; }

    void SetActive(bool isActive) { _isActivated = isActive; }
    void Run();
    void ChangeRunSpeed(float speed);
    void Jump();
    void _OnEndJump();
    void DeathAnimal();
    void BecomeSmaller();

    // Shakes, rolls onto its side, lies still for a second, then removes this component.
    Routine Death();
    // Shrinks linearly to 0.6 of the scale it had when called, over 0.4 s.
    Routine Small();

    void Start() override;
    void OnTriggerEnter(herd::Collider& other) override;
    void OnCollisionEnter(herd::Collider& other) override;

private:
    HERD_FIELD_ACCESS(Animal);

    ::herd::AnimalType _type = ::herd::AnimalType::Cat;
    Ref<MeshRenderer> _renderer;
    Ref<Animator> _animator;
    Ref<herd::Collider> _collider;
    float _size = 1.0f;
    bool _isActivated = false;
    herd::Transform* _transform = nullptr;
    bool _isDead = false;
    bool _isCarried = false;
};

}  // namespace herd
