#pragma once
// A radially filled disc drawn on the ground: a hunter's field of view. It behaves like
// a radially filled interface image lying in its object's local x-y plane: the fill
// starts at the local +y edge and sweeps `fillAmount` of a full turn, clockwise as seen
// from the image's front (its local -z side). Lay it on the ground under a parent turned
// 90 degrees about x: local +y then points along the parent's forward and the front faces
// up. A roll of half the opening about z centres the sector on forward:
//
//     sight.fillAmount = angle / 360;  sightTransform.SetLocalEulerAngles({0, 0, angle / 2});
//
// The radius scales with the object (the larger of its x and y world scale).
#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/render/scene_draw_list.h"

namespace herd {

class SightSector : public Component {
public:
    Color color{1.0f, 0.32f, 0.25f, 0.35f};
    float radius = 1.0f;      // at scale 1
    float fillAmount = 1.0f;  // part of a full turn, 0..1
    bool fillClockwise = true;
    float innerFraction = 0.4f;  // the inner part, out to this share of the radius, is stronger

    float FillAmount() const { return fillAmount; }
    void SetFillAmount(float amount) { fillAmount = amount < 0.0f ? 0.0f : (amount > 1.0f ? 1.0f : amount); }

    // The sector as it lies on the ground now, in world space.
    SectorDraw Sector() const;
};

}  // namespace herd
