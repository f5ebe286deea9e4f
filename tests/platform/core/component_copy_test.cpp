// Copying a live object: each component gets exactly its registered fields.
#include <gtest/gtest.h>

#include <type_traits>

#include "platform/core/component_registry.h"
#include "platform/core/event.h"
#include "support/world_fixture.h"

namespace herd {
namespace {

enum class Wood { Pine = 0, Oak = 1 };
// The numbers repeat those of the enum by hand, so a new or renumbered value has to be changed in
// both places.
HERD_ENUM(Wood, {{"Pine", 0}, {"Oak", 1}});

// A reference inside a record inside a list: copying has to reach this nested anchor as well as a
// reference held directly, such as the crate's lid.
struct Strap {
    Ref<GameObject> anchor;
    float tension = 0.0f;
};
HERD_RECORD(Strap) { r.Field("anchor", &Strap::anchor).Field("tension", &Strap::tension); }

// No copy code of its own: the registration block below is all that says what a copy gets.
class Crate : public Component {
public:
    int weight = 1;
    std::string label = "crate";
    glm::vec3 offset{0.0f};
    Wood wood = Wood::Pine;
    std::vector<float> marks;
    Ref<GameObject> lid;
    std::vector<Strap> straps;

    // Runtime state, left out of the registration.
    int hits = 0;
    std::vector<int> history;
    Event<> OnHit;
    // Not registered, so a copy can hold true only if its own Awake ran with lid already set.
    bool lidSeenOnCreation = false;

    void Awake() override { lidSeenOnCreation = static_cast<bool>(lid); }
};
HERD_COMPONENT(Crate) {
    r.Field("weight", &Crate::weight)
        .Field("label", &Crate::label)
        .Field("offset", &Crate::offset)
        .Field("wood", &Crate::wood)
        .Field("marks", &Crate::marks)
        .Field("lid", &Crate::lid)
        .Field("straps", &Crate::straps);
}
static_assert(!std::is_copy_constructible_v<Crate>, "components are copied only through their registration");

// One per world: a copied tree goes without it.
struct Warehouse : Component {
    // Instantiate leaves out a component marked this way and logs an error, while the rest of the
    // object is still copied.
    static constexpr bool kCopyable = false;
};

class ComponentCopyTest : public testing::WorldTest {
protected:
    // A crate on "shelf" whose lid is its child and whose strap holds on to "outside".
    Crate& MakeCrate() {
        GameObject& shelf = Make("shelf");
        GameObject& lid = Make("lid", &shelf);
        Crate& crate = shelf.AddComponent<Crate>();
        crate.lid = Ref<GameObject>(lid);
        // One anchor lies inside the shelf's tree and one outside it, since "outside" is made
        // without a parent. A copy must redirect the first to its own lid and leave the second
        // alone.
        crate.straps = {{Ref<GameObject>(lid), 0.5f}, {Ref<GameObject>(Make("outside")), 2.0f}};
        return crate;
    }
};

TEST_F(ComponentCopyTest, ACopyGetsEveryRegisteredFieldWithReferencesIntoTheCopy) {
    Crate& original = MakeCrate();
    // Every value set here differs from its default, so a field the copy missed would show up, for
    // example as weight 1 instead of 40.
    original.weight = 40;
    original.label = "apples";
    original.offset = {1.0f, 2.0f, 3.0f};
    original.wood = Wood::Oak;
    original.marks = {0.25f, 0.75f};

    GameObject& copy = world_.Instantiate(original.GetGameObject());
    const Crate& copied = *copy.GetComponent<Crate>();
    ASSERT_NE(&copied, &original);
    EXPECT_EQ(copied.weight, 40);
    EXPECT_EQ(copied.label, "apples");
    EXPECT_EQ(copied.offset, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(copied.wood, Wood::Oak);
    EXPECT_EQ(copied.marks, (std::vector<float>{0.25f, 0.75f}));
    // Compared by address: the original's lid has the same name but would fail here.
    EXPECT_EQ(copied.lid.Get(), copy.FindChild("lid"));
    ASSERT_EQ(copied.straps.size(), 2u);
    EXPECT_EQ(copied.straps[0].anchor.Get(), copy.FindChild("lid"));
    EXPECT_EQ(copied.straps[1].anchor.Get(), world_.Find("outside")) << "a reference out of the tree stays";
    EXPECT_FLOAT_EQ(copied.straps[1].tension, 2.0f);
    EXPECT_TRUE(copied.lidSeenOnCreation) << "the creation step runs once the references are set";
}

TEST_F(ComponentCopyTest, RuntimeStateStartsFreshAndTheEnabledFlagIsKept) {
    Crate& original = MakeCrate();
    original.hits = 7;
    original.history = {1, 2, 3};
    int originalHeard = 0;
    // Counts in a local variable. The original is never raised, so a count above 0 could only come
    // from a handler the copy had taken over.
    original.OnHit += [&] { ++originalHeard; };
    // The crate's registration does not list this flag, so the copy has to take it over apart from
    // the registered fields.
    original.SetEnabled(false);

    GameObject& copy = world_.Instantiate(original.GetGameObject());
    Crate& copied = *copy.GetComponent<Crate>();
    EXPECT_EQ(copied.hits, 0);
    EXPECT_TRUE(copied.history.empty());
    EXPECT_FALSE(copied.OnHit.HasHandlers());
    copied.OnHit.Raise();
    EXPECT_EQ(originalHeard, 0);
    EXPECT_FALSE(copied.Enabled());
}

TEST_F(ComponentCopyTest, AOneOfAKindComponentIsLeftOutOfTheCopyWithAnErrorLine) {
    Crate& original = MakeCrate();
    // Sits beside the crate on one object, to show that leaving out one component does not cost
    // the copy its others.
    original.GetGameObject().AddComponent<Warehouse>();

    GameObject& copy = world_.Instantiate(original.GetGameObject());
    EXPECT_EQ(copy.GetComponent<Warehouse>(), nullptr);
    EXPECT_NE(copy.GetComponent<Crate>(), nullptr);
    // The type's name is looked up rather than spelled out, and "shelf" is the object copied from.
    EXPECT_TRUE(
        log_.Contains("Instantiate: component " + ComponentTypeOf<Warehouse>().name + " on shelf cannot be copied"));
}

}  // namespace
}  // namespace herd
