#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/number_text.h"
#include "platform/core/world.h"
#include "platform/ui/interface_event_system.h"
#include "platform/ui/rect_transform.h"

namespace herd {

namespace {

Canvas::WorldToScreenFunction& Projection() {
    static Canvas::WorldToScreenFunction projection;
    return projection;
}

size_t ComponentIndex(const Component& component) {
    const GameObject& object = component.GetGameObject();
    size_t i = 0;
    while (i < object.ComponentCount() && &object.ComponentAt(i) != &component) ++i;
    return i;
}

// Where an object comes in a walk of the loaded scenes, survivors of scene loads first,
// each scene's roots in order and every object before its children: the scene, then the
// place among its siblings of each object from the root down.
void WalkPlace(const GameObject& object, std::vector<size_t>& place) {
    place.clear();
    const GameObject* o = &object;
    for (const GameObject* parent = o->Parent(); parent; o = parent, parent = o->Parent()) {
        size_t i = 0;
        while (i < parent->ChildCount() && &parent->Child(i) != o) ++i;
        place.push_back(i);
    }
    const World& world = object.GetWorld();
    const Scene* scene = o->GetScene();
    const bool kept = scene == &world.PersistentScene();
    size_t i = 0;
    while (scene && i < scene->RootCount() && &scene->Root(i) != o) ++i;
    place.push_back(i);
    place.push_back(kept ? 0 : (scene == &world.ActiveScene() ? 1 : 2));
    std::reverse(place.begin(), place.end());
}

}  // namespace

void Canvas::Awake() { InterfaceEventSystem::Ensure(GetWorld()).AddCanvas(*this); }

void Canvas::SetReferenceResolution(glm::vec2 resolution) {
    if (!(resolution.x > 0.0f && resolution.y > 0.0f)) {
        Log::Error("Canvas " + GetGameObject().Name() + ": reference resolution must be positive, got " +
                   NumberText(resolution.x) + " x " + NumberText(resolution.y) + "; kept " +
                   NumberText(referenceResolution_.x) + " x " + NumberText(referenceResolution_.y));
        return;
    }
    referenceResolution_ = resolution;
}

void Canvas::SetMatchWidthOrHeight(float match) { match_ = match < 0.0f ? 0.0f : (match > 1.0f ? 1.0f : match); }

glm::vec2 Canvas::ScreenSize() const {
    const Input& input = GetWorld().GetInput();
    // A minimised window reports nothing; keep the maths finite.
    return glm::max(glm::vec2(input.ScreenWidth(), input.ScreenHeight()), glm::vec2(1.0f));
}

float Canvas::ScaleFactor() const {
    // Blending the ratios in log space treats doubling and halving alike.
    const glm::vec2 ratio = ScreenSize() / referenceResolution_;
    return std::exp2((1.0f - match_) * std::log2(ratio.x) + match_ * std::log2(ratio.y));
}

bool Canvas::IsRootCanvas() const {
    const GameObject* parent = GetGameObject().Parent();
    return !parent || !parent->GetComponent<RectTransform>();
}

RectTransform* Canvas::Root() const { return GetGameObject().GetComponent<RectTransform>(); }

void Canvas::SetWorldToScreen(WorldToScreenFunction projection) { Projection() = std::move(projection); }

bool Canvas::WorldToScreenPoint(const glm::vec3& world, glm::vec2& screen) {
    const auto& projection = Projection();
    return projection && projection(world, screen);
}

void Canvas::CollectInDrawOrder(const World& world, std::vector<Canvas*>& out) {
    out.clear();
    const InterfaceEventSystem* events = InterfaceEventSystem::Find(world);
    if (!events) return;  // made by the first canvas that wakes: there is none yet
    for (const Ref<Canvas>& known : events->Canvases()) {
        Canvas* c = known.Get();
        if (c->IsActiveAndEnabled() && c->Root()) out.push_back(c);
    }
    // Hierarchy order among equal sort orders. Insertion sort: the handful of canvases
    // there are need no scratch memory beyond the two places compared.
    thread_local std::vector<size_t> a, b;
    const auto before = [](const Canvas& x, const Canvas& y) {
        if (x.sortOrder_ != y.sortOrder_) return x.sortOrder_ < y.sortOrder_;
        if (&x.GetGameObject() == &y.GetGameObject()) return ComponentIndex(x) < ComponentIndex(y);
        WalkPlace(x.GetGameObject(), a);
        WalkPlace(y.GetGameObject(), b);
        return a < b;
    };
    for (size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        size_t j = i;
        for (; j > 0 && before(*c, *out[j - 1]); --j) out[j] = out[j - 1];
        out[j] = c;
    }
}

// Template fields.

HERD_COMPONENT(Canvas) {
    r.Field("referenceResolution", &Canvas::referenceResolution_);
    r.Field("matchWidthOrHeight", &Canvas::match_);
    r.Field("sortOrder", &Canvas::sortOrder_);
}

HERD_COMPONENT(CanvasGroup) { r.Field("alpha", &CanvasGroup::alpha_); }

}  // namespace herd
