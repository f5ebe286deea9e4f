/*
 * Works out the view of a frame from two function-static lists that cameras join in OnEnable and
 * leave in OnDisable. EvaluateFrame calls UpdateView, which starts from the scene camera's own
 * placement, lets the live virtual camera replace it and mixes from the previous view while a
 * blend runs. The result stays in view_, which the projections read through View(), so after the
 * first evaluation they follow a moved transform only at the next one. The lists are shared by all
 * worlds, so Main and Live filter by world.
 */
#include "platform/render/scene_camera.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"

namespace herd {
namespace {

// Enabled cameras on active objects, in the order they were enabled. Entries of
// destroyed components read empty and are dropped as they are met.
std::vector<Ref<SceneCamera>>& SceneCameras() {
    static std::vector<Ref<SceneCamera>> list = [] {
        std::vector<Ref<SceneCamera>> l;
        l.reserve(8);
        return l;
    }();
    return list;
}

std::vector<Ref<VirtualCamera>>& VirtualCameras() {
    static std::vector<Ref<VirtualCamera>> list = [] {
        std::vector<Ref<VirtualCamera>> l;
        l.reserve(16);
        return l;
    }();
    return list;
}

// Counts up before returning, so the first number is 1 and a later enabling outranks an earlier
// one when Live breaks a tie.
uint64_t NextShownOrder() {
    static uint64_t order = 0;
    return ++order;
}

template <class T>
void Forget(std::vector<Ref<T>>& list, const T* item) {
    // Empty entries go along with the item, so cameras that died do not pile up in the list.
    std::erase_if(list, [item](const Ref<T>& r) { return !r || r.Get() == item; });
}

float Ease(float t) { return t * t * (3.0f - 2.0f * t); }

Camera Mix(const Camera& a, const Camera& b, float t) {
    // Starting from b means the near and far planes switch to the target's at once; only position,
    // rotation and field of view are blended.
    Camera c = b;
    c.position = glm::mix(a.position, b.position, t);
    c.rotation = glm::slerp(a.rotation, b.rotation, t);
    c.fovY = glm::mix(a.fovY, b.fovY, t);
    return c;
}

bool ProjectThroughMainCamera(const glm::vec3& world, glm::vec2& screen) {
    if (!World::HasCurrent()) return false;
    const SceneCamera* camera = SceneCamera::Main();
    return camera && camera->WorldToScreenPoint(world, screen);
}

}  // namespace

SceneCamera* SceneCamera::Main(const World& world) {
    for (const Ref<SceneCamera>& r : SceneCameras()) {
        SceneCamera* c = r.Get();
        if (c && &c->GetWorld() == &world && c->IsActiveAndEnabled()) return c;
    }
    return nullptr;
}

SceneCamera* SceneCamera::Main() { return Main(World::Current()); }

// The hook looks the main camera up at each call and keeps no pointer to this one, so it goes on
// working when another camera becomes the main one.
void SceneCamera::Awake() { Canvas::SetWorldToScreen(&ProjectThroughMainCamera); }

void SceneCamera::OnEnable() {
    // Removing it first keeps a single entry per camera and puts a re-enabled one at the end,
    // behind those that stayed enabled.
    Forget(SceneCameras(), this);
    SceneCameras().emplace_back(this);
}

void SceneCamera::OnDisable() { Forget(SceneCameras(), this); }

Camera SceneCamera::OwnView() const {
    Camera c;
    const Transform& t = GetTransform();
    c.position = t.Position();
    c.rotation = t.Rotation();
    c.fovY = fieldOfView;
    c.nearPlane = nearClip;
    c.farPlane = farClip;
    return c;
}

const Camera& SceneCamera::View() const {
    if (!hasView_) view_ = OwnView();
    return view_;
}

const Camera& SceneCamera::UpdateView(float deltaSeconds) {
    Camera target = OwnView();
    VirtualCamera* live = VirtualCamera::Live(GetWorld());
    if (live) target = live->Evaluate(target);
    if (live != live_.Get()) {
        live_ = Ref<VirtualCamera>(live);
        // The first evaluation has no earlier view to come from, so it takes the target directly.
        if (hasView_ && blendTime > 0.0f) {
            // Blending from the view last shown, not from the old camera, lets a change in the
            // middle of a blend carry on without a jump.
            blendFrom_ = view_;
            blendElapsed_ = 0.0f;
            blending_ = true;
        }
    }
    if (blending_) {
        blendElapsed_ += std::max(deltaSeconds, 0.0f);
        // With blendTime 0.5, 0.125 seconds give t = 0.25. The target is worked out anew at each
        // call, so the blend lands on a camera that is still moving.
        const float t = std::clamp(blendElapsed_ / blendTime, 0.0f, 1.0f);
        view_ = Mix(blendFrom_, target, Ease(t));
        if (t >= 1.0f) blending_ = false;
    } else {
        view_ = target;
    }
    hasView_ = true;
    return view_;
}

const Camera& SceneCamera::EvaluateFrame() {
    const TimeState& time = GetWorld().Time();
    // The flag is needed because evaluatedFrame_ starts at 0 and would otherwise pass frame 0 off
    // as done.
    if (!evaluatedOnce_ || evaluatedFrame_ != time.frameCount) {
        evaluatedOnce_ = true;
        evaluatedFrame_ = time.frameCount;
        UpdateView(time.deltaTime);
    }
    return view_;
}

bool SceneCamera::WorldToScreenPoint(const glm::vec3& world, glm::vec2& screen) const {
    const Input& input = GetWorld().GetInput();
    return View().WorldToScreen(world, glm::vec2(input.ScreenWidth(), input.ScreenHeight()), screen);
}

ViewRay SceneCamera::ScreenPointToRay(glm::vec2 screen) const {
    const Input& input = GetWorld().GetInput();
    return View().ScreenPointToRay(screen, glm::vec2(input.ScreenWidth(), input.ScreenHeight()));
}

VirtualCamera* VirtualCamera::Live(const World& world) {
    VirtualCamera* best = nullptr;
    for (const Ref<VirtualCamera>& r : VirtualCameras()) {
        VirtualCamera* v = r.Get();
        if (!v || &v->GetWorld() != &world || !v->IsActiveAndEnabled()) continue;
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->shownOrder_ > best->shownOrder_)) {
            best = v;
        }
    }
    return best;
}

