#pragma once
// Behaviour attached to a scene object. The engine drives each component through its
// creation step (Awake), start step (Start), physics step (FixedUpdate), frame step
// (Update) and callbacks; see World for the frame order.
#include <climits>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/component_type.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace herd {

class Collider;
class GameObject;
class Transform;
class World;

class Component {
public:
    using HandleBase = Component;

    Component() : identity_(this) {}
    // Copies are made by World::Instantiate from the registered fields (see ComponentType).
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& GetGameObject() const { return *gameObject_; }
    Transform& GetTransform() const;
    World& GetWorld() const;
    const ComponentType& Type() const { return *type_; }
    // Kept beside the type: every search reads it of every component it passes.
    uint32_t TypeId() const { return typeId_; }
    const Identity& HandleIdentity() const { return identity_; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not being destroyed.
    // Inline in game_object.h, which every caller includes: each frame's dispatch and
    // every scene sync ask it of every component.
    bool IsActiveAndEnabled() const;
    bool Started() const { return started_; }
    bool Awoken() const { return awoken_; }
    bool IsDestroyed() const { return destroyed_; }

    // Lifecycle hooks. FixedUpdate and Update are not here on purpose: a component type
    // that declares `void Update()` or `void FixedUpdate()` gets it called, others cost nothing.
    virtual void Awake() {}
    virtual void Start() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collider& /*other*/) {}
    virtual void OnCollisionExit(Collider& /*other*/) {}

    // Runs the routine at once up to its first wait; it ends with this component.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle& handle);
    void StopAllCoroutines();
    // Stops the routine the handle holds (if any) and starts the new one in its place.
    void RestartCoroutine(RoutineHandle& handle, Routine routine);

    // Calls this component's own member function after `delay` seconds of game time, and
    // never in the frame that asked (a delay of 0 runs on the next frame); dropped if the
    // component is destroyed first.
    template <class C>
    void Invoke(void (C::*method)(), float delay);
    void CancelInvoke();

private:
    friend class GameObject;
    friend class World;
    template <class T>
    friend ComponentType& ComponentTypeOf();

    void InvokeRaw(void (*call)(Component&, const void*), const void* method, size_t size, float delay);

    Identity identity_;
    GameObject* gameObject_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool enabledNotified_ = false;  // OnEnable delivered and OnDisable not yet
    uint32_t typeId_ = 0;           // type_->id, or 0 before the component is added
};

template <class C>
void Component::Invoke(void (C::*method)(), float delay) {
    static_assert(std::is_base_of_v<Component, C>);
    InvokeRaw(
        [](Component& self, const void* stored) {
            auto m = *static_cast<void (C::*const*)()>(stored);
            (static_cast<C&>(self).*m)();
        },
        &method, sizeof(method), delay);
}

template <class T>
concept HasUpdate = requires(T& t) {
    t.Update();
};
template <class T>
concept HasFixedUpdate = requires(T& t) {
    t.FixedUpdate();
};
// A type that must stay one of its kind declares `static constexpr bool kCopyable = false;`.
template <class T>
concept RefusesCopies = requires {
    requires !T::kCopyable;
};

template <class T>
ComponentType& ComponentTypeOf() {
    static_assert(std::is_base_of_v<Component, T>);
    static ComponentType type = [] {
        ComponentType t;
        t.name = DemangledTypeName(typeid(T));
        t.id = NextComponentTypeId();
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            t.create = []() -> Component* { return new T(); };
            t.copyable = !RefusesCopies<T>;
        }
        if constexpr (HasUpdate<T>) t.update = [](Component& c) { static_cast<T&>(c).Update(); };
        if constexpr (HasFixedUpdate<T>) t.fixedUpdate = [](Component& c) { static_cast<T&>(c).FixedUpdate(); };
        return t;
    }();
    return type;
}

namespace cast_table {
inline constexpr int32_t kUnknown = INT32_MIN;
inline constexpr int32_t kNotA = INT32_MIN + 1;
// By component type id: kUnknown, kNotA, or the offset of T's part within the object,
// and how to cast to T the slow way.
struct Table {
    std::vector<int32_t> offsets;
    void* (*cast)(Component&);
};
template <class T>
void* CastSlowly(Component& c) {
    return dynamic_cast<T*>(&c);
}
// Constant-initialised at namespace scope, so that no search tests a guard at each cast.
template <class T>
inline constinit Table table{{}, &CastSlowly<T>};
template <class T>
Table& Of() {
    return table<T>;
}
// Casts the slow way and notes the answer for the component's type; kept out of line so
// that each search stays small.
void* Learn(Table& table, Component& c, uint32_t id);
}  // namespace cast_table

// The component as a T, or null: what dynamic_cast<T*> gives, learnt once per component
// type. Scene walks cast every component they meet to the type they look for, most of
// them are not one, and a dynamic cast walks the class tree comparing type names each
// time. The offset of T's part within an object is the same for every object of one
// complete type, so a table per T by type id holds the answer. Main thread only, as
// every scene is. Inlined into every search: the call cost as much as the lookup.
template <class T>
[[gnu::always_inline]] inline T* ComponentCast(Component& c) {
    if constexpr (std::is_same_v<T, Component>) {
        return &c;
    } else {
        cast_table::Table& table = cast_table::Of<T>();
        const uint32_t id = c.TypeId();
        const int32_t offset = id < table.offsets.size() ? table.offsets[id] : cast_table::kUnknown;
        if (offset == cast_table::kNotA) return nullptr;
        if (offset == cast_table::kUnknown) return static_cast<T*>(cast_table::Learn(table, c, id));
        return reinterpret_cast<T*>(reinterpret_cast<char*>(&c) + offset);
    }
}

enum class CastKnown { no, yes, unknown };
// Whether components of the type with this id are T's, as far as casts have learnt.
template <class T>
CastKnown KnownCast(uint32_t typeId) {
    const std::vector<int32_t>& offsets = cast_table::Of<T>().offsets;
    if (typeId == 0 || typeId >= offsets.size() || offsets[typeId] == cast_table::kUnknown) return CastKnown::unknown;
    return offsets[typeId] == cast_table::kNotA ? CastKnown::no : CastKnown::yes;
}

template <class T>
const T* ComponentCast(const Component& c) {
    return ComponentCast<T>(const_cast<Component&>(c));
}

}  // namespace herd
