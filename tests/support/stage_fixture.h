#pragma once
// Small stage scenes built in code: animals on an invisible plane (no gravity, height
// frozen), a herd controller steered through its drag surface, and a way to set the
// private fields that a stage template would set.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "foundation/remote_config_data_store.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"
#include "platform/render/art.h"
#include "platform/services/remote_config_client.h"
#include "platform/ui/pointer_handler.h"
#include "stage/animal.h"
#include "stage/player_controller.h"
#include "support/world_fixture.h"
#include "ui/drag_handler.h"

namespace herd::testing {

// Sets a registered field the way a template does; fails the test for an unknown name.
inline void SetField(Component& component, std::string_view field, const FieldValue& value,
                     std::vector<Component*> components = {}, std::vector<GameObject*> objects = {}) {
    const ComponentInfo* info = ComponentRegistry::Global().Find(component.Type().name);
    ASSERT_NE(info, nullptr) << component.Type().name << " is not registered";
    const int index = info->fields.Find(field);
    ASSERT_GE(index, 0) << component.Type().name << " has no field " << field;
    const ComponentOp op = info->prepare[static_cast<size_t>(index)](value);
    op(component, InstanceTable{objects, components});
}

inline void SetRef(Component& component, std::string_view field, Component* target) {
    FieldValue v;
    v.integer = target ? 0 : -1;
    SetField(component, field, v, {target});
}

inline void SetRefs(Component& component, std::string_view field, std::vector<Component*> targets) {
    FieldValue v;
    for (size_t i = 0; i < targets.size(); ++i) {
        FieldValue item;
        item.integer = static_cast<int64_t>(i);
        v.items.push_back(item);
    }
    SetField(component, field, v, std::move(targets));
}

inline void SetObjectRef(Component& component, std::string_view field, GameObject* target) {
    FieldValue v;
    v.integer = target ? 0 : -1;
    SetField(component, field, v, {}, {target});
}

inline void SetFloat(Component& component, std::string_view field, float value) {
    FieldValue v;
    v.number = value;
    SetField(component, field, v);
}

class StageTest : public WorldTest {
protected:
    StageTest() :
        client_(std::make_shared<FakeRemoteConfigClient>(
            [this](std::function<void()> work) { world_.MainThread().Post(std::move(work)); })) {
        // Held, the fetch never lands, so a value set by a test stays in force.
        client_->HoldOperations(true);
        RemoteConfigDataStore::SetClient(client_);
        remote_ = &Make("RemoteConfig").AddComponent<RemoteConfigDataStore>();
        Art::SetDirectory(std::string(HERD_SOURCE_DIR) + "/data/art");
    }
    ~StageTest() override { RemoteConfigDataStore::SetClient(nullptr); }

    void SetSensitiveType(int type) { remote_->SensitiveType.Value = type; }

    // An animal of size 1 (no renderer to measure) with the animal animation controller,
    // a sphere collider and a body that slides on the ground plane at its own height.
    Animal& MakeAnimal(const char* name, glm::vec3 position, bool trigger = false) {
        GameObject& o = Make(name);
        o.GetTransform().SetPosition(position);
        auto& body = o.AddComponent<Rigidbody>();
        body.useGravity = false;
        body.constraints = {true, true, true, true};
        auto& collider = o.AddComponent<SphereCollider>();
        collider.radius = 0.2f;
        collider.isTrigger = trigger;
        auto& animator = o.AddComponent<Animator>();
        animator.controller = "Animal";
        Animal& animal = o.AddComponent<Animal>();
        SetRef(animal, "_animator", &animator);
        SetRef(animal, "_collider", &collider);
        SetRef(animal, "rigidbody", &body);
        return animal;
    }

    // A herd in a line along -x from the leader at `leader`, one unit apart; followers
    // are trigger volumes as in the stages. Starts on the next frame.
    PlayerController& MakeHerd(int count, glm::vec3 leader = glm::vec3(0.0f)) {
        drag_ = &Make("DragSurface").AddComponent<DragHandler>();
        marker_ = &Make("HeaderMarker");
        GameObject& o = Make("Player");
        herd_ = &o.AddComponent<PlayerController>();
        std::vector<Component*> animals;
        for (int i = 0; i < count; ++i) {
            const std::string name = "Animal" + std::to_string(i);
            animals.push_back(&MakeAnimal(name.c_str(), leader - glm::vec3(static_cast<float>(i), 0.0f, 0.0f), i > 0));
        }
        SetRefs(*herd_, "_animalQueue", animals);
        SetRef(*herd_, "_dragHandler", drag_);
        SetObjectRef(*herd_, "_headerMarker", marker_);
        return *herd_;
    }

    Animal& HerdAnimal(size_t i) const { return *herd_->AnimalQueue().at(i); }

    // The player's finger, through the drag surface as the interface would report it.
    void Down(glm::vec2 p) { drag_->OnPointerDown(Pointer(p)); }
    void Move(glm::vec2 p) { drag_->OnDrag(Pointer(p)); }
    void Up(glm::vec2 p) { drag_->OnPointerUp(Pointer(p)); }

    // A trigger volume carrying T on its own object.
    template <class T>
    T& MakeDevice(const char* name, glm::vec3 position, Collider** colliderOut = nullptr) {
        GameObject& o = Make(name);
        o.GetTransform().SetPosition(position);
        auto& collider = o.AddComponent<BoxCollider>();
        collider.isTrigger = true;
        collider.size = glm::vec3(0.4f);
        if (colliderOut) *colliderOut = &collider;
        return o.AddComponent<T>();
    }

    static PointerData Pointer(glm::vec2 p) {
        PointerData data;
        data.position = p;
        return data;
    }

    std::shared_ptr<FakeRemoteConfigClient> client_;
    RemoteConfigDataStore* remote_ = nullptr;
    DragHandler* drag_ = nullptr;
    GameObject* marker_ = nullptr;
    PlayerController* herd_ = nullptr;
};

}  // namespace herd::testing
