/*
 * Opens an SDL window with a current OpenGL context, turns SDL's event queue into the game's own
 * events, and reads the back buffer for screenshots. PollEvents rebuilds one shared event list per
 * call and updates the pause, quit and pointer state as it goes; a quit request, once set, stays
 * set. Pointer positions and pixel rows are both flipped between top-first and bottom-first order
 * here. The GL calls act on whichever context is current, which Create leaves as this window's.
 */
#include "platform/render/frontend/window.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/core/log.h"

namespace herd {

// Plain handles with no destructor: Window's destructor releases them, so a failure in Create
// before a Window exists has to undo each step by hand.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

std::unique_ptr<Window> Window::Create(const WindowOptions& options) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("window: SDL could not start: ") + SDL_GetError());
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int width = options.width;
    int height = options.height;
    SDL_Rect usable;
    // The order of the tests matters: usable holds values only once SDL_GetDisplayUsableBounds has
    // succeeded, and the size checks keep the divisions below meaningful. A window that already
    // fits keeps its exact size.
    if (options.fitToDisplay && !options.fullscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 &&
        usable.h > 0 && (width > usable.w || height > usable.h)) {
        // Leave room for the window's frame, which the usable area does not count.
        const float scale =
            0.92f * std::min(static_cast<float>(usable.w) / width, static_cast<float>(usable.h) / height);
        // One factor for both sides keeps the shape. For 720x1280 on a usable 1920x1040, the
        // height decides: 0.92 * 0.8125 = 0.7475, giving 538x956 after truncation. The floor of 1
        // keeps a side from reaching zero.
        width = std::max(1, static_cast<int>(width * scale));
        height = std::max(1, static_cast<int>(height * scale));
    }
    auto impl = std::make_unique<Impl>();
    impl->window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!impl->window) {
        Log::Error(std::string("window: could not open a window: ") + SDL_GetError());
        SDL_Quit();
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        Log::Error(std::string("window: no OpenGL 3.3 core context: ") + SDL_GetError());
        SDL_DestroyWindow(impl->window);
        SDL_Quit();
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    auto window = std::unique_ptr<Window>(new Window(std::move(impl)));
    // Room for 64 events up front; clear() keeps the capacity, so ordinary frames need no
    // allocation.
    window->events_.reserve(64);
    Log::Info("window: " + std::to_string(window->DrawableSize().x) + "x" + std::to_string(window->DrawableSize().y) +
              " on " + window->GlRenderer());
    return window;
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// The context goes before the window it was made for. SDL_Quit then shuts down every SDL
// subsystem, audio included, so other users of SDL should be finished by this point.
Window::~Window() {
    SDL_GL_DeleteContext(impl_->context);
    SDL_DestroyWindow(impl_->window);
    SDL_Quit();
}

glm::ivec2 Window::DrawableSize() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return {w, h};
}

void Window::PushPointer(PointerEventKind kind, int x, int y) {
    // SDL reports window coordinates from the top; the game wants drawable pixels from
    // the bottom.
    int ww = 1;
    int wh = 1;
    SDL_GetWindowSize(impl_->window, &ww, &wh);
    const glm::ivec2 drawable = DrawableSize();
    const float sx = ww > 0 ? static_cast<float>(drawable.x) / ww : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(drawable.y) / wh : 1.0f;
    // With a 720x1280 window and a 1440x2560 drawable, both scales are 2, so a click at (100, 200)
    // becomes (200, 2560 - 400) = (200, 2160). The result is stored because enter and leave events
    // bring no position of their own.
    pointer_ = {x * sx, drawable.y - y * sy};
    PushPointer(kind);
}

void Window::PushPointer(PointerEventKind kind) {
    WindowEvent e;
    e.type = WindowEventType::Pointer;
    e.pointer = {kind, pointer_};
    events_.push_back(e);
}

namespace {

// The keys the game reads, by the names Input::GetKey uses; null for the others.
const char* KeyName(SDL_Keycode key) {
    // Indexed by distance from SDLK_a, which works because SDL's letter codes are consecutive:
    // SDLK_d gives 3, "d". The names are string literals, so an event can hold the bare pointer
    // indefinitely.
    static constexpr const char* kLetters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                               "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
    if (key >= SDLK_a && key <= SDLK_z) return kLetters[key - SDLK_a];
    switch (key) {
        case SDLK_SPACE: return "space";
        case SDLK_LEFT: return "left";
        case SDLK_RIGHT: return "right";
        case SDLK_UP: return "up";
        case SDLK_DOWN: return "down";
        default: return nullptr;
    }
}

}  // namespace

