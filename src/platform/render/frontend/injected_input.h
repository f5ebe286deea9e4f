#pragma once
// Input made up in software for tests of the window's own input: key presses as the keyboard
// sends them, and a gamepad SDL takes for a plugged-in one. Both reach Window::PollEvents the
// way real devices do. Use them while a Window is open (SDL is started by it).
#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace herd {

// The key `name` ("right", "w", "escape") going down or up; false for a name it does not know.
bool InjectKey(const std::string& name, bool down);

class VirtualGamepad {
public:
    // Null with `why` when SDL cannot make one.
    static std::unique_ptr<VirtualGamepad> Plug(std::string& why);
    ~VirtualGamepad();  // unplugs it
    VirtualGamepad(const VirtualGamepad&) = delete;
    VirtualGamepad& operator=(const VirtualGamepad&) = delete;

    // Each in [-1, 1] as the hardware reports it: x right, y downward.
    void SetLeftStick(glm::vec2 position);
    void SetStart(bool pressed);

private:
    explicit VirtualGamepad(int index) : index_(index) {}
    int index_;
};

}  // namespace herd
