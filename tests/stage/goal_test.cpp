// The goal volume, the chest's strike, the floating coin labels and the debug loot box.
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "foundation/haptic_active_manager.h"
#include "platform/core/resources.h"
#include "platform/render/animator.h"
#include "platform/render/art.h"
#include "platform/render/particle_effect.h"
#include "platform/services/haptics.h"
#include "stage/coin_add_effect_manager.h"
#include "stage/coin_add_text.h"
#include "stage/goal.h"
#include "stage/loot_box.h"
#include "stage/treasure_chest.h"
#include "support/stage_fixture.h"

namespace herd {
namespace {

// Fixture with one goal whose OnGoal event is recorded in entered_, so a test can tell both how
// often the goal fired and for which collider.
class GoalTest : public testing::StageTest {
protected:
    GoalTest() {
        goal_ = &MakeDevice<Goal>("Goal", {0.0f, 0.0f, 2.0f}, &volume_);
        // Centred at z = 2, this box spans x from -2 to 2 and z from 1.9 to 2.1, so animals placed
        // at x = -1 and x = 1 are both inside it in the same step.
        static_cast<BoxCollider*>(volume_)->size = {4.0f, 1.0f, 0.2f};
        goal_->OnGoal += [this](Collider& c) { entered_.push_back(&c); };
    }

    // A solid crate with a body, sliding into the goal like an animal would.
    GameObject& MakeCrate(glm::vec3 position) {
        GameObject& o = Make("Crate");
        o.GetTransform().SetPosition(position);
        auto& body = o.AddComponent<Rigidbody>();
        body.useGravity = false;
        o.AddComponent<BoxCollider>().size = glm::vec3(0.3f);
        return o;
    }

