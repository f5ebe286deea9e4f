/*
 * Sets up the screen and a root canvas before a test body starts, then lets the test place
 * elements beneath it. The overloads without a parent use the root canvas, and the image builders
 * go through Box and Element, so the rectangle is in place before the image is added. References
 * returned here belong to objects in the fixture's world.
 */
#pragma once
// A headless world with one 720 x 1280 canvas, and builders for interface elements.
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "support/world_fixture.h"

namespace herd::testing {

struct Placement {
    // Equal anchors pin the element to one point, so size is its real extent. By default that is a
    // 100 by 100 box centred on its parent.
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{100.0f};
};

class UiTest : public WorldTest {
protected:
    UiTest() {
        SetScreen(720, 1280);
        canvas_ = &MakeCanvas("Canvas");
    }

    void SetScreen(int width, int height) { world_.GetInput().SetScreenSize(width, height); }

    Canvas& MakeCanvas(const char* name, int sortOrder = 0, GameObject* parent = nullptr) {
        GameObject& object = Make(name, parent);
        object.AddComponent<RectTransform>();
        Canvas& canvas = object.AddComponent<Canvas>();
        canvas.SetSortOrder(sortOrder);
        return canvas;
    }

    GameObject& Root() const { return canvas_->GetGameObject(); }

    RectTransform& Element(const char* name, GameObject& parent, const Placement& p = {}) {
        GameObject& object = Make(name, &parent);
        RectTransform& rect = object.AddComponent<RectTransform>();
        rect.SetAnchors(p.anchorMin, p.anchorMax);
        rect.SetPivot(p.pivot);
        rect.SetSizeDelta(p.size);
        rect.SetAnchoredPosition(p.position);
        return rect;
    }
    RectTransform& Element(const char* name, const Placement& p = {}) { return Element(name, Root(), p); }

    // A box with its bottom-left corner at a canvas point, under the parent's bottom-left.
    RectTransform& Box(const char* name, GameObject& parent, glm::vec2 corner, glm::vec2 size) {
        // The values fill Placement in declaration order: both anchors, pivot, position, size. All
        // are of the same type, so reordering those fields would misplace boxes without a compile
        // error.
        return Element(name, parent, {glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.0f), corner, size});
    }

    Image& ImageBox(const char* name, GameObject& parent, glm::vec2 corner, glm::vec2 size) {
        Image& image = Box(name, parent, corner, size).GetGameObject().AddComponent<Image>();
        image.SetSprite(name);
        return image;
    }
    Image& ImageBox(const char* name, glm::vec2 corner, glm::vec2 size) { return ImageBox(name, Root(), corner, size); }

    Canvas* canvas_ = nullptr;
};

}  // namespace herd::testing
