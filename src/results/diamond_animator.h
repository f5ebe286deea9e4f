#pragma once
// A burst of icons (diamonds, say) from `From` to `Target`, both local positions under the
// same canvas; it touches no wallet. Icon sets are kept by size once their last icon has
// landed and reused by the next run of that size.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"

namespace herd {

class DiamondAnimator : public Component {
public:
    Ref<Canvas> _parentCanvas;
    Ref<RectTransform> From;
    Ref<RectTransform> Target;
    Ref<Image> _iconPref;
    std::vector<std::vector<Ref<Image>>> DiamondsList;

    void PlayAnimation(int amount);
};

}  // namespace herd
