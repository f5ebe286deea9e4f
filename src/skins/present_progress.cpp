/*
 * Maps a level to a position in a cycle of segments and paints the bar from it. The first cycle is
 * firstPartCount levels long, later ones as long as the part list.
 * SetCurrentPhaseFromLevelBefore() sets currentIndex and repaints, and SetCurrentPhaseComplete()
 * works from that stored index. Both build the animator list on demand, so they may run before
 * Start().
 */
#include "skins/present_progress.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/animator.h"
#include "platform/ui/graphics.h"

namespace herd {

HERD_COMPONENT(PresentProgress) {
    r.Field("_progressParts", &PresentProgress::_progressParts);
    r.Field("_colorComplete", &PresentProgress::_colorComplete);
    r.Field("_colorCurrent", &PresentProgress::_colorCurrent);
    r.Field("_colorNotComplete", &PresentProgress::_colorNotComplete);
    r.Field("currentIndex", &PresentProgress::currentIndex);
    r.Field("firstPartCount", &PresentProgress::firstPartCount);
}

namespace {

// Restarts the state shown, so that a segment made current animates from its beginning.
void Restart(Animator& animator) { animator.CrossFade(std::string(animator.CurrentState()), 0.0f); }

// A modulo that stays in [0, m) for negative levels too.
int Wrap(long long value, long long m) { return static_cast<int>(((value % m) + m) % m); }

}  // namespace

void PresentProgress::Start() { BuildAnimators(); }

void PresentProgress::BuildAnimators() {
    if (_animatorsBuilt) return;
    _animatorsBuilt = true;
    for (const Ref<Image>& part : _progressParts) {
        Image* image = part.Get();
        Animator* animator = image ? image->GetGameObject().GetComponent<Animator>() : nullptr;
        // An empty Ref holds the place of a part without an animator, so that an index means the
        // same segment in both lists.
        _progressAnimators.push_back(animator ? Ref<Animator>(*animator) : Ref<Animator>());
        if (animator) animator->SetFloat("Speed", 0.0f);
    }
}

// With firstPartCount 3 and 5 parts, levels 1 to 3 give 0 to 2, level 4 starts over at 0, level 8
// gives 4 and level 9 gives 0 again. The widening keeps the subtraction from overflowing near the
// int minimum.
int PresentProgress::GetIndexFromLevel(int level) const {
    const int parts = static_cast<int>(_progressParts.size());
    if (firstPartCount < 1 || parts < 1) return 0;
    if (level <= firstPartCount) return Wrap(static_cast<long long>(level) - 1, firstPartCount);
    return Wrap(static_cast<long long>(level) - firstPartCount - 1, parts);
}

// True on the last level of a cycle: with 3 and 5 as above, at levels 3, 8 and 13.
bool PresentProgress::IsPresentPhase(int level) const {
    const int m = level <= firstPartCount ? firstPartCount : static_cast<int>(_progressParts.size());
    return GetIndexFromLevel(level) + 1 == m;
}

void PresentProgress::Paint(Image& part, Animator* animator, int position) {
    part.GetGameObject().SetActive(true);
    part.SetColor(position < currentIndex   ? _colorComplete
                  : position > currentIndex ? _colorNotComplete
                                            : _colorCurrent);
    if (!animator) return;
    animator->SetFloat("Speed", position == currentIndex ? 1.0f : 0.0f);
    Restart(*animator);
}

void PresentProgress::SetCurrentPhaseFromLevelBefore(int level) {
    currentIndex = GetIndexFromLevel(level);
    BuildAnimators();
    const int parts = static_cast<int>(_progressParts.size());
    std::vector<int> visible;
    if (level <= firstPartCount) {
        // The first cycle shows its leading segments plus the last one of the list: for 3 of 5
        // parts these are indexes 0, 1 and 4, painted as positions 0, 1 and 2. Every part is then
        // switched off, and Paint() brings back the chosen ones.
        for (int i = 0; i < firstPartCount - 1 && i < parts - 1; ++i) visible.push_back(i);
        if (parts > 0) visible.push_back(parts - 1);
        for (const Ref<Image>& part : _progressParts) {
            if (Image* image = part.Get()) image->GetGameObject().SetActive(false);
        }
        Log::Info("currentIndex: " + std::to_string(currentIndex));
    } else {
        for (int i = 0; i < parts; ++i) visible.push_back(i);
    }
    for (size_t p = 0; p < visible.size(); ++p) {
        const size_t index = static_cast<size_t>(visible[p]);
        Image* image = _progressParts[index].Get();
        if (!image) continue;
        if (level <= firstPartCount) Log::Info("currentIndex: " + std::to_string(currentIndex));
        Paint(*image, _progressAnimators[index].Get(), static_cast<int>(p));
    }
}

void PresentProgress::SetCurrentPhaseComplete() {
    BuildAnimators();
    // currentIndex is also a scene field, so its range is checked before it serves as an index.
    if (currentIndex >= 0 && currentIndex < static_cast<int>(_progressParts.size())) {
        if (Image* image = _progressParts[static_cast<size_t>(currentIndex)].Get()) image->SetColor(_colorComplete);
    }
    for (size_t p = 0; p < _progressAnimators.size(); ++p) {
        Animator* animator = _progressAnimators[p].Get();
        if (!animator) continue;
        animator->SetFloat("Speed", static_cast<int>(p) == currentIndex ? 1.0f : 0.0f);
        Restart(*animator);
    }
}

}  // namespace herd
