// The promotional animals: each animator operation plays its own state from the clip's
// beginning, and the changer shows one model at a time and plays only on the one shown.
#include <gmock/gmock.h>

#include <string>

#include "platform/core/resources.h"
#include "platform/render/animator.h"
#include "platform/ui/button.h"
#include "promo/animal_animation_changer.h"
#include "support/game_scene.h"

namespace herd {
namespace {

// Three models under one changer, with a Next button and a Run button.
std::string Models(int index) {
    // Both lists grow in the same loop, so position n in the changer's _animators is the n-th
    // model: index 0 is a, 1 is b, 2 is c.
    std::string models, refs;
    for (const char* id : {"a", "b", "c"}) {
        // The comma goes before every entry but the first, which keeps the JSON valid. For b this
        // gives an Animator with the id bAnim and an AnimalAnimatorForAd with the id bAd that
        // refers to it.
        models += std::string(models.empty() ? "" : ",") + R"({"id": ")" + id + R"(", "name": ")" + id +
                  R"(", "components": [{"type": "Animator", "id": ")" + id +
                  R"(Anim", "fields": {"controller": "Animal"}},
            {"type": "AnimalAnimatorForAd", "id": ")" +
                  id + R"(Ad", "fields": {"_animator": {"ref": ")" + id + R"(Anim"}}}]})";
        refs += std::string(refs.empty() ? "" : ",") + R"({"ref": ")" + id + R"(Ad"})";
    }
    return R"({"root": {"id": "root", "components": [{"type": "AnimalAnimationChanger", "fields": {"index": )" +
           std::to_string(index) + R"(, "_animators": [)" + refs + R"(],
        "_buttons": [{"button": {"ref": "nextButton"}, "action": "NextAnimal"}, {"button": {"ref": "runButton"}, "action": "Run"}]}}],
      "children": [)" +
           models + R"(,
        {"id": "next", "components": [{"type": "Button", "id": "nextButton"}]},
        {"id": "run", "components": [{"type": "Button", "id": "runButton"}]}]}})";
}

class AdAnimalsTest : public testing::GameDataTest {
protected:
    GameObject& Build(const std::string& text) {
        Resources resources(ComponentRegistry::Global(), std::string(HERD_SOURCE_DIR) + "/data");
        const LoadResult loaded = resources.LoadText(text, "models.json", "Scenes/Models");
        EXPECT_TRUE(loaded) << loaded.ErrorText();
        GameObject& root = loaded->Instantiate(world_);
        // The changer picks the model to show in its start step, so one frame has to pass before a
        // test looks at the models.
        RunFrames(1);
        return root;
    }
    static GameObject& Child(GameObject& root, const std::string& name) {
        for (size_t i = 0; i < root.ChildCount(); ++i) {
            if (root.Child(i).Name() == name) return root.Child(i);
        }
        // Searches direct children only. A missing name fails the test, and the root is returned
        // because a reference must refer to something.
        ADD_FAILURE() << "no child " << name;
        return root;
    }
    static std::string Shown(GameObject& root) {
        // Joins the ids of all active models, so comparing with "b" also proves that a and c are
        // hidden; two shown at once would read "ab".
        std::string shown;
        for (const char* id : {"a", "b", "c"}) {
            if (Child(root, id).ActiveSelf()) shown += id;
        }
        return shown;
    }
    static Animator& AnimatorOf(GameObject& root, const char* id) { return *Child(root, id).GetComponent<Animator>(); }
};

TEST_F(AdAnimalsTest, EachOperationPlaysItsStateFromTheBeginning) {
    GameObject& root = Build(Models(0));
    auto& ad = *Child(root, "a").GetComponent<AnimalAnimatorForAd>();
    Animator& animator = AnimatorOf(root, "a");
    struct Case {
        void (AnimalAnimatorForAd::*play)();
        const char* state;
    };
    for (const Case c : {Case{&AnimalAnimatorForAd::Idle, "Idle"}, Case{&AnimalAnimatorForAd::Run, "Run"},
                         Case{&AnimalAnimatorForAd::Attack, "Attack"}, Case{&AnimalAnimatorForAd::Walk, "Walk"},
                         Case{&AnimalAnimatorForAd::Jump, "Jump"}, Case{&AnimalAnimatorForAd::Rest, "Rest"}}) {
        SCOPED_TRACE(c.state);
        (ad.*c.play)();
        // Moves the clip off its beginning, so that the repeated call has something to reset.
        animator.Advance(0.1f);
        EXPECT_EQ(animator.CurrentState(0), c.state);
        // Asked again while it plays, the state starts over instead of going on.
        (ad.*c.play)();
        // A step of zero lets the animator take up the new play without adding time, so the
        // position must be exactly 0.
        animator.Advance(0.0f);
        EXPECT_FLOAT_EQ(animator.NormalizedTime(0), 0.0f);
    }
}

TEST_F(AdAnimalsTest, NextAnimalWrapsAndShowsOneModel) {
    struct Case {
        int index;          // as set in the scene
        const char* start;  // shown after the start step
        const char* next;   // after one Next
        bool warned;
    };
    // Indices outside 0 to 2 wrap around the three models with one warning: 3 becomes 0, -1
    // becomes 2 and 7 becomes 1. Going on from c to a is ordinary use and must not warn.
    for (const Case c : {Case{0, "a", "b", false}, Case{2, "c", "a", false}, Case{3, "a", "b", true},
                         Case{-1, "c", "a", true}, Case{7, "b", "c", true}}) {
        SCOPED_TRACE(c.index);
        // The warnings are counted per case, so those of the case before have to go first.
        log_.Clear();
        GameObject& root = Build(Models(c.index));
        EXPECT_EQ(Shown(root), c.start);
        // Raises the event directly, without pointer input, so this also checks that the scene's
        // _buttons list ties the button to NextAnimal.
        Child(root, "next").GetComponent<Button>()->OnClick.Raise();
        EXPECT_EQ(Shown(root), c.next);
        EXPECT_EQ(log_.Texts(LogLevel::Warning).size(), c.warned ? 1u : 0u);
        world_.Destroy(root);
        RunFrames(1);
    }
}

TEST_F(AdAnimalsTest, StatesPlayOnlyOnTheModelShown) {
    GameObject& root = Build(Models(1));
    Child(root, "run").GetComponent<Button>()->OnClick.Raise();
    // The frame lets the animators advance, so that CurrentState shows the state just asked for.
    RunFrames(1);
    EXPECT_EQ(AnimatorOf(root, "b").CurrentState(0), "Run");
    auto* changer = root.GetComponent<AnimalAnimationChanger>();
    changer->Idle();
    RunFrames(1);
    EXPECT_TRUE(log_.Contains("Idle:3"));
    EXPECT_EQ(AnimatorOf(root, "b").CurrentState(0), "Idle");
    for (const char* hidden : {"a", "c"}) EXPECT_NE(AnimatorOf(root, hidden).CurrentState(0), "Run") << hidden;
}

TEST_F(AdAnimalsTest, AChangerWithoutModelsDoesNothing) {
    GameObject& root = Build(
        R"({"root": {"id": "root", "components": [{"type": "AnimalAnimationChanger", "fields": {"index": 4}}]}})");
    // With no models there is no range to wrap into: the index stays 4, and the warning that an
    // out-of-range index brings with three models is not given.
    auto* changer = root.GetComponent<AnimalAnimationChanger>();
    changer->NextAnimal();
    changer->Jump();
    EXPECT_EQ(changer->index, 4);
    EXPECT_TRUE(log_.Texts(LogLevel::Warning).empty());
}

}  // namespace
}  // namespace herd
