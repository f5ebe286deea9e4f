/*
 * Computes where interface elements lie and keeps two records of each placement, the Transform's
 * local position and the anchored position, in agreement. Setters and queries go through the Sync
 * methods, which either adopt a moved transform or re-apply the anchored position under the
 * parent's present size. A single query starts with ElementWalk::Begin, which syncs all ancestor
 * elements first; a walk down a tree then uses Next, which builds each child's frame from its
 * parent's. At the root, a Canvas dictates the placement instead.
 */
#include "platform/ui/rect_transform.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/matrix_inverse.h"
#include "platform/ui/canvas.h"
#include "platform/ui/element_walk.h"

namespace herd {

namespace {

// Scaling the columns of the rotation makes scale act first, along the element's own axes, then
// the rotation, then the translation in the last column.
glm::mat4 LocalMatrix(const Transform& t) {
    glm::mat4 m = glm::mat4_cast(t.LocalRotation());
    m[0] *= t.LocalScale().x;
    m[1] *= t.LocalScale().y;
    m[2] *= t.LocalScale().z;
    m[3] = glm::vec4(t.LocalPosition(), 1.0f);
    return m;
}

}  // namespace

// Uses the lengths of the axes, which drops the rotation. With the pivot at (100, 50), a local box
// of (-50, -25) to (50, 25) and 2 pixels per unit, the result is (0, 0) to (200, 100). The final
// min and max keep the corners ordered when the size is negative.
Rect ElementWalk::Frame::ScreenRect() const {
    const glm::vec2 origin(world[3]);
    const glm::vec2 scale = PixelsPerUnit();
    const Rect local = LocalRect();
    const glm::vec2 a = origin + local.min * scale;
    const glm::vec2 b = origin + local.max * scale;
    return {glm::min(a, b), glm::max(a, b)};
}

glm::vec2 ElementWalk::Frame::ScreenToLocal(glm::vec2 screen) const {
    const KeptInverse& kept = InverseKept(world);
    // A matrix flattened to nothing has no usable inverse. The NaN returned makes every comparison
    // in Rect::Contains false, so such an element contains no point.
    if (std::abs(kept.determinant) < 1e-12f) return glm::vec2(std::numeric_limits<float>::quiet_NaN());
    // Interface elements lie in the screen plane.
    return glm::vec2(kept.inverse * glm::vec4(screen, 0.0f, 1.0f));
}

bool ElementWalk::Frame::ContainsScreenPoint(glm::vec2 screen) const {
    // Most elements are far from the pointer: their corners' box, widened well past any
    // rounding of the inverse, rules them out without inverting the matrix.
    const Rect local = LocalRect();
    const glm::vec2 origin(world[3]);
    // The element is a parallelogram spanned by its two axis vectors, so its bounding box is the
    // origin plus the smaller and larger contribution of each axis taken separately.
    const glm::vec2 x0 = glm::vec2(world[0]) * local.min.x, x1 = glm::vec2(world[0]) * local.max.x;
    const glm::vec2 y0 = glm::vec2(world[1]) * local.min.y, y1 = glm::vec2(world[1]) * local.max.y;
    const glm::vec2 low = origin + glm::min(x0, x1) + glm::min(y0, y1);
    const glm::vec2 high = origin + glm::max(x0, x1) + glm::max(y0, y1);
    // Grows with the coordinates because float rounding does. For a pointer at (600, 400) and an
    // origin at (1000, 500) it is 1 + 0.001 * 2500 = 3.5 pixels.
    const float margin =
        1.0f + 1e-3f * (std::abs(screen.x) + std::abs(screen.y) + std::abs(origin.x) + std::abs(origin.y));
    if (screen.x < low.x - margin || screen.x > high.x + margin || screen.y < low.y - margin ||
        screen.y > high.y + margin) {
        return false;
    }
    // The exact test, which takes rotation into account; the box above can only reject.
    return local.Contains(ScreenToLocal(screen));
}

float ElementWalk::Frame::RotationDegrees() const { return glm::degrees(std::atan2(world[0][1], world[0][0])); }

glm::vec2 ElementWalk::Frame::PixelsPerUnit() const {
    return {glm::length(glm::vec2(world[0])), glm::length(glm::vec2(world[1]))};
}

ElementWalk::Frame ElementWalk::Begin(const RectTransform& element) {
    // Must precede the reading of LocalToWorld, since a resized ancestor may not have re-applied
    // its children's positions yet.
    element.SyncChain();
    Frame f;
    f.size = element.Size();
    f.pivot = element.pivot_;
    f.world = element.GetTransform().LocalToWorld();
    return f;
}

// Expects a parent frame that is already in step, from Begin or an earlier Next. Size and pivot
// come from that frame, which spares the climb to the root that Size makes.
ElementWalk::Frame ElementWalk::Next(const Frame& parent, const RectTransform& child) {
    const RectTransform::ParentLayout layout{parent.size, parent.pivot};
    child.SyncSelfUnder(&layout);
    Frame f;
    f.size = child.SizeUnder(&layout);
    f.pivot = child.pivot_;
    f.world = parent.world * LocalMatrix(child.GetTransform());
    return f;
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    // A transform moved since the last sync is adopted under the old anchors first; afterwards it
    // would be measured from the wrong reference point. The closing SyncTree re-applies the
    // unchanged anchored position and carries the new size down to the descendants.
    SyncSelf();
    anchorMin_ = min;
    anchorMax_ = max;
    SyncTree();
}

void RectTransform::SetPivot(glm::vec2 pivot) {
    // The same order as in SetAnchors. With point anchors the reference does not depend on the
    // pivot, so the pivot stays where it is and the rectangle shifts around it: a width of 100
    // spans -50 to 50 at pivot 0.5, and 0 to 100 at pivot 0.
    SyncSelf();
    pivot_ = pivot;
    SyncTree();
}

void RectTransform::SetSizeDelta(glm::vec2 sizeDelta) {
    SyncSelf();
    sizeDelta_ = sizeDelta;
    SyncTree();
}

glm::vec2 RectTransform::AnchoredPosition() const {
    // Picks up a transform that was moved directly, so this read can change the mutable placement
    // fields.
    SyncSelf();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
    ParentLayout layout;
    const bool hasParent = ParentLayoutOf(layout);
    anchoredPosition_ = position;
    // Recorded together with the transform, so the next sync does not mistake this placement for
    // an outside move. No earlier sync is needed, as the old position is replaced, and the
    // children need none, as their layout depends on the parent's size and pivot alone.
    appliedLocal_ = AnchorReferenceUnder(hasParent ? &layout : nullptr) + position;
    Transform& t = GetTransform();
    t.SetLocalPosition(glm::vec3(appliedLocal_, t.LocalPosition().z));
}

void RectTransform::Awake() {
    if (std::isnan(templateAnchoredPosition_.x)) return;
    SetAnchoredPosition(templateAnchoredPosition_);
    // Back to NaN, so that a second call would not apply the template's position again.
    templateAnchoredPosition_ = glm::vec2(std::numeric_limits<float>::quiet_NaN());
}

RectTransform* RectTransform::ParentRect() const {
    const GameObject* parent = GetGameObject().Parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::OwnLayoutCanvas() const {
    // A canvas on an element that has a parent element does not lay it out, so null is returned
    // for it.
    return ParentRect() ? nullptr : GetGameObject().GetComponent<Canvas>();
}

Canvas* RectTransform::RootCanvas() const {
    const RectTransform* root = this;
    while (const RectTransform* parent = root->ParentRect()) root = parent;
    return root->OwnLayoutCanvas();
}

bool RectTransform::ParentLayoutOf(ParentLayout& out) const {
    const RectTransform* parent = ParentRect();
    if (!parent) return false;
    out = {parent->Size(), parent->pivot_};
    return true;
}

glm::vec2 RectTransform::SizeUnder(const ParentLayout* parent) const {
    // In a parent of 800 by 600, anchors 0 to 1 with a size delta of (-20, -20) give 780 by 580.
    // Equal anchors cancel the parent's share and leave the size delta.
    if (parent) return (anchorMax_ - anchorMin_) * parent->size + sizeDelta_;
    if (const Canvas* canvas = GetGameObject().GetComponent<Canvas>()) return canvas->Size();
    return sizeDelta_;
}

glm::vec2 RectTransform::AnchorReferenceUnder(const ParentLayout* parent) const {
    if (!parent) return glm::vec2(0.0f);
    // The parent's lower-left corner relative to its pivot. For a parent 800 wide with pivot 0.5
    // this is -400, so anchors at the right edge (1) give a reference of -400 + 800 = 400.
    const glm::vec2 min = -parent->pivot * parent->size;
    return min + parent->size * glm::mix(anchorMin_, anchorMax_, pivot_);
}

glm::vec2 RectTransform::Size() const {
    ParentLayout layout;
    // Recurses through ParentLayoutOf up to the outermost element, so the cost grows with depth.
    return SizeUnder(ParentLayoutOf(layout) ? &layout : nullptr);
}

Rect RectTransform::LocalRect() const {
    const glm::vec2 size = Size();
    // A size of (200, 50) with pivot (0, 1) spans 0 to 200 across and -50 to 0 upward.
    return {-pivot_ * size, (glm::vec2(1.0f) - pivot_) * size};
}

void RectTransform::SyncSelfUnder(const ParentLayout* parent) const {
    Transform& t = GetTransform();
    const glm::vec3 local = t.LocalPosition();
    Canvas* canvas = parent ? nullptr : GetGameObject().GetComponent<Canvas>();
    if (canvas) {
        // The canvas puts its element on the screen: one canvas unit is ScaleFactor pixels.
        const glm::vec2 screen = canvas->ScreenSize();
        const float scale = canvas->ScaleFactor();
        // On a 1920 by 1080 screen a pivot of 0.5 lands at (960, 540). Position, scale and
        // rotation set on this element from outside are overwritten at each sync; only z is kept.
        anchoredPosition_ = pivot_ * screen;
        appliedLocal_ = anchoredPosition_;
        t.SetLocalPosition(glm::vec3(appliedLocal_, local.z));
        t.SetLocalScale(glm::vec3(scale, scale, 1.0f));
        t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (canvas->appliedScreen_ != screen) {
            // Keep children's anchored positions as the canvas changes size.
            canvas->appliedScreen_ = screen;
            const GameObject& object = GetGameObject();
            for (size_t i = 0; i < object.ChildCount(); ++i) {
                if (auto* child = object.Child(i).GetComponent<RectTransform>()) child->SyncTree();
            }
        }
        return;
    }
    const glm::vec2 reference = AnchorReferenceUnder(parent);
    const glm::vec2 xy(local);
    // NaN never compares equal, so the first agreement adopts the transform as placed.
    if (xy != appliedLocal_) anchoredPosition_ = xy - reference;
    appliedLocal_ = reference + anchoredPosition_;
    // Writes only on a real change, so a sync that finds agreement leaves the transform untouched.
    if (appliedLocal_ != xy) t.SetLocalPosition(glm::vec3(appliedLocal_, local.z));
}

void RectTransform::SyncSelf() const {
    ParentLayout layout;
    SyncSelfUnder(ParentLayoutOf(layout) ? &layout : nullptr);
}

void RectTransform::SyncChain() const {
    // The order up the chain is free, because sizes come from the anchors and the canvas, not from
    // positions already applied.
    for (const RectTransform* r = this; r; r = r->ParentRect()) r->SyncSelf();
}

void RectTransform::SyncTree() const {
    SyncSelf();
    const GameObject& object = GetGameObject();
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        // A child without a RectTransform ends its branch; elements below it are not reached.
        if (auto* child = object.Child(i).GetComponent<RectTransform>()) child->SyncTree();
    }
}

Rect RectTransform::ScreenRect() const { return ElementWalk::Begin(*this).ScreenRect(); }

Rect RectTransform::CanvasRect() const {
    const Rect screen = ScreenRect();
    const Canvas* canvas = RootCanvas();
    // Outside any canvas there are no canvas units, so the result stays in screen pixels.
    if (!canvas) return screen;
    return {canvas->ScreenToCanvasPoint(screen.min), canvas->ScreenToCanvasPoint(screen.max)};
}

glm::vec2 RectTransform::ScreenToLocalPoint(glm::vec2 screen) const {
    return ElementWalk::Begin(*this).ScreenToLocal(screen);
}

glm::vec2 RectTransform::LocalToScreenPoint(glm::vec2 local) const {
    // The full matrix is used, so unlike ScreenRect this includes the rotation.
    return glm::vec2(ElementWalk::Begin(*this).world * glm::vec4(local, 0.0f, 1.0f));
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
    return ElementWalk::Begin(*this).ContainsScreenPoint(screen);
}

// Template fields. "anchoredPosition" is applied in the creation step, once the parent
// chain exists, so that it follows the anchors like a placement made in code.
HERD_COMPONENT(RectTransform) {
    r.Field("anchorMin", &RectTransform::anchorMin_);
    r.Field("anchorMax", &RectTransform::anchorMax_);
    r.Field("pivot", &RectTransform::pivot_);
    r.Field("sizeDelta", &RectTransform::sizeDelta_);
    // Goes to the waiting field, because the first sync would overwrite anchoredPosition_ with a
    // value derived from the transform.
    r.Field("anchoredPosition", &RectTransform::templateAnchoredPosition_);
    r.Field("raycastTarget", &RectTransform::raycastTarget_);
}

}  // namespace herd