    Goal* goal_ = nullptr;
    Collider* volume_ = nullptr;
    std::vector<Collider*> entered_;
};

TEST_F(GoalTest, TheFirstAnimalFiresTheGoalOnceEvenWhenTwoEnterTogether) {
    Animal& first = MakeAnimal("First", {-1.0f, 0.0f, 2.0f});
    Animal& second = MakeAnimal("Second", {1.0f, 0.0f, 2.0f}, true);  // a follower: a trigger volume
    RunFrames(2);
    // ASSERT rather than EXPECT, because the next line indexes entered_[0] and would read past an
    // empty vector.
    ASSERT_EQ(entered_.size(), 1u);
    // Either animal may be the one reported; which contact comes first is deliberately left open,
    // and just the count is fixed.
    EXPECT_TRUE(entered_[0] == first.Collider() || entered_[0] == second.Collider());
    EXPECT_TRUE(goal_->isAlreadyGoaled);

    // Placed inside the volume after the goal has been reached: isAlreadyGoaled is set by now, so
    // this entry must add nothing to entered_.
    MakeAnimal("Late", {0.0f, 0.0f, 2.0f});
    RunFrames(5);
    EXPECT_EQ(entered_.size(), 1u);
}

// The crate has a body and a solid collider, so it differs from an animal just in lacking the
// Animal component. The second half shows that the crate did not use up the one goal.
TEST_F(GoalTest, ThingsThatAreNotAnimalsPassWithoutAGoal) {
    MakeCrate({0.0f, 0.0f, 2.0f});
    RunFrames(5);
    EXPECT_TRUE(entered_.empty());
    EXPECT_FALSE(goal_->isAlreadyGoaled);

    Animal& animal = MakeAnimal("Animal", {0.0f, 0.0f, 0.0f});
    // At 3 units a second the 2 units to the goal's centre take about 40 frames, which leaves 20
    // of the 60 to spare.
    animal.rigidbody->SetVelocity({0.0f, 0.0f, 3.0f});
    RunFrames(60);
    ASSERT_EQ(entered_.size(), 1u);
    EXPECT_EQ(entered_[0], animal.Collider());
}

// ---- the chest and its coin labels ----

class ChestTest : public testing::StageTest {
protected:
    // A minimal label template: one root object with a CoinAddText. It is loaded from this string,
    // so the tests do not depend on a label file.
    static constexpr const char* kLabel = R"({"root": {"id": "label", "name": "CoinLabel",
        "components": [{"type": "CoinAddText"}]}})";

    // Builds the scene in dependency order: the label template first, then the manager that needs
    // it and the canvas, then the chest with its animator and coin effect.
    ChestTest() {
        Art::SetDirectory(std::string(HERD_SOURCE_DIR) + "/data/art");
        // Impacts are recorded on a shared default object, so those left by an earlier test would
        // otherwise be counted here.
        DesktopHapticFeedback::Default().ClearImpacts();
        Make("Haptics").AddComponent<HapticActiveManager>();
        canvas_ = &Make("Canvas");

        const LoadResult label = resources_.LoadText(kLabel, "coin_label.json", "Effects/CoinLabel");
        // gtest's ASSERT macros return from the function and cannot be used in a constructor, so a
        // failed load is reported here but the setup goes on.
        EXPECT_TRUE(label) << label.ErrorText();
        GameObject& managerObject = Make("CoinAddEffectManager");
        // Kept inactive until both fields are set, so the manager does not come alive with an
        // empty template or canvas.
        managerObject.SetActive(false);
        manager_ = &managerObject.AddComponent<CoinAddEffectManager>();
        FieldValue ref;
        ref.text = "Effects/CoinLabel";
        ref.tmpl = label.tmpl;
        testing::SetField(*manager_, "_coinAddTextPref", ref);
        testing::SetObjectRef(*manager_, "_canvas", canvas_);
        managerObject.SetActive(true);

        GameObject& chestObject = Make("Chest");
        animator_ = &chestObject.AddComponent<Animator>();
        animator_->controller = "Chest";
        coins_ = &chestObject.AddComponent<ParticleEffect>("CoinBurst");
        coins_->playOnAwake = false;
        chest_ = &chestObject.AddComponent<TreasureChest>();
        testing::SetRef(*chest_, "_animator", animator_);
        testing::SetRef(*chest_, "_coinEff", coins_);
        // playOnAwake is turned off after the effect has been added, so the count is emptied here;
        // ParticleCount then reflects the strikes alone.
        coins_->Clear();
    }

    Resources resources_;
    GameObject* canvas_ = nullptr;
    CoinAddEffectManager* manager_ = nullptr;
    Animator* animator_ = nullptr;
    ParticleEffect* coins_ = nullptr;
    TreasureChest* chest_ = nullptr;
};

// Strikes come 6 frames (0.1 s) apart. Layer 1 of the animator plays the hit and must restart each
// time, while layer 0 opens the lid once and must keep running.
TEST_F(ChestTest, ThreeStrikesOpenTheLidOnceAndEachHitsSpillsALabelAndTaps) {
    std::vector<float> lidTimes;
    for (int strike = 0; strike < 3; ++strike) {
        chest_->Attack();
        // Advancing by zero lets the animator take up the strike without moving time on, so a
        // restarted state reads as 0.
        animator_->Advance(0.0f);
        EXPECT_EQ(animator_->CurrentState(1), "Attack");
        EXPECT_NEAR(animator_->NormalizedTime(1), 0.0f, 1e-4f) << "every strike replays the hit";
        EXPECT_EQ(animator_->CurrentState(0), "Open");
        // Collected over the strikes to compare afterwards: a lid that opened again would drop
        // back to 0 instead of growing.
        lidTimes.push_back(animator_->NormalizedTime(0));
        RunFrames(6);
    }
    EXPECT_NEAR(lidTimes[0], 0.0f, 1e-4f);
    EXPECT_GT(lidTimes[1], lidTimes[0]) << "the lid is not opened again";
    EXPECT_GT(lidTimes[2], lidTimes[1]);
    EXPECT_TRUE(chest_->IsOpen());
    EXPECT_EQ(coins_->ParticleCount(), 3);
    // Only 18 frames (0.3 s) have passed since the first strike, so no label has reached the end
    // of its second yet.
    EXPECT_EQ(canvas_->ChildCount(), 3u);
    EXPECT_EQ(DesktopHapticFeedback::Default().Impacts(), std::vector<HapticImpact>(3, HapticImpact::Light));
}

