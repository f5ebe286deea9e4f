// Scene objects, transforms, finding, copying and scenes.
#include <functional>

#include <gmock/gmock.h>
#include <glm/gtc/epsilon.hpp>

#include "platform/core/component_registry.h"
#include "platform/core/random.h"
#include "support/world_fixture.h"

namespace herd {
namespace {

// Compares component by component with an absolute tolerance, since turning by sines and cosines
// leaves tiny remainders where exact zeros are expected.
MATCHER_P(Near, expected, "") { return glm::all(glm::epsilonEqual(arg, expected, 1e-4f)); }

class SceneObjectTest : public testing::WorldTest {};

TEST_F(SceneObjectTest, YawTurnsForwardTowardRight) {
    // The angles are in degrees, with pitch in x and yaw in y. Forward is +z without a turn, and a
    // yaw of 90 swings it to +x.
    struct Case {
        glm::vec3 euler;
        glm::vec3 forward;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}},    {{0, 90, 0}, {1, 0, 0}},  {{0, -90, 0}, {-1, 0, 0}},
        {{0, 180, 0}, {0, 0, -1}}, {{90, 0, 0}, {0, -1, 0}},  // positive pitch looks down
    };
    GameObject& o = Make("o");
    for (const Case& c : cases) {
        o.GetTransform().SetEulerAngles(c.euler);
        EXPECT_THAT(o.GetTransform().Forward(), Near(c.forward)) << c.euler.x << "," << c.euler.y;
    }
}

TEST_F(SceneObjectTest, EulerAnglesReadBackInZeroTo360) {
    GameObject& o = Make("o");
    const glm::vec3 inputs[] = {{10, 20, 30}, {-10, -20, -30}, {0, 370, 0}, {45, 135, 0}};
    // Each angle is wrapped on its own: -10 comes back as 350 and 370 as 10. The last row must
    // return as it was written, not as other angles for the same rotation.
    const glm::vec3 expected[] = {{10, 20, 30}, {350, 340, 330}, {0, 10, 0}, {45, 135, 0}};
    for (size_t i = 0; i < std::size(inputs); ++i) {
        o.GetTransform().SetEulerAngles(inputs[i]);
        EXPECT_THAT(o.GetTransform().EulerAngles(), Near(expected[i])) << i;
    }
}

