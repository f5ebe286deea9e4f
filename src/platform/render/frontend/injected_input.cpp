/*
 * Feeds made-up input into SDL so that tests can drive a window without hardware. InjectKey pushes
 * a finished key event onto SDL's queue, while VirtualGamepad attaches a virtual device whose
 * state SDL turns into events itself. A gamepad holds one reference on SDL's controller subsystem
 * from Plug to its destructor, and its setters do nothing until something else has opened the
 * device.
 */
#include "platform/render/frontend/injected_input.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace herd {

namespace {

// Goes from device index to instance id to the handle already open for it, without opening one;
// null while nobody has the device open.
SDL_Joystick* Opened(int index) { return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index)); }

}  // namespace

bool InjectKey(const std::string& name, bool down) {
    const SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
    if (code == SDL_SCANCODE_UNKNOWN) return false;
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.scancode = code;
    ev.key.keysym.sym = SDL_GetKeyFromScancode(code);
    return SDL_PushEvent(&ev) == 1;
}

std::unique_ptr<VirtualGamepad> VirtualGamepad::Plug(std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        why = std::string("no gamepad support: ") + SDL_GetError();
        return nullptr;
    }
    // Sized by SDL's controller enums, so that SDL_CONTROLLER_AXIS_* and SDL_CONTROLLER_BUTTON_*
    // serve directly as raw indices in the setters; there are no hats.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0) {
        why = std::string("no virtual gamepad: ") + SDL_GetError();
        // SDL counts subsystem starts, so each successful init needs one quit on every way out.
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        return nullptr;
    }
    return std::unique_ptr<VirtualGamepad>(new VirtualGamepad(index));
}

VirtualGamepad::~VirtualGamepad() {
    SDL_JoystickDetachVirtual(index_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void VirtualGamepad::SetLeftStick(glm::vec2 position) {
    // Values are only taken from a joystick that is open: the window opens it when it hears
    // of the device.
    SDL_Joystick* stick = Opened(index_);
    if (!stick) return;
    // Clamping first keeps the product inside Sint16: 1 gives 32767, -1 gives -32767, and 2 also
    // gives 32767.
    const auto raw = [](float v) { return static_cast<Sint16>(std::clamp(v, -1.0f, 1.0f) * 32767.0f); };
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, raw(position.x));
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, raw(position.y));
}

void VirtualGamepad::SetStart(bool pressed) {
    if (SDL_Joystick* stick = Opened(index_))
        SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, pressed ? SDL_PRESSED : SDL_RELEASED);
}

}  // namespace herd