// Labels are made at frames 0 and 30. At frame 65 the first is 65 frames old and gone while the
// second is 35 old; at frame 95 the second is 65 old and gone too.
TEST_F(ChestTest, EachLabelLivesOneSecond) {
    chest_->Attack();
    RunFrames(30);
    chest_->Attack();
    EXPECT_EQ(canvas_->ChildCount(), 2u);
    RunFrames(35);  // the first is past its second
    EXPECT_EQ(canvas_->ChildCount(), 1u);
    RunFrames(30);
    EXPECT_EQ(canvas_->ChildCount(), 0u);
}

TEST_F(ChestTest, ALabelManagerWithoutATemplateSaysSoAndTheStrikeStillCounts) {
    GameObject& other = Make("Scene2");
    other.SetActive(false);
    world_.Destroy(manager_->GetGameObject());
    // Lets the destruction take effect before a second manager appears, since the test then
    // expects Singleton to hold the new one.
    RunFrames(1);
    CoinAddEffectManager& bare = other.AddComponent<CoinAddEffectManager>();
    other.SetActive(true);
    EXPECT_EQ(CoinAddEffectManager::Singleton.Get(), &bare);
    chest_->Attack();
    EXPECT_TRUE(log_.Contains(
        "CoinAddEffectManager on \"Scene2\": _coinAddTextPref or _canvas is not set; no coin label shown"));
    // The missing label must not stop the rest of the strike: the tap and the coin still come.
    EXPECT_EQ(DesktopHapticFeedback::Default().Impacts().size(), 1u);
    EXPECT_EQ(coins_->ParticleCount(), 1);
}

// ---- the debug loot box ----

class LootBoxTest : public testing::StageTest {
protected:
    LootBox& MakeBox(LootBoxOpeningMethod method, bool closeOnExit = false) {
        GameObject& o = Make("LootBox");
        o.AddComponent<BoxCollider>().size = glm::vec3(1.0f);
        box_ = &o.AddComponent<LootBox>();
        box_->openingMethod = method;
        box_->closeOnExit = closeOnExit;
        sure_ = &Make("Sure");
        never_ = &Make("Never");
        // Chances at the two extremes take luck out of the tests: sure_ is expected in the first
        // opening and never_ in none.
        box_->boxContents = {{Ref<GameObject>(*sure_), 1.0f}, {Ref<GameObject>(*never_), -1.0f}};
        box_->OnBoxOpen += [this](const std::vector<Ref<GameObject>>& loot) {
            // Adds an entry for each opening, even one with no loot, so opened_.size() counts
            // openings and each entry lists what was handed out.
            opened_.emplace_back();
            for (const auto& item : loot) opened_.back().push_back(item.Get());
        };
        return *box_;
    }

    // A walker with the player tag, pushed into the box.
    GameObject& MakeWalker(const char* tag, glm::vec3 position) {
        GameObject& o = Make("Walker");
        o.SetTag(tag);
        o.GetTransform().SetPosition(position);
        auto& body = o.AddComponent<Rigidbody>();
        body.useGravity = false;
        o.AddComponent<SphereCollider>().radius = 0.3f;
        // Starting 1 unit before the box, the sphere's edge is at -0.7 and the box's face at -0.5;
        // at 2 units a second the gap of 0.2 closes in 0.1 s, or 6 frames.
        body.SetVelocity({0.0f, 0.0f, 2.0f});
        return o;
    }

    LootBox* box_ = nullptr;
    GameObject* sure_ = nullptr;
    GameObject* never_ = nullptr;
    std::vector<std::vector<GameObject*>> opened_;
};

