#pragma once
// Pointer and axis input as the game sees it. The window (or a test) injects raw events;
// at the start of a frame they are handed to the interface under the pointer.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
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
    // A window that loses the focus never hears the releases of the keys held then.
    void ReleaseKeys() { heldKeys_.clear(); }

    // Steering by keys or a stick, as a direction on the screen (x right, y up) at most 1 long:
    // the arrows and W, A, S, D held give a unit vector (a diagonal too, no faster); with none
    // held, the axes "Horizontal" and "Vertical" (a gamepad's left stick).
    glm::vec2 Steering() const;

    // Escape on the desktop, the back button on a phone. A press reaches the frame after it;
    // the screen that answers it takes it (true once per press). A press nobody took is still
    // unanswered after the frame, until the next one begins; the world quits on it.
    void PressBack() { backPending_ = true; }
    bool TakeBack() { return std::exchange(backThisFrame_, false); }
    bool BackUnanswered() const { return backThisFrame_; }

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
    bool backPending_ = false;
    bool backThisFrame_ = false;
    int screenWidth_ = 720;
    int screenHeight_ = 1280;
};

}  // namespace herd
