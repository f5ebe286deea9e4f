#pragma once
// How much of an image is drawn, from which edge and which way: one vocabulary from the
// image component through the interface's commands to the shapes the front-end draws.
namespace herd {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// Where a fill starts: Left or Right for horizontal fills, Bottom or Top for vertical
// ones, the edge the sweep starts from for radial fills.
enum class FillOrigin { Bottom, Right, Top, Left };

struct Fill {
    FillMethod method = FillMethod::None;  // None draws the whole image
    float amount = 1.0f;                   // 0..1
    FillOrigin origin = FillOrigin::Left;
    bool clockwise = true;  // radial only
};

// Where a radial fill starts, in degrees counter-clockwise from the right (y up).
inline float RadialStartDegrees(FillOrigin origin) {
    switch (origin) {
        case FillOrigin::Bottom: return -90.0f;
        case FillOrigin::Right: return 0.0f;
        case FillOrigin::Top: return 90.0f;
        case FillOrigin::Left: break;
    }
    return 180.0f;
}

}  // namespace herd
