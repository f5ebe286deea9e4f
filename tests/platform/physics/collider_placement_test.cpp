/*
 * Checks that a box collider follows changes to its place in the object hierarchy, as seen by a
 * raycast against the physics world. The fixture builds a chain of three objects; the
 * parameterised test measures, runs a frame, applies one change from the table, runs one more
 * frame and measures again. The table's functions act on the fixture and may run frames of their
 * own. A separate test writes to two objects and destroys one before physics takes the writes up.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "component_scene.h"

namespace herd {
namespace {

using namespace component_scene;

// Declared ahead because PlacementCase names the fixture in its function's signature, while the
// fixture needs PlacementCase as its parameter type.
class ColliderPlacement;

// A change after the box stood in the physics world for a step that leaves it 3 further
// along the ray, and the frames it takes.
struct PlacementCase {
    const char* name;
    // Its last write must have no frame after it, since the test runs exactly one frame before it
    // measures.
    std::function<void(ColliderPlacement&)> move;
};

// Root at the origin, Holder under it at z = 5, the unit box on Thing under Holder: a ray
// along +z from the origin meets it at 4.5.
class ColliderPlacement : public ComponentScene, public ::testing::WithParamInterface<PlacementCase> {
public:
    void SetUp() override {
        // Positions are in world space, so Thing lands on Holder with a zero local offset and goes
        // wherever Holder goes.
        root = &At("Root", glm::vec3(0));
        holder = &At("Holder", glm::vec3(0, 0, 5), root);
        thing = &At("Thing", glm::vec3(0, 0, 5), holder);
        box = &AddBox(*thing, glm::vec3(1));
    }

    void Frames(int count) { RunFrames(count); }
    // At is protected in the base class and the table's lambdas are not members, so they need this
    // public way in.
    GameObject& Another(const char* name, glm::vec3 position) { return At(name, position); }

    float Distance() {
        RaycastHit hit;
        // A miss gives -1, far from the distances expected here, so it fails the comparison
        // instead of passing as a hit.
        if (!Physics::Raycast(world_, glm::vec3(0), glm::vec3(0, 0, 1), 20.0f, hit)) return -1.0f;
        return hit.distance;
    }

    GameObject* root = nullptr;
    GameObject* holder = nullptr;
    GameObject* thing = nullptr;
    BoxCollider* box = nullptr;
};

TEST_P(ColliderPlacement, RayMeetsTheBoxWhereTheWriteLeftIt) {
    ASSERT_NEAR(Distance(), 4.5f, 1e-3f);
    RunFrames(1);
    GetParam().move(*this);
    RunFrames(1);
    // The box is 1 deep, so a centre moved from 5 to 8 puts its near face at 8 - 0.5 = 7.5; a
    // stale pose would still give 4.5.
    EXPECT_NEAR(Distance(), 7.5f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, ColliderPlacement,
                         ::testing::Values(PlacementCase{"ParentMoved",
                                                         [](ColliderPlacement& s) {
                                                             s.holder->GetTransform().SetPosition({0, 0, 8});
                                                         }},
                                           PlacementCase{"GrandparentMoved",
                                                         [](ColliderPlacement& s) {
                                                             // Root has no parent, so local and world agree: Root
                                                             // goes to 3, Holder and Thing from 5 to 8.
                                                             s.root->GetTransform().SetLocalPosition({0, 0, 3});
                                                         }},
                                           PlacementCase{"ParentMovedWhileTheColliderWasDisabled",
                                                         [](ColliderPlacement& s) {
                                                             s.box->SetEnabled(false);
                                                             s.Frames(1);
                                                             // Written while the collider is off, with a frame on
                                                             // both sides, so enabling it must take the present
                                                             // pose and not the one it was disabled with.
                                                             s.holder->GetTransform().SetPosition({0, 0, 8});
                                                             s.Frames(1);
                                                             s.box->SetEnabled(true);
                                                         }},
                                           PlacementCase{"GrandparentMovedWhileTheObjectWasInactive",
                                                         [](ColliderPlacement& s) {
                                                             s.thing->SetActive(false);
                                                             s.Frames(1);
                                                             s.root->GetTransform().SetPosition({0, 0, 3});
                                                             s.Frames(1);
                                                             s.thing->SetActive(true);
                                                         }},
                                           PlacementCase{"ReparentedInPlaceUnderAnotherObject",
                                                         [](ColliderPlacement& s) {
                                                             GameObject& other = s.Another("Other", glm::vec3(0, 0, 8));
                                                             s.Frames(1);
                                                             // False keeps the local offset instead of the world
                                                             // position: that offset is zero, so Thing jumps from
                                                             // 5 to Other's 8.
                                                             s.thing->SetParent(&other, false);
                                                         }},
                                           PlacementCase{"ParentMovedWithTheObjectAsAKinematicBody",
                                                         [](ColliderPlacement& s) {
                                                             auto& body = s.thing->AddComponent<Rigidbody>();
                                                             body.isKinematic = true;
                                                             body.useGravity = false;
                                                             // Gives the new body a frame before its parent
                                                             // moves, so the move reaches a collider that already
                                                             // belongs to a body.
                                                             s.Frames(1);
                                                             s.holder->GetTransform().SetPosition({0, 0, 8});
                                                         }},
                                           PlacementCase{"MovedAgainAfterAMoveTheRayAlreadySaw",
                                                         [](ColliderPlacement& s) {
                                                             s.holder->GetTransform().SetPosition({0, 0, 6});
                                                             s.Frames(1);
                                                             // Centre 6 less 0.5: the first move has been taken
                                                             // up, so the second must be noticed as a new change.
                                                             EXPECT_NEAR(s.Distance(), 5.5f, 1e-3f);
                                                             s.holder->GetTransform().SetPosition({0, 0, 8});
                                                         }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComponentScene, ObjectWrittenAndDestroyedBeforeTheNextSyncLeavesTheOthersPlaced) {
    GameObject& gone = StaticBox("Gone", glm::vec3(0, 0, 3), glm::vec3(1));
    GameObject& stays = StaticBox("Stays", glm::vec3(0, 0, 5), glm::vec3(1));
    RunFrames(1);
    gone.GetTransform().SetPosition({0, 0, 2});
    stays.GetTransform().SetPosition({0, 0, 8});
    // Gone has a fresh write of its own when it is destroyed; left standing at z = 2 it would stop
    // the ray at 1.5, ahead of Stays.
    world_.Destroy(gone);
    RunFrames(1, 0.001f);  // too short for a step: gone before the physics looks
    RunFrames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(world_, glm::vec3(0), glm::vec3(0, 0, 1), 20.0f, hit));
    EXPECT_EQ(hit.gameObject, &stays);
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
}

}  // namespace
}  // namespace herd
