#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context, its input as plain
// events, buffer swaps and screenshots. No SDL or GL type leaves the front-end.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/input.h"

namespace herd {

struct WindowOptions {
    std::string title = "Herd";
    int width = 720;
    int height = 1280;
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = false;
    // Shrinks a window larger than the display's usable area, keeping its shape.
    bool fitToDisplay = false;
};

enum class WindowEventType {
    Pointer,  // the primary button or finger, as the game's input takes it
    Pause,    // focus lost or minimised
    Resume,   // focus back or restored
    Resized,
    Quit,  // window closed or Escape
    Key,   // a key the game knows went down or up
};

struct WindowEvent {
    WindowEventType type = WindowEventType::Pointer;
    // Pointer: pixels, origin bottom-left, y up. Enter and Exit carry where the pointer
    // was last seen.
    PointerEvent pointer{PointerEventKind::Move, glm::vec2(0.0f)};
    glm::ivec2 size{0};  // Resized: the new drawable size
    // Key: its name as Input::GetKey knows it ("space", "left", "a"), and whether it went down.
    const char* key = nullptr;
    bool keyDown = false;
};

class Window {
public:
    // Null when SDL or the GL context cannot be set up; the reason is logged.
    static std::unique_ptr<Window> Create(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // This frame's events (the list is reused from frame to frame).
    const std::vector<WindowEvent>& PollEvents();
    bool QuitRequested() const { return quitRequested_; }
    bool Paused() const { return paused_; }

    glm::ivec2 DrawableSize() const;
    void Swap();

    // The back buffer as tightly packed RGBA rows, top row first. Call after drawing and
    // before Swap.
    std::vector<uint8_t> ReadPixels(glm::ivec2& size) const;
    // Writes the back buffer as a PNG, read a band of rows at a time; false (and a logged
    // error) on failure.
    bool SavePng(const std::string& path) const;

    // The GL driver's renderer string (for logs and benchmarks).
    std::string GlRenderer() const;

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    void PushPointer(PointerEventKind kind, int x, int y);
    void PushPointer(PointerEventKind kind);

    std::unique_ptr<Impl> impl_;
    std::vector<WindowEvent> events_;
    glm::vec2 pointer_{0.0f};  // where the pointer was last seen
    bool quitRequested_ = false;
    bool paused_ = false;
};

// PNG files; false (and a logged error) on failure. The second form asks for the rows,
// top first, a band at a time: rows(firstRow, rowCount, out) fills rowCount tightly
// packed RGBA rows.
bool WritePng(const std::string& path, int width, int height, const uint8_t* rgbaTopFirst);
using PngRows = std::function<void(int firstRow, int rowCount, uint8_t* out)>;
bool WritePng(const std::string& path, int width, int height, const PngRows& rows);

}  // namespace herd
