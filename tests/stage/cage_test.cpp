// Cages: what they collect, and the course of one opening.
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "platform/render/mesh_renderer.h"
#include "stage/cage.h"
#include "support/stage_fixture.h"

namespace herd {
namespace {

using ::testing::ElementsAre;

// Carries the name of its owner, so a collected list can be compared as plain strings and its
// order shows.
struct Mark : Component {
    std::string label;
};

TEST(CageChildrenTest, DescendantsComeDepthFirstParentsFirstWithoutTheObjectItself) {
    World world;
    auto mark = [](GameObject& o) { o.AddComponent<Mark>().label = o.Name(); };
    GameObject& root = world.CreateGameObject("root");
    GameObject& a = world.CreateGameObject("a", &root);
    GameObject& a1 = world.CreateGameObject("a1", &a);
    GameObject& a2 = world.CreateGameObject("a2", &a);
    GameObject& a2x = world.CreateGameObject("a2x", &a2);
    world.CreateGameObject("b", &root);
    GameObject& c = world.CreateGameObject("c", &root);
    // a2 and b stay unmarked. a2x must still be found beneath the unmarked a2, and root is marked
    // so that its absence from the result proves the searched object is left out.
    for (GameObject* o : {&root, &a, &a1, &a2x, &c}) mark(*o);
    a2x.SetActive(false);  // inactive objects count too

    std::vector<std::string> labels;
    for (Mark* m : Cage::GetAll<Mark>(root)) labels.push_back(m->label);
    EXPECT_THAT(labels, ElementsAre("a", "a1", "a2x", "c"));

    // The list starts with one null entry, so a size of 1 afterwards shows that the call neither
    // cleared the list nor added c's own Mark.
    std::vector<Mark*> list{nullptr};
    Cage::GetChildren<Mark>(c, list);  // no children: nothing appended
    EXPECT_EQ(list.size(), 1u);
}

class CageTest : public testing::StageTest {
protected:
    // Puts renderers at three depths: on the cage itself, on its child Bars, and on Deep below a
    // Frame that has none. The references are set before the single frame runs, because the start
    // step already uses the captured animal.
    CageTest() {
        GameObject& o = Make("Cage");
        auto& trigger = o.AddComponent<BoxCollider>();
        trigger.isTrigger = true;
        trigger_ = &trigger;
        own_ = &o.AddComponent<MeshRenderer>("Cage");
        GameObject& bars = Make("Bars", &o);
        GameObject& deep = Make("Deep", &Make("Frame", &bars));
        bars.AddComponent<MeshRenderer>("Cage");
        deep.AddComponent<MeshRenderer>("Cage");
        bars_ = &bars;
        deep_ = &deep;
        animator_ = &o.AddComponent<Animator>();
        animator_->controller = "Cage";
        cage_ = &o.AddComponent<Cage>();
        animal_ = &MakeAnimal("Caged", {2, 0, 0});
        testing::SetRef(*cage_, "_capturedAnimal", animal_);
        testing::SetRefs(*cage_, "_openAnims", {animator_});
        testing::SetRef(*cage_, "_triggerCollider", trigger_);
        RunFrames(1);
    }
    // Advances in whole frames, so it can return up to one frame after the asked time. Checks
    // therefore keep a margin on both sides of a deadline, such as 0.35 and 0.45 around 0.4.
    void RunUntil(double start, double seconds) {
        while (world_.Time().time - start < seconds) RunFrames(1);
    }

    Collider* trigger_ = nullptr;
    MeshRenderer* own_ = nullptr;
    GameObject* bars_ = nullptr;
    GameObject* deep_ = nullptr;
    Animator* animator_ = nullptr;
    Cage* cage_ = nullptr;
    Animal* animal_ = nullptr;
};

TEST_F(CageTest, TheStartSwitchesTheCagedAnimalsColliderOff) {
    EXPECT_FALSE(animal_->Collider()->Enabled());
    EXPECT_EQ(cage_->CapturedAnimal(), animal_);
    EXPECT_FALSE(cage_->IsAlreadyOpen());
}

TEST_F(CageTest, OpeningHandsTheAnimalOverLaterAndHidesTheCageAfterFourTenths) {
    std::vector<Animal*> released;
    cage_->OnOpen += [&released](Animal& a) { released.push_back(&a); };
    const double start = world_.Time().time;
    cage_->Open();
    EXPECT_TRUE(cage_->IsAlreadyOpen());
    EXPECT_FALSE(trigger_->Enabled());
    EXPECT_EQ(animator_->CurrentState(), "OpenCage");
    // Open changes the cage's state at once, but the listener must not have run before the next
    // frame.
    EXPECT_TRUE(released.empty());

    RunFrames(1);
    EXPECT_THAT(released, ElementsAre(animal_));
    RunUntil(start, 0.35);
    EXPECT_TRUE(bars_->ActiveSelf());
    EXPECT_TRUE(deep_->ActiveSelf());
    RunUntil(start, 0.45);
    EXPECT_FALSE(bars_->ActiveSelf());
    EXPECT_FALSE(deep_->ActiveSelf());
    EXPECT_TRUE(own_->GetGameObject().ActiveSelf());  // not collected, stays
    EXPECT_TRUE(animal_->GetGameObject().ActiveSelf());

    // A second Open on an open cage must do nothing. Thirty frames, half a second, outlast the
    // whole course, so a repeated hand-over would show as a second entry.
    cage_->Open();
    RunFrames(30);
    EXPECT_EQ(released.size(), 1u);
}

TEST_F(CageTest, ALeaderTouchingTheCageInThePhysicsStepGetsTheAnimalOnTheNextFrame) {
    MakeHerd(1, {-3.0f, 0.0f, 0.0f});
    std::vector<uint64_t> handedOver;
    cage_->OnOpen += [this, &handedOver](Animal&) { handedOver.push_back(world_.Time().frameCount); };
    RunFrames(2);
    ASSERT_FALSE(cage_->IsAlreadyOpen());
    // Into the cage's volume: the touch comes from the next physics step's contacts.
    HerdAnimal(0).Transform().SetPosition({-0.6f, 0.0f, 0.0f});
    // Zero stands for no touch yet. It can't be mistaken for a real frame number, since frames
    // have already run by now.
    uint64_t touched = 0;
    for (int i = 0; i < 5 && touched == 0; ++i) {
        world_.Frame(0.02f);  // one physics step per frame
        if (cage_->IsAlreadyOpen()) touched = world_.Time().frameCount;
    }
    ASSERT_NE(touched, 0u) << "the leader never touched the cage";
    EXPECT_TRUE(handedOver.empty()) << "handed over in the frame of the touch";
    world_.Frame(0.02f);
    // The exact frame number is compared, so handing over one frame late fails as well.
    EXPECT_THAT(handedOver, ElementsAre(touched + 1));
}

TEST_F(CageTest, WithNoListenerTheCageStillOpensButHandsNothingOver) {
    cage_->Open();
    // The listener joins only after Open, with nobody there at the call. It must not receive the
    // animal belatedly, while the hidden bars show that the rest of the opening ran.
    std::vector<Animal*> released;
    cage_->OnOpen += [&released](Animal& a) { released.push_back(&a); };
    RunFrames(30);
    EXPECT_TRUE(released.empty());
    EXPECT_FALSE(bars_->ActiveSelf());
}

}  // namespace
}  // namespace herd
