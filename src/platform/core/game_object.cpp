/*
 * Keeps the scene tree and the activity of its objects in step. Moving an object hands its
 * unique_ptr from one owner list to another, carries the subtree into the new parent's scene and
 * then recomputes activity. SetActive and SetParent both end in UpdateActiveInHierarchy, which
 * runs the components' Awake, OnEnable and OnDisable and goes on down the children. Those
 * callbacks may change the same object, so flags are set before each call.
 */
#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/world.h"

namespace herd {

GameObject::GameObject(World& world, std::string name) : identity_(this), world_(&world), name_(std::move(name)) {}

// Left to the implicit order, transform_, declared last, would be destroyed before the components
// and children.
GameObject::~GameObject() {
    // Children and components go first, while this object still answers for them.
    children_.clear();
    components_.clear();
}

GameObject* GameObject::FindChild(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->name_ == name) return child.get();
    }
    return nullptr;
}

// The owner is the parent's list, or the scene's roots when parent_ is null, so this has to run
// while parent_ still names the old place. The object must be in that list.
void GameObject::DetachFromParent(std::unique_ptr<GameObject>& out) {
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& p) { return p.get() == this; });
    out = std::move(*it);
    siblings.erase(it);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    for (GameObject* p = parent; p; p = p->parent_) {
        if (p == this) return;  // cannot move under its own descendant
    }
    const glm::vec3 position = transform_.Position();
    const glm::quat rotation = transform_.Rotation();
    const glm::vec3 scale = transform_.LossyScale();
    std::unique_ptr<GameObject> self;
    DetachFromParent(self);
    parent_ = parent;
    world_->NoteHierarchyChange();
    if (parent) {
        parent->children_.push_back(std::move(self));
    } else {
        scene_->roots_.push_back(std::move(self));
    }
    // Moving across scenes (under a surviving object, or back) carries the subtree along.
    Scene* scene = parent ? parent->scene_ : scene_;
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->scene_ = scene;
        for (auto& c : o->children_) stack.push_back(c.get());
    }
    if (worldPositionStays) {
        transform_.SetPosition(position);
        transform_.SetRotation(rotation);
        const glm::vec3 parentScale = parent ? parent->transform_.LossyScale() : glm::vec3(1.0f);
        // A world scale of 2 under a parent scale of 4 gives a local scale of 0.5; the floor keeps
        // a parent scale of zero from dividing by zero.
        transform_.SetLocalScale(scale / glm::max(parentScale, glm::vec3(1e-6f)));
    }
    UpdateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    // Children depend only on this flag and their own, so no change here means none below.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now) {
        world_->NoteStartable();
        // By index, because a callback may add components and reallocate the vector; c itself
        // stays put on the heap.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (c.destroyed_) continue;
            if (!c.awoken_) {
                // Set before the call, so that an Awake that toggles this object is not run a
                // second time.
                c.awoken_ = true;
                c.Awake();
            }
            if (c.enabled_ && !c.enabledNotified_ && activeInHierarchy_) {
                c.enabledNotified_ = true;
                c.OnEnable();
            }
        }
    } else {
        for (size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (c.enabledNotified_) {
                c.enabledNotified_ = false;
                c.OnDisable();
            }
            world_->Routines().StopAllOf(&c);
        }
    }
    // A callback above may have changed this object's state again; follow what holds now.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy(activeInHierarchy_);
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component, const ComponentType& type,
                                    bool runCreationStep) {
    Component& c = *component;
    c.gameObject_ = this;
    c.type_ = &type;
    c.typeId_ = type.id;
    components_.push_back(std::move(component));
    world_->OnComponentAdded(c);
    // On an inactive object Awake waits for the first activation, in UpdateActiveInHierarchy.
    if (runCreationStep && activeInHierarchy_) {
        c.awoken_ = true;
        c.Awake();
        if (c.enabled_ && activeInHierarchy_ && !c.destroyed_) {
            c.enabledNotified_ = true;
            c.OnEnable();
        }
    }
    return c;
}

}  // namespace herd
