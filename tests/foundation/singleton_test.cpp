// Scene-wide managers: the on-demand singleton and the keep-first pattern.
#include "foundation/singleton.h"

#include "support/world_fixture.h"

namespace herd {
namespace {

class Mediator : public SingletonComponent<Mediator> {};
// Has no Instance() of its own type: it inherits Mediator's, so a search for Mediator has to
// accept it.
class DerivedMediator : public Mediator {};

class Keeper : public Component {
public:
    // Static, so it outlives scenes and tests; a Ref can be asked whether its keeper still exists.
    static inline Ref<Keeper> Singleton;
    bool survive = false;
    void Awake() override { RegisterKeepFirst(*this, Singleton, survive); }
};

class SingletonTest : public testing::WorldTest {
protected:
    SingletonTest() {
        // The builder runs on every load of the scene, and builds_ lets only the first run record
        // its keeper.
        world_.RegisterScene("GameScene", [this](World& w) {
            w.CreateGameObject("mediator").AddComponent<Mediator>();
            auto& keeper = w.CreateGameObject("keeper").AddComponent<Keeper>();
            (void)keeper;
            if (builds_++ == 0) firstKeeper_ = Keeper::Singleton;
        });
    }
    int builds_ = 0;
    // A handle, not an address: a new keeper may be built where a destroyed one stood.
    Ref<Keeper> firstKeeper_;
};

TEST_F(SingletonTest, InstanceWithNothingLiveWarnsAndReturnsNone) {
    EXPECT_EQ(Mediator::Instance(), nullptr);
    EXPECT_TRUE(log_.Contains("Mediatoris nothing"));
}

TEST_F(SingletonTest, InstanceFindsDerivedTypes) {
    auto& d = Make("derived").AddComponent<DerivedMediator>();
    EXPECT_EQ(Mediator::Instance(), &d);
}

TEST_F(SingletonTest, DuplicateRemovesItsOwnObjectAndSaysWhereTheFirstIs) {
    auto& first = Make("first").AddComponent<Mediator>();
    GameObject& second = Make("second");
    second.AddComponent<Mediator>();
    // The whole object goes, not just the second component.
    EXPECT_TRUE(second.IsBeingDestroyed());
    EXPECT_EQ(Mediator::Instance(), &first);
    ASSERT_FALSE(log_.Texts(LogLevel::Info).empty());
    const std::string line = log_.Texts(LogLevel::Info).back();
    // rfind with position 0 tests the start of the line only.
    EXPECT_EQ(line.rfind("Mediator", 0), 0u);
    EXPECT_NE(line.find(" first です."), std::string::npos);
}

TEST_F(SingletonTest, KeepFirstAcrossSceneLoads) {
    struct Case {
        bool survive;
        bool keepsFirst;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        // Both cases share one fixture, so the count and the handle start afresh.
        builds_ = 0;
        firstKeeper_ = {};
        world_.RegisterScene("GameScene", [this, c](World& w) {
            auto& k = w.CreateGameObject("keeper").AddComponent<Keeper>();
            (void)k;
            if (builds_++ == 0) firstKeeper_ = Keeper::Singleton;
        });
        // Survival is decided by the registering copy's own flag.
        world_.RegisterScene("GameScene", [this, c](World& w) {
            GameObject& o = w.CreateGameObject("keeper");
            // Awake hands survive to RegisterKeepFirst, so the object stays inactive until the
            // flag is set. Added to an active object, the keeper would register with the default
            // false.
            o.SetActive(false);
            o.AddComponent<Keeper>().survive = c.survive;
            o.SetActive(true);
            if (builds_++ == 0) firstKeeper_ = Keeper::Singleton;
        });
        world_.LoadSceneNow("GameScene");
        world_.LoadScene("GameScene");
        RunFrames(2);
        // Needed before the comparison: two empty handles would compare equal and look like a kept
        // keeper.
        ASSERT_NE(Keeper::Singleton.Get(), nullptr);
        // With survive the first keeper is still registered after the second load. Without it
        // firstKeeper_ no longer leads to the registered one, so the two differ.
        EXPECT_EQ(Keeper::Singleton.Get() == firstKeeper_.Get(), c.keepsFirst) << c.survive;
        // Clears the static registration for the next case, where a surviving keeper would win
        // over the new one.
        world_.Destroy(Keeper::Singleton->GetGameObject());
        RunFrames(1);
    }
}

}  // namespace
}  // namespace herd
