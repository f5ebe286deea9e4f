#pragma once
// A material's look as two colours: the base colour and the emission colour.
#include "platform/core/color.h"
#include "platform/core/component_registry.h"

namespace herd {

struct MaterialColorSet {
    herd::Color Color;  // the base colour
    herd::Color Emission;
};

HERD_RECORD(MaterialColorSet) {
    r.Field("Color", &MaterialColorSet::Color);
    r.Field("Emission", &MaterialColorSet::Emission);
}

}  // namespace herd