TEST_F(SceneObjectTest, WorldAndLocalPlacementUnderAParent) {
    GameObject& parent = Make("parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetEulerAngles({0, 90, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    GameObject& child = Make("child", &parent);
    child.GetTransform().SetLocalPosition({0, 0, 1});
    // The local (0,0,1) is scaled to (0,0,2), turned by the yaw of 90 to (2,0,0), then moved by
    // the parent's (10,0,0).
    EXPECT_THAT(child.GetTransform().Position(), Near(glm::vec3(12, 0, 0)));
    EXPECT_THAT(child.GetTransform().LossyScale(), Near(glm::vec3(2)));
    EXPECT_THAT(child.GetTransform().Forward(), Near(glm::vec3(1, 0, 0)));

    child.GetTransform().SetPosition({10, 0, 4});
    // Seen from the parent the child is at (0,0,4). Undoing the yaw gives (-4,0,0), and undoing
    // the scale of 2 gives (-2,0,0).
    EXPECT_THAT(child.GetTransform().LocalPosition(), Near(glm::vec3(-2, 0, 0)));

    // Keeping the world placement while leaving the parent.
    child.SetParent(nullptr, true);
    EXPECT_THAT(child.GetTransform().Position(), Near(glm::vec3(10, 0, 4)));
    // To look the same without a parent, the child has to take the parent's scale of 2 into its
    // own local scale.
    EXPECT_THAT(child.GetTransform().LocalScale(), Near(glm::vec3(2)));
    // Not keeping it: the local placement carries over.
    child.SetParent(&parent, false);
    // These numbers were a world position while the child had no parent. Read under the parent
    // they put it at (18,0,-20) in the world, so it does move.
    EXPECT_THAT(child.GetTransform().LocalPosition(), Near(glm::vec3(10, 0, 4)));
}

// The world matrices and rotations an object keeps must follow any write along its chain
// of ancestors and any change of that chain, read before and after each.
TEST_F(SceneObjectTest, WorldMatricesFollowEveryChangeAlongTheChain) {
    GameObject& top = Make("top");
    GameObject& middle = Make("middle", &top);
    GameObject& leaf = Make("leaf", &middle);
    GameObject& other = Make("other");
    // Away from the origin, so that moving the leaf under this object changes its world position.
    other.GetTransform().SetPosition({0, 5, 0});
    leaf.GetTransform().SetLocalPosition({0, 0, 1});
    // Composed from the local placements alone, as the matrices must come out.
    auto composed = [](const Transform& t) {
        // Starts at the leaf and multiplies each ancestor on the left, so that a point passes
        // through the leaf's own placement first and the root's last.
        glm::mat4 m(1.0f);
        for (const Transform* p = &t; p; p = p->Parent()) {
            glm::mat4 local = glm::mat4_cast(p->LocalRotation());
            // Multiplying the rotation's columns by the scale applies the scale before the
            // rotation. The fourth column is left for the position set next.
            for (int i = 0; i < 3; ++i) local[i] *= p->LocalScale()[i];
            local[3] = glm::vec4(p->LocalPosition(), 1.0f);
            m = local * m;
        }
        return m;
    };
    // Leaves scale out, because Forward and Right are expected to be pure directions, even below
    // the uneven scale of (2,1,2).
    auto turned = [](const Transform& t) {
        glm::quat q(1, 0, 0, 0);
        for (const Transform* p = &t; p; p = p->Parent()) q = p->LocalRotation() * q;
        return q;
    };
    struct Case {
        const char* change;
        std::function<void()> apply;
    };
    // The cases run in this order on the same objects, and each starts from what the one before
    // left behind, including the leaf's rotation set at the end of the loop. "leaf back, kept in
    // place", for one, relies on the leaf being under `other`.
    const Case cases[] = {
        {"top moved",
         [&] {
             top.GetTransform().SetPosition({3, 0, 0});
         }},
        {"middle turned",
         [&] {
             middle.GetTransform().SetEulerAngles({0, 90, 0});
         }},
        {"middle scaled",
         [&] {
             middle.GetTransform().SetLocalScale({2, 1, 2});
         }},
        {"leaf moved",
         [&] {
             leaf.GetTransform().Translate({1, 0, 0});
         }},
        {"leaf under another", [&] { leaf.SetParent(&other, false); }},
        {"leaf back, kept in place", [&] { leaf.SetParent(&middle, true); }},
        {"middle copied from other", [&] { middle.GetTransform().CopyPlacementFrom(other.GetTransform()); }},
    };
    // The discarded reads at the top of each round make the transforms work out their world values
    // before the change. Without them a value that wrongly outlived the change could go unnoticed.
    for (const Case& c : cases) {
        (void)leaf.GetTransform().TransformPoint({1, 2, 3});
        (void)leaf.GetTransform().InverseTransformPoint({1, 2, 3});
        (void)leaf.GetTransform().Rotation();
        c.apply();
        EXPECT_THAT(leaf.GetTransform().Forward(), Near(turned(leaf.GetTransform()) * glm::vec3(0, 0, 1))) << c.change;
        EXPECT_THAT(middle.GetTransform().Right(), Near(turned(middle.GetTransform()) * glm::vec3(1, 0, 0)))
            << c.change;
        // Worked out afresh after the change from local values alone, so a stale world matrix
        // cannot slip into the expectation.
        const glm::mat4 expected = composed(leaf.GetTransform());
        EXPECT_THAT(leaf.GetTransform().TransformPoint({1, 2, 3}), Near(glm::vec3(expected * glm::vec4(1, 2, 3, 1))))
            << c.change;
        EXPECT_THAT(leaf.GetTransform().InverseTransformPoint({1, 2, 3}),
                    Near(glm::vec3(glm::inverse(expected) * glm::vec4(1, 2, 3, 1))))
            << c.change;
        EXPECT_THAT(leaf.GetTransform().Position(), Near(glm::vec3(expected[3]))) << c.change;
        // A rotation written in world space goes through the parent's kept one.
        const glm::quat aimed = EulerToQuat({0, 30, 0});
        // The check walks the local rotations, so the write must have been converted properly.
        // With the middle yawed by 90, the leaf needs a local yaw of -60 to face 30 in the world.
        leaf.GetTransform().SetRotation(aimed);
        EXPECT_THAT(turned(leaf.GetTransform()) * glm::vec3(0, 0, 1), Near(aimed * glm::vec3(0, 0, 1))) << c.change;
    }
}

TEST_F(SceneObjectTest, LookAtFacesTheTarget) {
    GameObject& o = Make("o");
    o.GetTransform().SetPosition({1, 0, 1});
    o.GetTransform().LookAt({4, 0, 1});
    // The target lies at (3,0,0) from the object, which is the same heading as a yaw of 90; right
    // is then -z.
    EXPECT_THAT(o.GetTransform().Forward(), Near(glm::vec3(1, 0, 0)));
    EXPECT_THAT(o.GetTransform().Right(), Near(glm::vec3(0, 0, -1)));
}

struct Base : Component {};
struct Derived : Base {};
// Unrelated to Base, so casts and searches for Base must pass it over. Its two references are what
// the Instantiate test follows into the copies.
struct Other : Component {
    Ref<GameObject> target;
    Ref<Derived> derived;
};

TEST(RotationBlend, NlerpTakesTheShorterWayAndClampsItsFactor) {
    const glm::quat ahead = EulerToQuat({0, 0, 0});
    const glm::quat right = EulerToQuat({0, 90, 0});
    struct Case {
        glm::quat to;  // the same heading either sign
        float factor;
        float yaw;  // degrees, of the forward the blend gives
    };
    // `right` and `-right` are the same rotation, but the second lies on the far side from
    // `ahead`; blending it without a sign flip would give a yaw of -135 instead of 45. Factors 2
    // and -1 must act as 1 and 0.
    const Case cases[] = {
        {right, 0.5f, 45.0f},
        {-right, 0.5f, 45.0f},
        {right, 2.0f, 90.0f},
        {right, -1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const glm::quat q = Nlerp(ahead, c.to, c.factor);
        // Halfway between two rotations 90 degrees apart the plain average has a length of about
        // 0.92, so this fails if the blend is not normalized.
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        const glm::vec3 f = q * glm::vec3(0, 0, 1);
        // atan2(x, z) measures from +z towards +x, the direction in which yaw grows.
        EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), c.yaw, 1e-3f) << c.factor;
    }
}

