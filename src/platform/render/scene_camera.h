#pragma once
// The camera the scene is drawn from, and virtual cameras that take it over.
//
// SceneCamera sits on the object whose transform places the view (a follow component
// such as CameraFollow, or game code, moves it). While a VirtualCamera is shown (its
// object active, the component enabled), the one with the highest priority takes the
// view over; among equal priorities the one shown last wins. Each change of the camera
// in charge, to a virtual camera or back to the scene camera, blends over `blendTime`
// seconds of game time with an ease in and out.
//
// The view is worked out once per drawn frame, after every frame step (the scene walk
// calls EvaluateFrame). Headless, View() is the camera's own placement until something
// evaluates it.
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"
#include "platform/render/camera.h"

namespace herd {

class GameObject;
class VirtualCamera;
class World;

class SceneCamera : public Component {
public:
    float fieldOfView = 50.0f;  // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 200.0f;
    float blendTime = 0.5f;

    // The camera that draws: the first one enabled in the world, on an active object.
    static SceneCamera* Main(const World& world);
    static SceneCamera* Main();  // of the current world

    // The view as last worked out; the camera's own placement before that.
    const Camera& View() const;
    // The camera's own placement, before any virtual camera.
    Camera OwnView() const;
    // Works out the view for this frame: the virtual camera in charge and the blend,
    // moved on by deltaSeconds. EvaluateFrame does it at most once per frame.
    const Camera& UpdateView(float deltaSeconds);
    const Camera& EvaluateFrame();

    // The virtual camera in charge at the last evaluation (null: this camera's own view).
    VirtualCamera* LiveCamera() const { return live_.Get(); }
    bool IsBlending() const { return blending_; }

    // Through View(), with the screen size of the world's input.
    bool WorldToScreenPoint(const glm::vec3& world, glm::vec2& screen) const;
    ViewRay ScreenPointToRay(glm::vec2 screen) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    mutable Camera view_;
    bool hasView_ = false;
    Ref<VirtualCamera> live_;
    bool blending_ = false;
    Camera blendFrom_;
    float blendElapsed_ = 0.0f;
    uint64_t evaluatedFrame_ = 0;
    bool evaluatedOnce_ = false;
};

class VirtualCamera : public Component {
public:
    int priority = 10;
    // Set: the camera stands at the target's position plus followOffset (world axes).
    Ref<GameObject> Follow;
    // Set: the camera aims at it; unset, it aims at the Follow target when there is one
    // and keeps its own rotation otherwise.
    Ref<GameObject> LookAt;
    glm::vec3 followOffset{0.0f, 3.0f, -4.0f};
    glm::vec3 lookAtOffset{0.0f};
    float fieldOfView = 50.0f;  // 0 or less keeps the scene camera's

    // The live virtual camera of a world: highest priority, then the one shown last.
    static VirtualCamera* Live(const World& world);

    // Places this camera's object for the frame and returns the view it gives, starting
    // from `base` (near and far planes, and the field of view when this has none).
    Camera Evaluate(const Camera& base);

    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t shownOrder_ = 0;
};

}  // namespace herd