TEST_F(LootBoxTest, OpeningHandsOutByChanceAndOnlyOnce) {
    LootBox& box = MakeBox(LootBoxOpeningMethod::OpenOnTouch);
    RunFrames(1);
    box.Open();
    // Closing in between allows a second opening, which still fires the event but finds
    // boxContents already emptied.
    box.Close();
    EXPECT_FALSE(box.isOpen());
    box.Open();
    ASSERT_EQ(opened_.size(), 2u);
    EXPECT_THAT(opened_[0], ::testing::ElementsAre(sure_));
    EXPECT_TRUE(opened_[1].empty());
    EXPECT_TRUE(box.boxContents.empty());
}

// Each row pairs a method with a trigger that may or may not belong to it, for example a held key
// and a nearby player with OpenOnTouch, which must stay shut.
TEST_F(LootBoxTest, EachOpeningMethodOpensOnlyItsOwnWay) {
    struct Case {
        LootBoxOpeningMethod method;
        const char* walkerTag;
        bool keyHeld;
        bool tapped;
        bool opens;
    };
    const std::vector<Case> cases = {
        {LootBoxOpeningMethod::OpenOnCollision, "Player", false, false, true},
        {LootBoxOpeningMethod::OpenOnCollision, "Untagged", false, false, false},
        {LootBoxOpeningMethod::OpenOnKeyPress, "Player", false, false, false},
        {LootBoxOpeningMethod::OpenOnKeyPress, "Player", true, false, true},
        {LootBoxOpeningMethod::OpenOnTouch, "Player", true, false, false},
        {LootBoxOpeningMethod::OpenOnTouch, "", false, true, true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        opened_.clear();
        LootBox& box = MakeBox(c.method);
        // Cases sit 10 units apart along x, out of reach of each other.
        box.GetTransform().SetPosition({10.0f * static_cast<float>(i), 0.0f, 0.0f});
        // An empty tag has '\0' as its first character, which means no walker for that case.
        GameObject* walker =
            *c.walkerTag ? &MakeWalker(c.walkerTag, {10.0f * static_cast<float>(i), 0.0f, -1.0f}) : nullptr;
        // Set in each case, also to false, because the input outlives the case and a key held in
        // one would still be down in the next.
        world_.GetInput().SetKey("space", c.keyHeld);
        RunFrames(30);
        if (c.tapped) box.OnMouseDown();
        EXPECT_EQ(box.isOpen(), c.opens);
        EXPECT_EQ(opened_.size(), c.opens ? 1u : 0u);
        // Out of the way of the next case.
        world_.Destroy(box.GetGameObject());
        if (walker) world_.Destroy(*walker);
        RunFrames(1);
    }
}

// The key is pressed only after the player has arrived, so being near and opening are checked as
// separate steps.
TEST_F(LootBoxTest, LeavingTheBoxClosesItWhenAsked) {
    LootBox& box = MakeBox(LootBoxOpeningMethod::OpenOnKeyPress, true);
    GameObject& walker = MakeWalker("Player", {0.0f, 0.0f, -1.0f});
    RunFrames(30);
    EXPECT_TRUE(box.isPlayerAround);
    world_.GetInput().SetKey("space", true);
    RunFrames(1);
    EXPECT_TRUE(box.isOpen());
    walker.GetTransform().SetPosition({0.0f, 0.0f, -5.0f});
    // Without this the walker would keep sliding towards the box at its old speed.
    walker.GetComponent<Rigidbody>()->SetVelocity(glm::vec3(0.0f));
    // Released before the player's exit is processed, so a held key cannot keep the box open or
    // open it again.
    world_.GetInput().SetKey("space", false);
    RunFrames(3);
    EXPECT_FALSE(box.isPlayerAround);
    EXPECT_FALSE(box.isOpen());
}

}  // namespace
}  // namespace herd