// The returned reference is to the member list, so its contents last only until the next call.
const std::vector<WindowEvent>& Window::PollEvents() {
    events_.clear();
    // Minimising can bring both a minimised and a focus-lost event. Comparing with paused_ lets
    // just the first through, so Pause and Resume strictly alternate.
    auto setPaused = [&](bool paused) {
        if (paused_ == paused) return;
        paused_ = paused;
        WindowEvent e;
        e.type = paused ? WindowEventType::Pause : WindowEventType::Resume;
        events_.push_back(e);
    };
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT:
                quitRequested_ = true;
                events_.push_back({WindowEventType::Quit});
                break;
            case SDL_KEYDOWN:
                if (ev.key.keysym.sym == SDLK_ESCAPE) {
                    quitRequested_ = true;
                    events_.push_back({WindowEventType::Quit});
                }
                // Escape also passes through the key lookup below, but KeyName has no name for it,
                // so it yields no Key event.
                [[fallthrough]];
            case SDL_KEYUP:
                // A held key repeats its down; the game only wants the change.
                if (const char* name = KeyName(ev.key.keysym.sym); name && !ev.key.repeat) {
                    WindowEvent e;
                    e.type = WindowEventType::Key;
                    e.key = name;
                    e.keyDown = ev.type == SDL_KEYDOWN;
                    events_.push_back(e);
                }
                break;
            // The game has one pointer: the other buttons do not press it.
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.button == SDL_BUTTON_LEFT) PushPointer(PointerEventKind::Down, ev.button.x, ev.button.y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.button == SDL_BUTTON_LEFT) PushPointer(PointerEventKind::Up, ev.button.x, ev.button.y);
                break;
            case SDL_MOUSEMOTION: PushPointer(PointerEventKind::Move, ev.motion.x, ev.motion.y); break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_ENTER: PushPointer(PointerEventKind::Enter); break;
                    case SDL_WINDOWEVENT_LEAVE: PushPointer(PointerEventKind::Exit); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED: setPaused(true); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED: setPaused(false); break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        WindowEvent e;
                        e.type = WindowEventType::Resized;
                        // The event's own numbers are in window coordinates; asking for the
                        // drawable size gives pixels, which differ on a high-density display.
                        e.size = DrawableSize();
                        events_.push_back(e);
                        break;
                    }
                    // SDL also sends SDL_QUIT when the last window closes, so one close can put
                    // Quit in the list twice; handling it must tolerate repeats.
                    case SDL_WINDOWEVENT_CLOSE:
                        quitRequested_ = true;
                        events_.push_back({WindowEventType::Quit});
                        break;
                    default: break;
                }
                break;
            default: break;
        }
    }
    return events_;
}

void Window::Swap() { SDL_GL_SwapWindow(impl_->window); }

namespace {

// GL rows start at the bottom; images start at the top.
void FlipRows(uint8_t* pixels, size_t rowBytes, int rows) {
    std::vector<uint8_t> swap(rowBytes);
    // Swaps pairs from the outside in. With 5 rows, 0 trades with 4 and 1 with 3, while the middle
    // row stays; 0 or 1 rows need no work.
    for (int y = 0; y < rows / 2; ++y) {
        uint8_t* a = pixels + y * rowBytes;
        uint8_t* b = pixels + (rows - 1 - y) * rowBytes;
        std::memcpy(swap.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, swap.data(), rowBytes);
    }
}

}  // namespace

std::vector<uint8_t> Window::ReadPixels(glm::ivec2& size) const {
    size = DrawableSize();
    std::vector<uint8_t> pixels(static_cast<size_t>(size.x) * size.y * 4);
    glReadBuffer(GL_BACK);
    // Alignment 1 rules out padding between rows, whatever was set before, so they match the
    // size.x * 4 stride that FlipRows steps by.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    FlipRows(pixels.data(), static_cast<size_t>(size.x) * 4, size.y);
    return pixels;
}

bool Window::SavePng(const std::string& path) const {
    const glm::ivec2 size = DrawableSize();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The lambda borrows size by reference, so it is usable only during this call.
    return WritePng(path, size.x, size.y, [&](int first, int count, uint8_t* out) {
        // Turns a band counted from the top into GL's lowest row of that band. At height 1280,
        // first 64 and count 64 read from row 1152 up to 1215; flipping within the band then puts
        // its top row first.
        glReadPixels(0, size.y - first - count, size.x, count, GL_RGBA, GL_UNSIGNED_BYTE, out);
        FlipRows(out, static_cast<size_t>(size.x) * 4, count);
    });
}

std::string Window::GlRenderer() const {
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString returns null when it fails, for instance with no current context, and a
    // std::string must not be built from null.
    return text ? text : "an unknown renderer";
}

}  // namespace herd