void VirtualCamera::OnEnable() {
    shownOrder_ = NextShownOrder();
    Forget(VirtualCameras(), this);
    VirtualCameras().emplace_back(this);
}

void VirtualCamera::OnDisable() { Forget(VirtualCameras(), this); }

Camera VirtualCamera::Evaluate(const Camera& base) {
    Transform& t = GetTransform();
    // This moves the object itself, and must come before the aim, which is measured from the new
    // position.
    if (const GameObject* follow = Follow.Get()) t.SetPosition(follow->GetTransform().Position() + followOffset);
    const GameObject* aim = LookAt.Get() ? LookAt.Get() : Follow.Get();
    if (aim) {
        const glm::vec3 d = aim->GetTransform().Position() + lookAtOffset - t.Position();
        // A target almost at the camera gives no usable direction, and normalising a zero vector
        // would give NaN, so the rotation stays.
        if (glm::length(d) > 1e-5f) t.SetRotation(LookRotation(glm::normalize(d)));
    }
    Camera c = base;
    c.position = t.Position();
    c.rotation = t.Rotation();
    if (fieldOfView > 0.0f) c.fovY = fieldOfView;
    return c;
}

HERD_COMPONENT(SceneCamera) {
    r.Field("fieldOfView", &SceneCamera::fieldOfView);
    r.Field("nearClip", &SceneCamera::nearClip);
    r.Field("farClip", &SceneCamera::farClip);
    r.Field("blendTime", &SceneCamera::blendTime);
}

HERD_COMPONENT(VirtualCamera) {
    r.Field("priority", &VirtualCamera::priority);
    r.Field("Follow", &VirtualCamera::Follow);
    r.Field("LookAt", &VirtualCamera::LookAt);
    r.Field("followOffset", &VirtualCamera::followOffset);
    r.Field("lookAtOffset", &VirtualCamera::lookAtOffset);
    r.Field("fieldOfView", &VirtualCamera::fieldOfView);
}

}  // namespace herd
