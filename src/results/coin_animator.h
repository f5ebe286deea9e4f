#pragma once
// The coin fly-in: PlayAnimation(prev, next, moveNum, coinStackNum) bursts
// (next - prev) / coinStackNum copies of the template coin `From` out of its place, sends
// them in groups of moveNum to `Target` (the wallet label), and counts the wallet up as
// they land: on the first coin of each group and on the last, which leaves the wallet
// exactly `next - prev` above where it stood; then `_animEndSbj` runs once. All in canvas
// units (summed local positions, scale and rotation left out), on tweens of game time.
//
// The wallet is counted by what each landing adds, so coins are never lost or paid twice:
// a run started over a flying one pays the rest of the first at once and takes its coins;
// a run whose animator goes away mid-flight pays its rest on the way out; with the wallet
// gone, landings go to the stored total. A run of fewer coins than one stack does nothing.
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/tween.h"

namespace herd {

class CoinAnimator : public Component {
public:
    Ref<RectTransform> From;
    Ref<RectTransform> Target;
    std::vector<Ref<RectTransform>> Coins;
    std::function<void()> _animEndSbj;
    glm::vec3 startPos{0.0f};
    glm::vec3 parentPos{0.0f};

    void Start() override;
    void OnDestroy() override;

    void PlayAnimation(int prevCount, int nextCount, int moveNum, int coinStackNum);
    void ResetStartPos();
    // Coins of the current run still in the air.
    int CoinsInFlight() const { return run_.active ? run_.viewNum - run_.landed : 0; }

private:
    struct Run {
        bool active = false;
        int64_t prev = 0;
        int64_t delta = 0;
        int viewNum = 0;
        int moveNum = 10;
        int landed = 0;
        int64_t paid = 0;  // what this run has put into the wallet so far
        std::vector<Sequence> flights;
    };

    void Land(int index);
    // Adds to the wallet, or to the stored total when no wallet is left.
    void Credit(int64_t amount);
    void SettleRun();
    void SettleRunAndEnd();

    Run run_;
};

// The summed local position of an element: its own and its ancestors' up to the root.
glm::vec3 SummedLocalPosition(const GameObject& object);

}  // namespace herd
