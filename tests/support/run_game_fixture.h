#pragma once
// A small chase built in code: the runner (tagged "Player", a kinematic body) at the
// origin running along +z, the pursuer four units behind it, the chase camera, the drag
// surface and the manager, created in the order the scene lists them. Trigger volumes
// and obstacles can be laid across the track; the finger works through the drag surface.
#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"
#include "platform/render/art.h"
#include "platform/ui/pointer_handler.h"
#include "rungame/run_game_camera.h"
#include "rungame/run_game_manager.h"
#include "rungame/run_game_obstacles.h"
#include "rungame/run_game_player.h"
#include "rungame/run_game_target.h"
#include "rungame/run_game_triggers.h"
#include "support/world_fixture.h"
#include "ui/drag_handler.h"

namespace herd::testing {

class RunGameTest : public WorldTest {
protected:
    RunGameTest() {
        Art::SetDirectory(std::string(HERD_SOURCE_DIR) + "/data/art");
        BuildChase();
    }

    // The chase's objects, in the current scene; the pointers below name the last built.
    void BuildChase() {
        GameObject& r = Make("Runner");
        r.SetTag("Player");
        r.AddComponent<Rigidbody>().isKinematic = true;
        auto& body = *r.GetComponent<Rigidbody>();
        body.useGravity = false;
        auto& collider = r.AddComponent<SphereCollider>();
        collider.radius = 0.3f;
        collider.center = {0.0f, 0.4f, 0.0f};
        r.AddComponent<Animator>().controller = "Runner";
        runner_ = &r.AddComponent<RunGamePlayer>();

        GameObject& c = Make("Camera");
        c.GetTransform().SetPosition({0.0f, 5.0f, -10.0f});
        camera_ = &c.AddComponent<RunGameCamera>();
        camera_->target = Ref<GameObject>(r);
        camera_->GamePos = {0.0f, 5.0f, -10.0f};
        camera_->GameRot = {20.0f, 0.0f, 0.0f};

        GameObject& p = Make("Pursuer");
        p.GetTransform().SetPosition({0.0f, 0.0f, -4.0f});
        p.AddComponent<Animator>().controller = "Pursuer";
        pursuer_ = &p.AddComponent<RunGameTarget>();
        pursuer_->player = Ref<RunGamePlayer>(*runner_);
        angry_ = &Make("Angry", &p);
        pursuer_->angryObj = Ref<GameObject>(*angry_);

        drag_ = &Make("DragSurface").AddComponent<DragHandler>();
        manager_ = &Make("Manager").AddComponent<RunGameManager>();
        manager_->dragHandler = Ref<DragHandler>(*drag_);
        manager_->player = Ref<RunGamePlayer>(*runner_);
        manager_->enemy = Ref<RunGameTarget>(*pursuer_);
        manager_->GameCamera = Ref<RunGameCamera>(*camera_);
    }

    // A trigger volume across the track at z carrying T.
    template <class T>
    GameObject& Volume(float z) {
        GameObject& o = Make("Volume");
        o.GetTransform().SetPosition({0.0f, 0.0f, z});
        auto& box = o.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = {6.0f, 2.0f, 0.4f};
        box.center = {0.0f, 1.0f, 0.0f};
        o.AddComponent<T>();
        return o;
    }

    // A unit box on the runner's line at z: a trigger volume, or a solid with a body.
    RunGameObstacles& Obstacle(float z, bool solid, float x = 0.0f) {
        GameObject& o = Make(solid ? "Crate" : "Puddle");
        o.GetTransform().SetPosition({x, 0.0f, z});
        if (solid) o.AddComponent<Rigidbody>().useGravity = false;
        auto& box = o.AddComponent<BoxCollider>();
        box.isTrigger = !solid;
        box.size = {0.8f, 0.8f, 0.8f};
        box.center = {0.0f, 0.4f, 0.0f};
        return o.AddComponent<RunGameObstacles>();
    }

    // The finger, through the drag surface, at screen x (the screen is 720 pixels wide,
    // so 108 pixels move the runner one unit).
    void Down(float x) { drag_->OnPointerDown(Pointer(x)); }
    void Move(float x) { drag_->OnDrag(Pointer(x)); }
    void Up(float x) { drag_->OnPointerUp(Pointer(x)); }

    static PointerData Pointer(float x) {
        PointerData data;
        data.position = {x, 300.0f};
        return data;
    }

    glm::vec3 RunnerAt() const { return runner_->GetTransform().Position(); }
    glm::vec3 PursuerAt() const { return pursuer_->GetTransform().Position(); }
    Animator& RunnerAnim() const { return *runner_->GetGameObject().GetComponent<Animator>(); }
    Animator& PursuerAnim() const { return *pursuer_->GetGameObject().GetComponent<Animator>(); }

    RunGamePlayer* runner_ = nullptr;
    RunGameCamera* camera_ = nullptr;
    RunGameTarget* pursuer_ = nullptr;
    GameObject* angry_ = nullptr;
    DragHandler* drag_ = nullptr;
    RunGameManager* manager_ = nullptr;
};

}  // namespace herd::testing
