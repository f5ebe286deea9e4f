#include "platform/ui/canvas.h"

#include <cmath>
#include <string>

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

}  // namespace

void Canvas::Awake() { InterfaceEventSystem::Ensure(GetWorld()); }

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
    world.FindObjectsOfType<Canvas>(out);
    std::erase_if(out, [](const Canvas* c) { return !c->IsActiveAndEnabled() || !c->Root(); });
    // Insertion sort: stable, and no scratch memory for the handful of canvases there are.
    for (size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        size_t j = i;
        for (; j > 0 && out[j - 1]->sortOrder_ > c->sortOrder_; --j) out[j] = out[j - 1];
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
