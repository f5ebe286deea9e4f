/*
 * Turns a payout into flying coins and pays the wallet in portions as they land. PlayAnimation
 * settles any run still in the air, fills `run_`, and gives each coin a burst followed by a
 * delayed flight that ends in Land. Land credits the difference between what should be paid by
 * then and `run_.paid`; SettleRun credits whatever is left when a run is cut short. Both work from
 * the same two numbers, `delta` and `paid`, so the credits of a run add up to `delta`.
 */
#include "results/coin_animator.h"

#include <algorithm>
#include <string>

#include "foundation/sound_active_manager.h"
#include "foundation/stored_values.h"
#include "foundation/total_coin_observer.h"
#include "platform/core/checked_number.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"

namespace herd {

HERD_COMPONENT(CoinAnimator) {
    r.Field("From", &CoinAnimator::From);
    r.Field("Target", &CoinAnimator::Target);
}

namespace {

constexpr float kBurstSeconds = 0.4f;
constexpr float kFlightSeconds = 0.7f;
constexpr float kBurstReach = 100.0f;
constexpr float kGroupGap = 0.04f;
constexpr float kFlightDelay = 0.05f;

}  // namespace

glm::vec3 SummedLocalPosition(const GameObject& object) {
    glm::vec3 sum{0.0f};
    for (const GameObject* o = &object; o; o = o->Parent()) sum += o->GetTransform().LocalPosition();
    return sum;
}

void CoinAnimator::Start() { ResetStartPos(); }

// `startPos` is local to the parent of `From`, while the copies are placed under this object's
// parent, so the start is right only when those two frames agree. Call it again if the template
// has moved.
void CoinAnimator::ResetStartPos() {
    RectTransform* from = From.Get();
    if (!from) {
        Log::Error("CoinAnimator on " + GetGameObject().Name() + ": no From coin set; payouts land without coins");
        return;
    }
    startPos = from->GetTransform().LocalPosition();
    from->GetGameObject().SetActive(false);
    const GameObject* parent = GetGameObject().Parent();
    parentPos = parent ? SummedLocalPosition(*parent) : glm::vec3(0.0f);
}

void CoinAnimator::PlayAnimation(int prevCount, int nextCount, int moveNum, int coinStackNum) {
    if (coinStackNum <= 0) {
        Log::Warning("CoinAnimator on " + GetGameObject().Name() + ": coinStackNum " + std::to_string(coinStackNum) +
                     " is not positive; no coins fly");
        return;
    }
    if (moveNum <= 0) {
        Log::Warning("CoinAnimator on " + GetGameObject().Name() + ": moveNum " + std::to_string(moveNum) +
                     " is not positive; using 10");
        moveNum = 10;
    }
    const int64_t delta = static_cast<int64_t>(nextCount) - prevCount;
    // Going from 100 to 125 with stacks of 10 gives 2 coins, but `delta` stays 25 and the last
    // landing pays the odd 5 too. An unchanged or falling count stops at the next check.
    const int64_t coins = delta / coinStackNum;
    if (coins <= 0) return;
    // Comes after the argument checks, so a refused call leaves a flying run alone, and before
    // `run_` is replaced, which would lose its unpaid rest.
    SettleRun();

    run_ = Run{};
    run_.active = true;
    run_.prev = prevCount;
    run_.delta = delta;
    // More icons than a screen can hold say nothing more; the count still comes out exact.
    run_.viewNum = static_cast<int>(std::min<int64_t>(coins, 1000));
    run_.moveNum = moveNum;

    RectTransform* from = From.Get();
    GameObject* parent = GetGameObject().Parent();
    if (!from) {
        // Nothing to fly: the wallet still gets the whole payout, then the end callback.
        Log::Error("CoinAnimator on " + GetGameObject().Name() + ": no From coin set; paying " + std::to_string(delta) +
                   " coins without the fly-in");
        // ResultPanel sets `_animEndSbj` only after PlayAnimation returns; a direct call here
        // would end the run before that callback is in place.
        Invoke(&CoinAnimator::SettleRunAndEnd, 0.0f);
        return;
    }
    // The pool only grows: a smaller run uses the first `viewNum` coins and leaves the others
    // hidden.
    if (Coins.size() < static_cast<size_t>(run_.viewNum)) Coins.resize(run_.viewNum);
    // Brings the target into the frame of the coins' parent: a target summed to x = 300 under a
    // parent summed to x = 100 gives a local x of 200. Without a target the coins fly back to
    // where they started.
    const glm::vec3 dest =
        (Target.Get() ? SummedLocalPosition(Target->GetGameObject()) : startPos + parentPos) - parentPos;
    for (int i = 0; i < run_.viewNum; ++i) {
        if (!Coins[i].Get()) {
            GameObject& copy = GetWorld().Instantiate(from->GetGameObject(), parent);
            Coins[i] = Ref<RectTransform>(copy.GetComponent<RectTransform>());
        }
        RectTransform& coin = *Coins[i];
        coin.GetGameObject().SetActive(true);
        Transform& t = coin.GetTransform();
        t.SetLocalPosition(startPos);
        t.SetLocalEulerAngles(glm::vec3(0.0f));
    }
    for (int i = 0; i < run_.viewNum; ++i) {
        Transform& t = Coins[i]->GetTransform();
        const glm::vec3 burst = startPos + glm::vec3(Random::Range(-kBurstReach, kBurstReach),
                                                     Random::Range(-kBurstReach, kBurstReach), 0.0f);
        // The integer division gives a group one shared delay: with `moveNum` 10, coins 0 to 9
        // wait 0.05 s, 10 to 19 wait 0.09 s and 20 to 29 wait 0.13 s.
        Tween flight = Tweens::LocalMove(t, dest, kFlightSeconds)
                           .SetEase(Ease::OutCubic)
                           .SetDelay(static_cast<float>(i / moveNum) * kGroupGap + kFlightDelay);
        Ref<CoinAnimator> self(this);
        flight.OnComplete([self, i] {
            if (CoinAnimator* animator = self.Get()) animator->Land(i);
        });
        Sequence s = Tweens::NewSequence();
        s.Append(Tweens::LocalMove(t, burst, kBurstSeconds).SetEase(Ease::OutQuad)).Append(flight);
        s.BindTo(*this);
        run_.flights.push_back(s);
    }
}

void CoinAnimator::Land(int index) {
    if (!run_.active || index >= run_.viewNum) return;
    if (RectTransform* coin = Coins[index].Get()) coin->GetGameObject().SetActive(false);
    ++run_.landed;
    const bool last = index == run_.viewNum - 1;
    if (index % run_.moveNum == 0 || last) {
        // One chime per count of the wallet, not per coin: a burst of coins stays a jingle.
        SoundActiveManager::PlayEffect(SoundEffect::Coin);
        // With `delta` 250, 25 coins and groups of 10, coins 0, 10, 20 and 24 reach 10, 110, 210
        // and 250, which credits 10, 100, 100 and 40. The last coin takes `delta` itself, so float
        // rounding cannot leave a remainder.
        const int64_t reached =
            last ? run_.delta
                 : static_cast<int64_t>(static_cast<float>(run_.delta) * static_cast<float>(index + 1) /
                                        static_cast<float>(run_.viewNum));
        Credit(reached - run_.paid);
        run_.paid = reached;
    }
    if (last) {
        // The run is closed before the callback, so CoinsInFlight already answers 0 inside it.
        run_.active = false;
        run_.flights.clear();
        if (_animEndSbj) _animEndSbj();
    }
}

void CoinAnimator::Credit(int64_t amount) {
    if (amount == 0) return;
    TotalCoinObserver::AddCoins(amount, "CoinAnimator on " + GetGameObject().Name());
}

// Kills the flights first so that no later landing pays again, then credits the rest: 140 if 110
// of 250 were paid. It does not call `_animEndSbj`, so a run that is replaced or destroyed never
// reports its end.
void CoinAnimator::SettleRun() {
    if (!run_.active) return;
    for (Sequence& s : run_.flights) s.Kill();
    run_.flights.clear();
    run_.active = false;
    Credit(run_.delta - run_.paid);
    run_.paid = run_.delta;
    for (Ref<RectTransform>& coin : Coins) {
        if (RectTransform* c = coin.Get()) c->GetGameObject().SetActive(false);
    }
}

void CoinAnimator::SettleRunAndEnd() {
    SettleRun();
    if (_animEndSbj) _animEndSbj();
}

void CoinAnimator::OnDestroy() { SettleRun(); }

}  // namespace herd
