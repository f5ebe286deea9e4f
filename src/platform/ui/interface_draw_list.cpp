/*
 * Build gathers the sorted canvases and walks each tree, carrying the layout frame and the
 * accumulated alpha down from parent to child. Each visible graphic becomes one command, appended
 * in visiting order, which is also the drawing order, so reordering the walk changes what covers
 * what. The names of all commands share one string that commands refer to by position.
 */
#include "platform/ui/interface_draw_list.h"

#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/element_parts.h"
#include "platform/ui/element_walk.h"

namespace herd {

namespace {

// Needs a graphic and a rect in parts; Walk checks for both before calling.
void Emit(InterfaceDrawList& out, const ElementParts& parts, const ElementWalk::Frame& frame, float alpha,
          int sortOrder) {
    InterfaceDrawCommand c;
    c.color = parts.graphic->Color();
    c.color.a *= alpha;
    // Leaves out this graphic alone; Walk still goes on to the children.
    if (c.color.a <= 0.0f) return;
    c.rect = frame.ScreenRect();
    // The matrix's fourth column is where the element's local origin lands, and LocalRect puts
    // that origin at the pivot.
    c.pivot = glm::vec2(frame.world[3]);
    c.rotation = frame.RotationDegrees();
    c.sortOrder = sortOrder;
    const glm::vec2 pixels = frame.PixelsPerUnit();
    if (parts.outline) {
        c.outline = true;
        c.outlineColor = parts.outline->EffectColor();
        c.outlineColor.a *= alpha;
        c.outlineDistance = parts.outline->EffectDistance() * pixels;
    }
    if (parts.button) c.buttonLook = parts.button->Look();

    if (const auto* image = dynamic_cast<const Image*>(parts.graphic)) {
        c.kind = DrawKind::Image;
        c.fill = {image->GetFillMethod(), image->FillAmount(), image->GetFillOrigin(), image->FillClockwise()};
        c.preserveAspect = image->PreserveAspect();
        out.Add(c, image->Sprite());
    } else if (const auto* raw = dynamic_cast<const RawImage*>(parts.graphic)) {
        c.kind = DrawKind::RawImage;
        c.uvRect = raw->UvRect();
        out.Add(c, raw->Texture());
    } else if (const auto* text = dynamic_cast<const Text*>(parts.graphic)) {
        c.kind = DrawKind::Text;
        // Font sizes are in the element's units: 32 at 1.5 pixels per unit vertically gives 48
        // pixels.
        c.fontSize = static_cast<float>(text->FontSize()) * pixels.y;
        c.alignment = text->Alignment();
        c.bold = text->Bold();
        out.Add(c, text->GetText());
    }
}

// A null parentFrame marks the canvas whose turn it is. Alpha is passed by value, so a group's
// fade reaches its own subtree and not its siblings.
void Walk(InterfaceDrawList& out, const GameObject& object, const ElementWalk::Frame* parentFrame, float alpha,
          int sortOrder) {
    if (!object.ActiveInHierarchy()) return;
    const ElementParts parts = ElementParts::Of(object);
    // A canvas inside the tree draws in its own turn, by its sort order.
    if (!parts.rect || (parentFrame && parts.canvas)) return;
    const ElementWalk::Frame frame =
        parentFrame ? ElementWalk::Next(*parentFrame, *parts.rect) : ElementWalk::Begin(*parts.rect);
    // Applied before Emit, so a group also fades the graphic on its own object.
    if (parts.group) alpha *= parts.group->Alpha();
    if (parts.graphic) Emit(out, parts, frame, alpha, sortOrder);
    for (size_t i = 0; i < object.ChildCount(); ++i) Walk(out, object.Child(i), &frame, alpha, sortOrder);
}

}  // namespace

void InterfaceDrawList::Clear() {
    commands_.clear();
    names_.clear();
}

void InterfaceDrawList::Add(InterfaceDrawCommand command, std::string_view name) {
    // An offset stays valid when names_ grows and moves its storage, where a pointer would not.
    // After 10 characters of earlier names, "icon" is stored as offset 10, length 4.
    command.nameOffset = static_cast<uint32_t>(names_.size());
    command.nameLength = static_cast<uint32_t>(name.size());
    names_.append(name);
    commands_.push_back(command);
}

void InterfaceDrawList::Build(const World& world) {
    Clear();
    Canvas::CollectInDrawOrder(world, canvases_);
    for (const Canvas* canvas : canvases_) {
        // A canvas inside another tree still fades with the groups above it.
        float alpha = 1.0f;
        // Starts at the parent because Walk applies the canvas's own group; starting at the canvas
        // would count a 0.5 group twice and give 0.25.
        for (const GameObject* o = canvas->GetGameObject().Parent(); o; o = o->Parent()) {
            if (const auto* group = o->GetComponent<CanvasGroup>(); group && group->IsActiveAndEnabled()) {
                alpha *= group->Alpha();
            }
        }
        Walk(*this, canvas->GetGameObject(), nullptr, alpha, canvas->SortOrder());
    }
}

}  // namespace herd