TEST_F(SceneObjectTest, FindingComponentsIncludesDerivedTypesAndSkipsInactive) {
    GameObject& root = Make("root");
    GameObject& child = Make("child", &root);
    auto& d = child.AddComponent<Derived>();
    // The child holds a Derived, yet a search for Base has to return it, as it must for the world
    // search below.
    EXPECT_EQ(root.GetComponentInChildren<Base>(), &d);
    EXPECT_EQ(child.GetComponentInParent<Derived>(), &d);
    EXPECT_EQ(world_.FindObjectOfType<Base>(), &d);
    child.SetActive(false);
    EXPECT_EQ(world_.FindObjectOfType<Base>(), nullptr);
    // Passing true takes in inactive objects, so the component missed by the world search just
    // above is found here.
    EXPECT_EQ(root.GetComponentInChildren<Base>(true), &d);
}

// A second base before Component puts the component part away from the object's start.
struct Listener {
    virtual ~Listener() = default;
    int heard = 0;
};
// With Listener first, a Component pointer and a Heard pointer to the same object hold different
// addresses. Knowing that a cast succeeds is therefore not enough; the pointer must be shifted as
// well.
struct Heard : Listener, Base {};

// Each answer is learnt from the first object of a type and reused for the next ones, at
// their own addresses.
TEST_F(SceneObjectTest, ComponentCastsAgreeWithDynamicCasts) {
    GameObject& o = Make("o");
    std::vector<Component*> made;
    // Three rounds make twelve components, so an answer kept for a type is tried on two further
    // objects.
    for (int copy = 0; copy < 3; ++copy) {
        made.push_back(&o.AddComponent<Base>());
        made.push_back(&o.AddComponent<Derived>());
        made.push_back(&o.AddComponent<Other>());
        made.push_back(&o.AddComponent<Heard>());
    }
    for (Component* c : made) {
        const Component& constant = *c;
        // dynamic_cast supplies the expected answer, both for the null results and for the shifted
        // addresses.
        EXPECT_EQ(ComponentCast<Base>(*c), dynamic_cast<Base*>(c)) << c->Type().name;
        EXPECT_EQ(ComponentCast<Derived>(*c), dynamic_cast<Derived*>(c)) << c->Type().name;
        EXPECT_EQ(ComponentCast<Other>(constant), dynamic_cast<const Other*>(c)) << c->Type().name;
        EXPECT_EQ(ComponentCast<Heard>(*c), dynamic_cast<Heard*>(c)) << c->Type().name;
        EXPECT_EQ(ComponentCast<Listener>(*c), dynamic_cast<Listener*>(c)) << c->Type().name;
    }
    // A component no type was described for (id 0) is cast the plain way.
    Derived loose;
    EXPECT_EQ(loose.TypeId(), 0u);
    EXPECT_EQ(ComponentCast<Base>(loose), &loose);
    EXPECT_EQ(ComponentCast<Other>(loose), nullptr);
    std::vector<Listener*> listeners;
    o.GetComponents(listeners);
    // Heard is the one type here that derives from Listener, and each round added one.
    EXPECT_EQ(listeners.size(), 3u);
}

