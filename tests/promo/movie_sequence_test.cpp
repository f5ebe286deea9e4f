// The promotional take on its own scene: the first tap hands over to the second camera
// and sets the herd off along the leader's heading after the delay; a later tap starts
// the take again.
#include <gmock/gmock.h>

#include <vector>

#include "platform/core/game_object.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"
#include "platform/ui/button.h"
#include "promo/movie_sequence_manager.h"
#include "stage/animal.h"
#include "support/game_scene.h"

namespace herd {
namespace {

class MovieSequenceTest : public testing::GameDataTest {
protected:
    MovieSequenceTest() {
        world_.RegisterScene("GameSceneForAd",
                             [](World& w) { testing::BuildSceneTemplate(w, "Scenes/GameSceneForAd"); });
        world_.LoadSceneNow("GameSceneForAd");
        RunFrames(1);
    }

    MovieSequenceManager& Manager() { return *world_.FindObjectOfType<MovieSequenceManager>(); }
    void Tap() { Named("Screen")->GetComponent<Button>()->OnClick.Raise(); }
    std::vector<Animal*> Herd() {
        std::vector<Animal*> animals;
        world_.ForEachObject([&](GameObject& o) {
            if (Animal* a = o.GetComponent<Animal>()) animals.push_back(a);
        });
        return animals;
    }
};

TEST_F(MovieSequenceTest, TheFirstTapSetsTheHerdRunningAfterTheDelay) {
    const std::vector<Animal*> herd = Herd();
    ASSERT_EQ(herd.size(), 6u);
    ASSERT_FALSE(Named("Camera2")->ActiveSelf());
    Tap();
    EXPECT_TRUE(Manager().isTapped);
    EXPECT_TRUE(Named("Camera2")->ActiveSelf());
    RunFrames(30);  // 0.5 s: still waiting
    for (Animal* a : herd) EXPECT_LT(glm::length(a->rigidbody->Velocity()), 1e-4f) << a->GetGameObject().Name();
    EXPECT_FALSE(Manager().IsRunning());

    RunFrames(7);
    ASSERT_TRUE(Manager().IsRunning());
    const glm::vec3 heading = Named("Cat")->GetTransform().Forward();
    for (Animal* a : herd) {
        SCOPED_TRACE(a->GetGameObject().Name());
        EXPECT_LT(glm::length(a->rigidbody->Velocity() - heading * MovieSequenceManager::kRunSpeed), 1e-3f);
        EXPECT_TRUE(a->Collider()->isTrigger);
        const Animator* animator = a->GetGameObject().GetComponent<Animator>();
        EXPECT_EQ(animator->CurrentState(0), "Run");
        EXPECT_FLOAT_EQ(animator->Speed(), MovieSequenceManager::kRunAnimationSpeed);
    }
    // Ten seconds from the start of the run, then the take is over.
    RunFrames(595);
    EXPECT_TRUE(Manager().IsRunning());
    RunFrames(10);
    EXPECT_FALSE(Manager().IsRunning());
}

TEST_F(MovieSequenceTest, ALaterTapStartsTheTakeAgain) {
    Tap();
    RunFrames(60);
    const Ref<MovieSequenceManager> first(Manager());
    Tap();
    RunFrames(1);
    EXPECT_FALSE(first) << "the scene was loaded again";
    EXPECT_EQ(world_.ActiveSceneName(), "GameSceneForAd");
    EXPECT_FALSE(Manager().isTapped);
    EXPECT_FALSE(Named("Camera2")->ActiveSelf());
}

}  // namespace
}  // namespace herd
