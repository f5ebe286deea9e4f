#pragma once
// Pointer and axis input as the game sees it. The window (or a test) injects raw events;
// at the start of a frame they are handed to the interface under the pointer.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace herd {

enum class PointerEventKind { Down, Move, Up, Enter, Exit };

// Screen positions are pixels, origin at the bottom-left, y up.
struct PointerEvent {
    PointerEventKind kind;
    glm::vec2 position;
    int pointerId = 0;
};

// The interface layer routes pointer events to its elements.
class PointerRouter {
public:
    virtual ~PointerRouter() = default;
    virtual void Route(const PointerEvent& event) = 0;
    virtual bool IsOverElement(glm::vec2 position) const = 0;
};

class Input {
public:
    Input() {
        events_.reserve(32);
        processing_.reserve(32);
    }

    void Inject(const PointerEvent& event) { events_.push_back(event); }
    void InjectDown(glm::vec2 p) { Inject({PointerEventKind::Down, p}); }
    void InjectMove(glm::vec2 p) { Inject({PointerEventKind::Move, p}); }
    void InjectUp(glm::vec2 p) { Inject({PointerEventKind::Up, p}); }

    bool PointerPressedThisFrame() const { return pressedThisFrame_; }
    bool PointerReleasedThisFrame() const { return releasedThisFrame_; }
    bool PointerHeld() const { return held_; }
    bool TouchBeganThisFrame() const { return pressedThisFrame_; }
    glm::vec2 PointerPosition() const { return position_; }
    bool IsPointerOverInterfaceElement() const;

    // "Horizontal" and "Vertical", each in [-1, 1]; other names read 0.
    float GetAxis(std::string_view name) const;
    void SetAxis(std::string_view name, float value);

    // Keyboard keys held now, by name ("space", "a"); the window or a test sets them.
    bool GetKey(std::string_view key) const {
        return std::find(heldKeys_.begin(), heldKeys_.end(), key) != heldKeys_.end();
    }
    void SetKey(std::string_view key, bool held) {
        auto it = std::find(heldKeys_.begin(), heldKeys_.end(), key);
        if (held && it == heldKeys_.end()) heldKeys_.emplace_back(key);
        if (!held && it != heldKeys_.end()) heldKeys_.erase(it);
    }

    // A key from the window: held or let go, and the arrow keys stand for the two axes a
    // stick would give (right minus left, up minus down).
    void PressKey(std::string_view key, bool held);

    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }
    void SetScreenSize(int width, int height) {
        screenWidth_ = width;
        screenHeight_ = height;
    }

    void SetRouter(PointerRouter* router) { router_ = router; }
    PointerRouter* Router() const { return router_; }

    // Frame hooks, called by World.
    void BeginFrame();
    void EndFrame() {
        pressedThisFrame_ = false;
        releasedThisFrame_ = false;
    }

private:
    std::vector<PointerEvent> events_;
    std::vector<PointerEvent> processing_;
    PointerRouter* router_ = nullptr;
    glm::vec2 position_{0.0f};
    bool held_ = false;
    bool pressedThisFrame_ = false;
    bool releasedThisFrame_ = false;
    std::array<float, 2> axes_{};
    std::vector<std::string> heldKeys_;
    int screenWidth_ = 720;
    int screenHeight_ = 1280;
};

}  // namespace herd
