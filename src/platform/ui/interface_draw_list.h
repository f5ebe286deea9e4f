#pragma once
// The interface as plain drawing commands, in drawing order (later on top), for the
// front-end to rasterise. Built headless from the active canvases; nothing here refers
// to a component, so a command list can be kept, compared or drawn anywhere.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/fill.h"
#include "platform/ui/rect.h"

namespace herd {

class World;
class Canvas;

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

enum class ButtonLook { None, Normal, Pressed, Disabled };

enum class DrawKind { Image, RawImage, Text };

struct InterfaceDrawCommand {
    DrawKind kind = DrawKind::Image;
    // Screen pixels, origin bottom-left, y up, before rotation; the element turns by
    // `rotation` degrees (counter-clockwise) about `pivot`.
    Rect rect;
    glm::vec2 pivot{0.0f};
    float rotation = 0.0f;
    glm::vec4 color{1.0f};  // canvas-group alpha already applied
    int sortOrder = 0;      // of the canvas the element belongs to

    // Image: the sprite in `name`.
    Fill fill;
    bool preserveAspect = false;

    // RawImage: the texture in `name`, and the part of it shown (texture units; may
    // leave 0..1, the texture repeats).
    Rect uvRect{{0.0f, 0.0f}, {1.0f, 1.0f}};

    // Text: the text in `name`; the size in pixels.
    float fontSize = 0.0f;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool bold = false;

    // Outline drawn behind the graphic, offset by the distance in pixels.
    bool outline = false;
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 outlineDistance{0.0f};

    // The look of the button whose graphic this is (None when it is not a button's).
    ButtonLook buttonLook = ButtonLook::None;

    uint32_t nameOffset = 0;
    uint32_t nameLength = 0;
};

class InterfaceDrawList {
public:
    InterfaceDrawList() {
        commands_.reserve(128);
        names_.reserve(2048);
        canvases_.reserve(8);
    }

    // Replaces the list with the world's active canvases, lowest sort order first, each
    // in hierarchy order (parents before children, later siblings after earlier ones).
    // Fully transparent graphics are left out. Keeps its capacity from frame to frame.
    void Build(const World& world);
    void Clear();

    std::span<const InterfaceDrawCommand> Commands() const { return commands_; }
    // The sprite, texture or text of a command; valid until the next Build.
    std::string_view NameOf(const InterfaceDrawCommand& command) const {
        return std::string_view(names_).substr(command.nameOffset, command.nameLength);
    }

    void Add(InterfaceDrawCommand command, std::string_view name);

private:
    std::vector<InterfaceDrawCommand> commands_;
    std::string names_;
    std::vector<Canvas*> canvases_;
};

}  // namespace herd