// Searches skip the walk when no live component can be the type; what is added, woken
// or removed later must still be found or missed.
TEST_F(SceneObjectTest, SearchesFollowComponentsAddedActivatedAndRemoved) {
    // Declared inside the test, so no component of these types can exist before the test adds one.
    struct Search : Component {};
    struct NarrowerSearch : Search {};
    GameObject& plain = Make("plain");
    plain.AddComponent<Other>();
    EXPECT_EQ(world_.FindObjectOfType<Search>(), nullptr);

    GameObject& hidden = Make("hidden");
    hidden.SetActive(false);
    // From here a component of a matching type exists, but its object is inactive, so the search
    // must still miss it.
    auto& waiting = hidden.AddComponent<NarrowerSearch>();
    EXPECT_EQ(world_.FindObjectOfType<Search>(), nullptr);
    // Nothing is added at this point; waking the object alone has to change the answer.
    hidden.SetActive(true);
    EXPECT_EQ(world_.FindObjectOfType<Search>(), &waiting);

    world_.Destroy(hidden);
    RunFrames(1);
    EXPECT_EQ(world_.FindObjectOfType<Search>(), nullptr);
    std::vector<Search*> found;
    world_.FindObjectsOfType(found);
    EXPECT_TRUE(found.empty());

    auto& again = Make("again").AddComponent<Search>();
    auto& narrower = Make("narrower").AddComponent<NarrowerSearch>();
    world_.FindObjectsOfType(found);
    // The expected list is in order of creation and includes the derived type.
    EXPECT_EQ(found, (std::vector<Search*>{&again, &narrower}));

    // One waiting for its destruction at the end of the frame is passed over for the next.
    world_.Destroy(again);
    // No frame has run since Destroy, so `again` is still there to lead to its object, and the
    // object itself stays alive.
    auto& next = again.GetGameObject().AddComponent<NarrowerSearch>();
    EXPECT_EQ(again.GetGameObject().GetComponent<Search>(), &next);
    found.clear();
    again.GetGameObject().GetComponents(found);
    EXPECT_EQ(found, (std::vector<Search*>{&next}));
}

TEST_F(SceneObjectTest, TagsAndNames) {
    GameObject& o = Make("player");
    o.SetTag("Player");
    EXPECT_EQ(world_.FindWithTag("Player"), &o);
    EXPECT_EQ(world_.Find("player"), &o);
    EXPECT_EQ(world_.FindWithTag("Enemy"), nullptr);
}

