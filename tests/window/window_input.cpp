// The window's keys and gamepad as the game hears them: key presses and a virtual gamepad's
// stick and start button go in through SDL, and the window's events must name the key, the
// stick's direction on the screen (y up) without its dead zone, and the back press.
//   herd_window_input        (exit 0 when every case holds)
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/frontend/injected_input.h"
#include "platform/render/frontend/window.h"

namespace {

using namespace herd;

// Events travel through SDL's queue at once; the bound turns a lost one into a failure.
constexpr int kPolls = 20;

std::vector<WindowEvent> Poll(Window& window) {
    std::vector<WindowEvent> all;
    for (int i = 0; i < kPolls; ++i) {
        const std::vector<WindowEvent>& events = window.PollEvents();
        all.insert(all.end(), events.begin(), events.end());
    }
    return all;
}

std::optional<WindowEvent> Last(const std::vector<WindowEvent>& events, WindowEventType type) {
    std::optional<WindowEvent> found;
    for (const WindowEvent& e : events)
        if (e.type == type) found = e;
    return found;
}

struct KeyCase {
    const char* key;
    bool down;
    const char* heard;  // the key's name in a Key event, "back", or "" for nothing
};

struct StickCase {
    glm::vec2 hardware;  // as the pad reports it, y downward
    glm::vec2 heard;     // as the window reports it, y up
};

}  // namespace

int main() {
    WindowOptions options;
    options.width = 128;
    options.height = 128;
    std::unique_ptr<Window> window = Window::Create(options);
    if (!window) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    int failures = 0;
    const auto fail = [&](const std::string& what) {
        std::fprintf(stderr, "FAIL: %s\n", what.c_str());
        ++failures;
    };

    const std::vector<KeyCase> keys = {
        {"right", true, "right"}, {"right", false, "right"}, {"w", true, "w"},
        {"d", true, "d"},         {"space", true, "space"},  {"q", true, ""},
        {"escape", true, "back"}, {"escape", false, ""},  // a release is not another press
    };
    for (const KeyCase& c : keys) {
        const std::string name = std::string(c.key) + (c.down ? " down" : " up");
        if (!InjectKey(c.key, c.down)) {
            fail(name + ": not injected");
            continue;
        }
        const std::vector<WindowEvent> events = Poll(*window);
        const auto key = Last(events, WindowEventType::Key);
        const auto back = Last(events, WindowEventType::Back);
        const std::string heard = key ? key->key : back ? "back" : "";
        if (heard != c.heard) fail(name + ": heard '" + heard + "', not '" + c.heard + "'");
        if (key && key->held != c.down) fail(name + ": heard as " + (key->held ? "held" : "released"));
        if (Last(events, WindowEventType::Quit)) fail(name + ": the window quit");
    }

    std::string why;
    std::unique_ptr<VirtualGamepad> pad = VirtualGamepad::Plug(why);
    if (!pad) {
        fail(why);
        return 1;
    }
    Poll(*window);  // the window hears of the pad and opens it
    const std::vector<StickCase> sticks = {
        {{1.0f, 0.0f}, {1.0f, 0.0f}},   {{0.0f, -1.0f}, {0.0f, 1.0f}},
        {{-1.0f, 0.0f}, {-1.0f, 0.0f}}, {{0.1f, 0.1f}, {0.0f, 0.0f}},  // at rest, a little off centre
        {{0.6f, 0.0f}, {0.5f, 0.0f}},  // past the dead zone, the rest of the travel stretched
        {{0.0f, 0.0f}, {0.0f, 0.0f}},
    };
    for (const StickCase& c : sticks) {
        pad->SetLeftStick(c.hardware);
        const auto stick = Last(Poll(*window), WindowEventType::Stick);
        const std::string name = "stick at " + std::to_string(c.hardware.x) + "," + std::to_string(c.hardware.y);
        if (!stick) {
            fail(name + ": no stick event");
            continue;
        }
        if (std::abs(stick->stick.x - c.heard.x) > 0.01f || std::abs(stick->stick.y - c.heard.y) > 0.01f)
            fail(name + ": heard " + std::to_string(stick->stick.x) + "," + std::to_string(stick->stick.y));
    }
    pad->SetStart(true);
    if (!Last(Poll(*window), WindowEventType::Back)) fail("start pressed: no back");
    pad->SetStart(false);
    if (Last(Poll(*window), WindowEventType::Back)) fail("start released: another back");
    pad.reset();
    const auto unplugged = Last(Poll(*window), WindowEventType::Stick);
    if (!unplugged || unplugged->stick != glm::vec2(0.0f)) fail("unplugged: the stick was not let go");

    if (failures == 0) std::printf("ok\n");
    return failures == 0 ? 0 : 1;
}
