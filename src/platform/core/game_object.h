/*
 * Forms one node of an ownership tree: an object owns its children and components through
 * unique_ptr, while parent, scene and world are plain pointers back. The component lookups are
 * templates that walk these lists with ComponentCast and pass over components marked destroyed.
 * Searches through children also leave out inactive objects unless told otherwise. The pointers
 * they return own nothing and go stale when the component is freed.
 */
#pragma once
// A scene object: name, tag, active flag, place in the hierarchy, transform, components.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"

namespace herd {

class Scene;
class World;

class GameObject {
public:
    using HandleBase = GameObject;

    // Places the object nowhere yet: parent_ and scene_ stay null. SetParent on an object without
    // a parent goes through scene_, so a scene has to be set first.
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const Identity& HandleIdentity() const { return identity_; }
    World& GetWorld() const { return *world_; }
    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsBeingDestroyed() const { return destroying_; }

    GameObject* Parent() const { return parent_; }
    size_t ChildCount() const { return children_.size(); }
    GameObject& Child(size_t index) const { return *children_[index]; }
    GameObject* FindChild(std::string_view name) const;  // direct children only
    // Null makes the object a root of its current scene. Nothing happens if the parent is
    // unchanged, or is this object or one of its descendants.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    Scene* GetScene() const { return scene_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    // Adds a component made elsewhere (the template loader); its creation step runs
    // unless the caller defers creation steps for a whole tree (see World::Instantiate).
    Component& AddComponent(std::unique_ptr<Component> component, const ComponentType& type,
                            bool runCreationStep = true);
    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    // This object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const;
    // Includes components marked destroyed that are still in the list, so a loop over ComponentAt
    // has to test IsDestroyed itself.
    size_t ComponentCount() const { return components_.size(); }
    Component& ComponentAt(size_t index) const { return *components_[index]; }

private:
    friend class World;
    friend class Scene;

    void UpdateActiveInHierarchy(bool parentActive);
    void DetachFromParent(std::unique_ptr<GameObject>& out);

    // Declared first, so destroyed last: handles to this object still resolve while its children
    // and components are torn down.
    Identity identity_;
    World* world_;
    Scene* scene_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    // activeSelf_ combined with the parent's value of this flag. It starts true, so a component
    // added to a new object gets its Awake at once by default.
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_{this};
};

inline bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_ && gameObject_->ActiveInHierarchy();
}

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    // Taken before the move empties the pointer; the component itself stays where it is on the
    // heap.
    T& ref = *component;
    AddComponent(std::move(component), ComponentTypeOf<T>());
    return ref;
}

// The cast comes before the destroyed flag: most components an object holds are not a
// T, and those are passed over on their type alone.
template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        auto* t = ComponentCast<T>(*c);
        if (t && !c->IsDestroyed()) return t;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
        auto* t = ComponentCast<T>(*c);
        if (t && !c->IsDestroyed()) out.push_back(t);
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // An inactive object has no active descendants, so the whole branch can be left out.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    // A match deep under the first child wins over one directly on the second.
    for (const auto& child : children_) {
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    // Appends without clearing out, which lets the recursion gather into one list.
    GetComponents<T>(out);
    for (const auto& child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    // Inactive ancestors count too, unlike in the downward searches by default.
    for (const GameObject* o = this; o; o = o->parent_) {
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

}  // namespace herd