TEST_F(SceneObjectTest, InstantiatePointsInnerReferencesAtTheCopies) {
    GameObject& original = Make("prefab");
    GameObject& inner = Make("inner", &original);
    auto& derived = inner.AddComponent<Derived>();
    GameObject& outside = Make("outside");
    auto& other = original.AddComponent<Other>();
    other.target = Ref<GameObject>(inner);
    other.derived = Ref<Derived>(derived);
    ComponentRegistry registry;
    registry.Register<Other>(
        "Other", [](Fields<Other>& r) { r.Field("target", &Other::target).Field("derived", &Other::derived); });
    GameObject& copy = world_.Instantiate(original);
    auto* copied = copy.GetComponent<Other>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, &other);
    // Copying the members as they are would leave both references at the original's inner object;
    // they must lead to the copy's own.
    EXPECT_EQ(copied->target.Get(), copy.FindChild("inner"));
    EXPECT_EQ(copied->derived.Get(), copy.FindChild("inner")->GetComponent<Derived>());

    // A reference leaving the tree keeps pointing at the original target.
    other.target = Ref<GameObject>(outside);
    GameObject& copy2 = world_.Instantiate(original);
    EXPECT_EQ(copy2.GetComponent<Other>()->target.Get(), &outside);
}

struct Survivor : Component {
    // The count is static and outlives a single test, so the test sets it to 0 before it loads a
    // scene.
    static inline int awakes = 0;
    void Awake() override { ++awakes; }
};

TEST_F(SceneObjectTest, SceneLoadReplacesTheSceneButKeepsSurvivors) {
    Survivor::awakes = 0;
    world_.RegisterScene("One", [](World& w) {
        w.CreateGameObject("keeper").AddComponent<Survivor>();
        w.CreateGameObject("local");
    });
    world_.RegisterScene("Two", [](World& w) { w.CreateGameObject("two"); });
    world_.LoadSceneNow("One");
    // Has to come before the second load takes effect, or the keeper would go with scene "One".
    world_.DontDestroyOnLoad(*world_.Find("keeper"));
    // Held as a Ref because the object is destroyed with its scene; the Ref turns false then,
    // where a plain pointer would dangle.
    Ref<GameObject> local(world_.Find("local"));
    world_.LoadScene("Two");
    EXPECT_EQ(world_.ActiveSceneName(), "One");  // replaced at the end of the frame
    RunFrames(1);
    EXPECT_EQ(world_.ActiveSceneName(), "Two");
    EXPECT_FALSE(local);
    EXPECT_NE(world_.Find("keeper"), nullptr);
    EXPECT_NE(world_.Find("two"), nullptr);
    // Still 1: the keeper was carried over as it is, not made or woken a second time.
    EXPECT_EQ(Survivor::awakes, 1);
}

TEST_F(SceneObjectTest, LoadingAnUnknownSceneLogsAndStays) {
    world_.RegisterScene("One", [](World&) {});
    world_.LoadSceneNow("One");
    world_.LoadScene("Nowhere");
    // A load takes effect at the end of a frame, so one must pass before "One" is known to have
    // stayed.
    RunFrames(1);
    EXPECT_EQ(world_.ActiveSceneName(), "One");
    EXPECT_TRUE(log_.Contains("Scene 'Nowhere' is not registered"));
}

TEST(RandomTest, RangesStayInBoundsAndFollowTheSeed) {
    Random::Seed(7);
    std::vector<int> first;
    for (int i = 0; i < 200; ++i) {
        // The upper end of an integer range is left out, so the values are 2, 3 and 4.
        const int v = Random::Range(2, 5);
        ASSERT_GE(v, 2);
        ASSERT_LT(v, 5);
        first.push_back(v);
        const float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    Random::Seed(7);
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(Random::Range(2, 5), first[i]);
        // The value is dropped, but the draw repeats the first loop's sequence of calls; leaving
        // it out could put the integers out of step.
        Random::Range(-1.0f, 1.0f);
    }
    // An empty range gives its lower end.
    EXPECT_EQ(Random::Range(3, 3), 3);
}

}  // namespace
}  // namespace herd
