#pragma once
// A cage holding one animal for the herd to rescue. Opened by the herd's leader, it plays
// its opening, taps, hands its animal over on a later frame and hides its visible parts
// 0.4 s after the touch. The caged animal must not sit below the cage: it stays visible.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace herd {

class Animal;
class Animator;
class Collider;
class MeshRenderer;

class Cage : public Component {
public:
    static constexpr const char* OPEN_ANIMATION = "OpenCage";

    Cage() = default;

    // Contact forwarding; nothing listens to it, the herd finds the cage by the collider.
    Event<Collider&> OnTriggerEnt{kWithEmptyHandler};
    // Raised with the caged animal once the cage has opened; starts with no handler.
    Event<Animal&> OnOpen;

    bool IsAlreadyOpen() const { return _isAlreadyOpen; }
    Animal* CapturedAnimal() const;

    // Opens once; later calls do nothing.
    void Open();
    void _OnOpen();
    Routine _FadeOut(float delay);

    // Every T on the descendants of `obj`, depth first, each parent before its children;
    // `obj` itself is not examined.
    template <class T>
    static std::vector<T*> GetAll(const GameObject& obj);
    template <class T>
    static void GetChildren(const GameObject& obj, std::vector<T*>& list);

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(Collider& other) override;

private:
    HERD_FIELD_ACCESS(Cage);

    Ref<Animal> _capturedAnimal;
    std::vector<Ref<Animator>> _openAnims;
    Ref<Collider> _triggerCollider;
    bool _isAlreadyOpen = false;
    std::vector<Ref<MeshRenderer>> _renderers;
};

template <class T>
std::vector<T*> Cage::GetAll(const GameObject& obj) {
    std::vector<T*> list;
    GetChildren<T>(obj, list);
    return list;
}

template <class T>
void Cage::GetChildren(const GameObject& obj, std::vector<T*>& list) {
    for (size_t i = 0; i < obj.ChildCount(); ++i) {
        const GameObject& child = obj.Child(i);
        if (T* found = child.GetComponent<T>()) list.push_back(found);
        GetChildren<T>(child, list);
    }
}

}  // namespace herd
