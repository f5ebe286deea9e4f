/*
 * Builds small physics scenes and records the contact callbacks they cause. The fixture's helpers
 * create objects, boxes and bodies in the test's world, and Log attaches a component that writes
 * to one journal shared by the fixture, so the order of callbacks across objects can be compared.
 * Contacts reach the journal while frames run, so tests read it afterwards.
 */
#pragma once
// Scenes of scene objects with physics components, driven by the real frame loop.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/physics/colliders.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/scene_physics.h"
#include "platform/physics/rigidbody.h"
#include "support/world_fixture.h"

namespace herd::component_scene {

inline const char* KindName(ContactKind kind) {
    switch (kind) {
        case ContactKind::TriggerEnter: return "TriggerEnter";
        case ContactKind::TriggerExit: return "TriggerExit";
        case ContactKind::CollisionBegin: return "CollisionEnter";
        case ContactKind::CollisionEnd: return "CollisionExit";
    }
    // The switch has no default, so a compiler can warn when an enumerator is added; this return
    // covers a value outside the four.
    return "?";
}

// Writes each contact callback as "label: Kind other" into a journal, and can react to it.
class ContactLog : public Component {
public:
    std::string label;
    std::vector<std::string>* journal = nullptr;
    std::function<void(ContactKind, Collider&)> react;

    void OnTriggerEnter(Collider& other) override { Note(ContactKind::TriggerEnter, other); }
    void OnTriggerExit(Collider& other) override { Note(ContactKind::TriggerExit, other); }
    void OnCollisionEnter(Collider& other) override { Note(ContactKind::CollisionBegin, other); }
    void OnCollisionExit(Collider& other) override { Note(ContactKind::CollisionEnd, other); }

private:
    void Note(ContactKind kind, Collider& other) {
        if (journal) journal->push_back(label + ": " + KindName(kind) + " " + other.GetGameObject().Name());
        // Runs after the line is written, so whatever the reaction sets off is journaled behind
        // its cause.
        if (react) react(kind, other);
    }
};

class ComponentScene : public testing::WorldTest {
protected:
    GameObject& At(const char* name, glm::vec3 position, GameObject* parent = nullptr) {
        GameObject& o = Make(name, parent);
        // Set after the parent is, so the position is the world position for child objects too.
        o.GetTransform().SetPosition(position);
        return o;
    }

    BoxCollider& AddBox(GameObject& o, glm::vec3 size, bool trigger = false) {
        auto& box = o.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        // Zero friction, so boxes made here do not slow each other when they slide.
        box.dynamicFriction = 0.0f;
        return box;
    }

    GameObject& StaticBox(const char* name, glm::vec3 position, glm::vec3 size, bool trigger = false) {
        GameObject& o = At(name, position);
        AddBox(o, size, trigger);
        return o;
    }

    // Its top at y = 0, frictionless.
    GameObject& Floor() { return StaticBox("Floor", glm::vec3(0, -0.5f, 0), glm::vec3(40, 1, 40)); }

    Rigidbody& BoxBody(const char* name, glm::vec3 position, float edge = 0.5f, bool gravity = true) {
        GameObject& o = At(name, position);
        AddBox(o, glm::vec3(edge));
        auto& body = o.AddComponent<Rigidbody>();
        body.useGravity = gravity;
        return body;
    }

    ContactLog& Log(GameObject& o, std::string label = "") {
        auto& log = o.AddComponent<ContactLog>();
        // An empty label stands for the object's name; separate labels tell several logs on one
        // object apart.
        log.label = label.empty() ? o.Name() : std::move(label);
        log.journal = &journal_;
        return log;
    }

    // Matches the label with its colon at the start of a line, so "Field" finds neither
    // "Field.first: ..." nor lines that name Field as the other side.
    std::vector<std::string> Journal(const std::string& label) const {
        std::vector<std::string> lines;
        for (const std::string& line : journal_)
            if (line.rfind(label + ": ", 0) == 0) lines.push_back(line);
        return lines;
    }

    uint64_t Steps() { return ScenePhysics::For(world_).Engine().StepCount(); }

    std::vector<std::string> journal_;
};

}  // namespace herd::component_scene
