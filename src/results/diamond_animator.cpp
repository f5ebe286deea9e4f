/*
 * Flies a number of icons from one place to another and keeps them for later runs. PlayAnimation
 * takes a stored set of exactly the wanted size out of `DiamondsList`, or builds a new one, and
 * starts a burst and a delayed flight for each icon. The landing of the last icon puts the set
 * back in the list.
 */
#include "results/diamond_animator.h"

#include <memory>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/ui/tween.h"

namespace herd {

HERD_COMPONENT(DiamondAnimator) {
    r.Field("_parentCanvas", &DiamondAnimator::_parentCanvas);
    r.Field("From", &DiamondAnimator::From);
    r.Field("Target", &DiamondAnimator::Target);
    r.Field("_iconPref", &DiamondAnimator::_iconPref);
}

namespace {
// No screen shows more; a larger amount is a caller's fault, not a reason to build thousands.
constexpr int kMostIcons = 1000;
}  // namespace

void DiamondAnimator::PlayAnimation(int amount) {
    if (amount <= 0) return;
    if (amount > kMostIcons) {
        Log::Warning("DiamondAnimator on " + GetGameObject().Name() + ": amount " + std::to_string(amount) +
                     " is above " + std::to_string(kMostIcons) + "; flying " + std::to_string(kMostIcons));
        amount = kMostIcons;
    }
    RectTransform* from = From.Get();
    Image* prefab = _iconPref.Get();
    Canvas* canvas = _parentCanvas.Get();
    if (!from || !Target.Get() || !prefab || !canvas) {
        Log::Error("DiamondAnimator on " + GetGameObject().Name() +
                   ": From, Target, _iconPref and _parentCanvas must all be set; no icons fly");
        return;
    }
    const glm::vec3 source = from->GetTransform().LocalPosition();
    // Shared by the landing callbacks, so the set outlives this call and stays alive until the
    // last of them is gone.
    auto set = std::make_shared<std::vector<Ref<Image>>>();
    for (auto it = DiamondsList.begin(); it != DiamondsList.end(); ++it) {
        if (it->size() == static_cast<size_t>(amount)) {
            *set = std::move(*it);
            // A set in the air is not in the list, so a second run of the same size started
            // meanwhile builds its own icons instead of pulling these back. The loop must stop
            // here, as erase invalidates the iterator.
            DiamondsList.erase(it);
            break;
        }
    }
    if (set->empty()) {
        for (int i = 0; i < amount; ++i) {
            GameObject& copy = GetWorld().Instantiate(prefab->GetGameObject(), &canvas->GetGameObject());
            copy.SetActive(true);
            set->push_back(Ref<Image>(copy.GetComponent<Image>()));
        }
    }
    for (const Ref<Image>& icon : *set) {
        if (Image* image = icon.Get()) {
            image->GetTransform().SetLocalPosition(source);
            // Landing disables only the Image and leaves its object active, so this is enough to
            // show a reused icon.
            image->SetEnabled(true);
        }
    }
    const glm::vec3 dest = Target->GetTransform().LocalPosition();
    Ref<DiamondAnimator> self(this);
    for (int i = 0; i < amount; ++i) {
        Image* image = (*set)[i].Get();
        if (!image) continue;
        Transform& t = image->GetTransform();
        const glm::vec3 burst = source + glm::vec3(Random::Range(-100.0f, 100.0f), Random::Range(-80.0f, 80.0f), 0.0f);
        const bool last = i == amount - 1;
        // Icons leave one by one: icon 0 waits 0.05 s, icon 10 waits 0.45 s. The highest index
        // waits longest, which lets its landing stand for the end of the run.
        Tween flight = Tweens::LocalMove(t, dest, 0.7f).SetEase(Ease::OutCubic).SetDelay(i * 0.04f + 0.05f);
        flight.OnComplete([self, set, i, last] {
            if (Image* landed = (*set)[i].Get()) landed->SetEnabled(false);
            DiamondAnimator* animator = self.Get();
            // Storing the set any earlier would let a new run of this size take icons that are
            // still flying.
            if (last && animator) animator->DiamondsList.push_back(*set);
        });
        Tweens::NewSequence()
            .Append(Tweens::LocalMove(t, burst, 0.4f).SetEase(Ease::OutQuad))
            .Append(flight)
            .BindTo(*this);
    }
}

}  // namespace herd
