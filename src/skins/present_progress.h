#pragma once
// The present bar as a row of segments, one per level of a span, coloured done, current
// or to do, the current one animated (its controller's "Speed" 1, the others 0). The
// first span (firstPartCount levels) shows its first segments and then the last segment
// of the row, the present; from the next level on the index cycles through every segment.
// Driven from the scene through the three operations; segments without a controller are
// only coloured.
#include <vector>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"

namespace herd {

class Animator;
class Image;

class PresentProgress : public Component {
public:
    int currentIndex = 0;
    int firstPartCount = 3;

    void Start() override;

    // The bar while `level` is the level being played.
    void SetCurrentPhaseFromLevelBefore(int level);
    void SetCurrentPhaseComplete();
    // Whether `level` is the last of its span, the one that completes the present.
    bool IsPresentPhase(int level) const;

private:
    HERD_FIELD_ACCESS(PresentProgress);

    int GetIndexFromLevel(int level) const;
    void BuildAnimators();
    void Paint(Image& part, Animator* animator, int position);

    std::vector<Ref<Image>> _progressParts;
    Color _colorComplete;
    Color _colorCurrent;
    Color _colorNotComplete;
    std::vector<Ref<Animator>> _progressAnimators;
    bool _animatorsBuilt = false;
};

}  // namespace herd
