/*
 * Checks how JSON templates turn into trees of game objects with components, and how faulty
 * templates are refused. The fixture registers test component types in a registry of its own and
 * writes template files to a temporary directory. Resources then parses a file or an inline text
 * into a LoadResult, which carries either a template or a list of errors. Instantiate builds the
 * tree in world_, and the tests read fields, references and creation steps back from it. Two
 * things are shared and need a reset before they are measured: the static count of constructed
 * Everything components and the captured log.
 */
#include "platform/core/template.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/component_registry.h"
#include "platform/core/resources.h"
#include "support/world_fixture.h"

namespace herd {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The values leave gaps on purpose of the tests: a name has to map to its value and not to its
// place in the list, so "Dog" must give 2, not 1.
enum class Kind { Cat = 0, Dog = 2, Cow = 4 };
HERD_ENUM(Kind, {{"Cat", 0}, {"Dog", 2}, {"Cow", 4}});

// A plain record, not a component, used both as a single field and as a list element. It covers
// references nested inside a record, which have to be resolved, checked and repointed like
// top-level ones.
struct Leg {
    Ref<GameObject> _posTo;
    // The default survives when a template leaves the field out: the first entry of "legs" in
    // kFull has no "_kind" and is expected to read Cat.
    Kind _kind = Kind::Cat;
    float _duration = 0.0f;
};
// The order of these calls shows in messages: the "unknown record field" case expects the list
// "_posTo, _kind, _duration".
HERD_RECORD(Leg) { r.Field("_posTo", &Leg::_posTo).Field("_kind", &Leg::_kind).Field("_duration", &Leg::_duration); }

// Two of these point at each other in kFull, so whichever object is made first refers to one that
// comes later. Awake stores what it saw at that moment, because a check made after instantiation
// would find the references set either way.
struct Partner : Component {
    Ref<Partner> other;
    Ref<GameObject> owner;
    // What the creation step saw.
    bool sawOther = false;
    bool otherInSameTree = false;
    void Awake() override {
        sawOther = static_cast<bool>(other);
        if (other) {
            // Both objects are followed up to their parentless ancestor and the two ancestors
            // compared. A reference left pointing into another top-level instance ends at a
            // different root and gives false.
            const GameObject* a = &GetGameObject();
            const GameObject* b = &other->GetGameObject();
            while (a->Parent()) a = a->Parent();
            while (b->Parent()) b = b->Parent();
            otherInSameTree = a == b;
        }
    }
};

// Holds one field of each supported shape: scalars, vectors, colour, enum, references, record,
// lists of these and a template path. Many fault cases use it too, so renaming a field here means
// changing the JSON texts and the expected messages.
struct Everything : Component {
    // One counter for the whole process, so a test sets it to 0 before the step it measures. It
    // goes up in the default constructor alone; the implicit copy constructor does not touch it.
    static inline int constructed = 0;
    Everything() { ++constructed; }

    bool flag = false;
    int count = 0;
    uint8_t small = 0;
    float speed = 0.0f;
    double precise = 0.0;
    std::string label;
    glm::vec2 v2{0.0f};
    glm::vec3 v3{0.0f};
    glm::vec4 v4{0.0f};
    Color tint;
    Kind kind = Kind::Cat;
    std::vector<float> floats;
    std::vector<std::string> names;
    std::vector<Kind> kinds;
    Ref<GameObject> target;
    Ref<Partner> partner;
    std::vector<Ref<GameObject>> markers;
    std::vector<Ref<Partner>> partners;
    Leg leg;
    std::vector<Leg> legs;
    // Holds another template by path. The path is checked when the outer template loads, but the
    // objects are made only when Instantiate is called on the field.
    TemplateRef effect;
};

// Registered the way game types are: a block beside the type, private fields, the
// global registry.
class Lamp : public Component {
public:
    float Brightness() const { return _brightness; }
    const std::vector<bool>& Switches() const { return _switches; }
    const Ref<GameObject>& Shade() const { return _shade; }

private:
    // The registration block below names private members from outside the class, so it needs the
    // access granted here.
    HERD_FIELD_ACCESS(Lamp);
    float _brightness = 0.5f;
    // std::vector<bool> packs its elements and hands out proxies instead of bool references, so it
    // cannot be filled quite like the other lists and gets a field of its own here.
    std::vector<bool> _switches;
    Ref<GameObject> _shade;
};
HERD_COMPONENT(Lamp) {
    r.Field("_brightness", &Lamp::_brightness).Field("_switches", &Lamp::_switches).Field("_shade", &Lamp::_shade);
}

// Base, Derived and Holder test references across inheritance: a Base field may take a Derived
// component, while a Derived field must refuse a plain Base.
struct Base : Component {};
struct Derived : Base {};
struct Holder : Component {
    Ref<Base> base;
    Ref<Derived> derived;
};
struct FakeStage : Component {};

// Field order matters to the "unknown field" case, which expects the message to list the fields
// starting with "flag, count,". New fields belong after those two.
void DescribeEverything(Fields<Everything>& r) {
    r.Field("flag", &Everything::flag)
        .Field("count", &Everything::count)
        .Field("small", &Everything::small)
        .Field("speed", &Everything::speed)
        .Field("precise", &Everything::precise)
        .Field("label", &Everything::label)
        .Field("v2", &Everything::v2)
        .Field("v3", &Everything::v3)
        .Field("v4", &Everything::v4)
        .Field("tint", &Everything::tint)
        .Field("kind", &Everything::kind)
        .Field("floats", &Everything::floats)
        .Field("names", &Everything::names)
        .Field("kinds", &Everything::kinds)
        .Field("target", &Everything::target)
        .Field("partner", &Everything::partner)
        .Field("markers", &Everything::markers)
        .Field("partners", &Everything::partners)
        .Field("leg", &Everything::leg)
        .Field("legs", &Everything::legs)
        .Field("effect", &Everything::effect);
}

// Gives each test a fresh registry, template directory and Resources. The registry is separate
// from the global one, so names registered here cannot clash with game types.
class TemplateTest : public testing::WorldTest {
protected:
    TemplateTest() {
        registry_.Register<Everything>("Everything", DescribeEverything);
        registry_.Register<Partner>(
            "Partner", [](Fields<Partner>& r) { r.Field("other", &Partner::other).Field("owner", &Partner::owner); });
        registry_.Register<Base>("Base", [](Fields<Base>&) {});
        registry_.Register<Derived>("Derived", [](Fields<Derived>&) {});
        registry_.Register<Holder>(
            "Holder", [](Fields<Holder>& r) { r.Field("base", &Holder::base).Field("derived", &Holder::derived); });
        // A test's own stage type may take the name the game's stage type has.
        registry_.Register<FakeStage>("StageManager", [](Fields<FakeStage>&) {});
        // From here on a template whose path starts with "Stages/" must carry a StageManager on
        // its root object. The last argument supplies the wording of the error, "a stage template
        // needs a StageManager component on its root".
        registry_.RequireOnRoot("Stages/", "StageManager", "stage template");

        std::string pattern = (fs::temp_directory_path() / "herd-templates-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, hence the writable buffer; the pattern
        // holds the real directory name only after the call.
        if (mkdtemp(pattern.data())) root_ = pattern;
        resources_.SetRootDirectory(root_.string());
    }
    ~TemplateTest() override {
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing, since
        // an exception leaving a destructor would end the test program.
        fs::remove_all(root_, ec);
    }

    // Takes a resource path without its extension, so "Props/Full" becomes Props/Full.json below
    // the root, and creates the folders in between. An existing file is overwritten, which the
    // held-prefix test relies on.
    void Write(const std::string& path, const std::string& text) {
        const fs::path file = root_ / (path + ".json");
        fs::create_directories(file.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // a load on the next line sees the complete text.
        std::ofstream(file, std::ios::binary) << text;
    }
    // Loads without a file. "inline.json" is the name that faults are prefixed with, while path
    // decides which root rules apply; the default lies outside "Stages/", so most tests need no
    // stage component.
    LoadResult Text(const std::string& text, const std::string& path = "Test/Inline") {
        return resources_.LoadText(text, "inline.json", path);
    }
    size_t ObjectsInScene() const {
        size_t n = 0;
        world_.ForEachObject([&](GameObject&) { ++n; });
        return n;
    }

    // Declared before resources_, which is built from it: members are initialised in declaration
    // order, whatever order is written elsewhere. The constructor body adds the types afterwards,
    // when resources_ already exists.
    ComponentRegistry registry_;
    fs::path root_;
    Resources resources_{registry_};
};

// Two partners referring to each other, every value kind, forward references to later
// objects, and an effect template by path.
const char* kFull = R"({
  "root": {
    "id": "root", "name": "Stage", "tag": "StageRoot", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
    "components": [{"type": "Everything", "id": "all", "fields": {
      "flag": true, "count": -7, "small": 255, "speed": 1.5, "precise": 0.125, "label": "hello",
      "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4], "tint": "#FF800040", "kind": "Dog",
      "floats": [1, 3, 0.5], "names": ["a", "b"], "kinds": ["Cow", "Cat"],
      "target": {"ref": "b"}, "partner": {"ref": "a"},
      "markers": [{"ref": "m1"}, null, {"ref": "m2"}], "partners": [{"ref": "pb"}, {"ref": "a"}],
      "leg": {"_posTo": {"ref": "m2"}, "_kind": "Cow", "_duration": 2},
      "legs": [{"_posTo": {"ref": "m1"}, "_duration": 1}, {"_kind": "Dog", "_duration": 3.5}],
      "effect": {"template": "Effects/Puff"}
    }}],
    "children": [
      {"id": "a", "components": [{"type": "Partner", "id": "pa", "fields": {"other": {"ref": "pb"}, "owner": {"ref": "b"}}}]},
      {"id": "b", "active": false, "position": [4, 0, 5],
       "components": [{"type": "Partner", "id": "pb", "fields": {"other": {"ref": "a"}, "owner": {"ref": "a"}}}],
       "children": [{"id": "m1", "name": "Marker 1"}, {"id": "m2", "tag": "Marker", "position": [0, 0, 9]}]}
    ]
  }
})";

// The objects have names but no ids, which is enough as long as nothing refers to them.
const char* kPuff = R"({"root": {"name": "Puff", "children": [{"name": "Smoke"}]}})";

TEST_F(TemplateTest, EveryValueKindArrivesInTheNewInstance) {
    // The template named by the "effect" field must exist before kFull is loaded, as an unknown
    // template path makes the whole load invalid.
    Write("Effects/Puff", kPuff);
    Write("Props/Full", kFull);
    Everything::constructed = 0;
    const LoadResult loaded = resources_.LoadTemplate("Props/Full");
    ASSERT_TRUE(loaded) << loaded.ErrorText();
    EXPECT_EQ(Everything::constructed, 0) << "loading makes no component";
    // The root, a, b and b's two markers.
    EXPECT_EQ(loaded->ObjectCount(), 5u);
    EXPECT_TRUE(loaded->RootHasComponent("Everything"));

    GameObject& root = loaded->Instantiate(world_);
    EXPECT_EQ(root.Name(), "Stage");
    EXPECT_EQ(root.Tag(), "StageRoot");
    EXPECT_EQ(root.GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_NEAR(root.GetTransform().LocalEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(root.GetTransform().LocalScale(), glm::vec3(2.0f));
    // "a" has an id but no name in the text, and is found by that id; "m1" below has both and goes
    // by its name, "Marker 1".
    GameObject* a = root.FindChild("a");
    GameObject* b = root.FindChild("b");
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(b->ActiveSelf());
    GameObject* m1 = b->FindChild("Marker 1");
    GameObject* m2 = b->FindChild("m2");
    ASSERT_TRUE(m1 && m2);
    EXPECT_EQ(m2->Tag(), "Marker");
    EXPECT_EQ(m2->GetTransform().LocalPosition(), glm::vec3(0, 0, 9));
    // Yaw 90 turns forward (+z) to +x; scale 2; then the root's position.
    const glm::vec3 world = m2->GetTransform().Position();
    // Worked through: m2 at (0, 0, 9) inside b at (4, 0, 5) gives (4, 0, 14) in the root's space.
    // Scaling by 2 gives (8, 0, 28), the yaw turns that into (28, 0, -8), and adding (1, 2, 3)
    // gives (29, 2, -5).
    EXPECT_NEAR(world.x, 29.0f, 1e-4f);
    EXPECT_NEAR(world.y, 2.0f, 1e-4f);
    EXPECT_NEAR(world.z, -5.0f, 1e-4f);

    auto* e = root.GetComponent<Everything>();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->flag);
    EXPECT_EQ(e->count, -7);
    EXPECT_EQ(e->small, 255);
    EXPECT_FLOAT_EQ(e->speed, 1.5f);
    EXPECT_DOUBLE_EQ(e->precise, 0.125);
    EXPECT_EQ(e->label, "hello");
    EXPECT_EQ(e->v2, glm::vec2(1, 2));
    EXPECT_EQ(e->v3, glm::vec3(1, 2, 3));
    EXPECT_EQ(e->v4, glm::vec4(1, 2, 3, 4));
    // The hex digits are read as red, green, blue, alpha: FF is 255, 80 is 128, 00 is 0 and 40 is
    // 64, each divided by 255.
    EXPECT_EQ(e->tint, glm::vec4(1.0f, 128 / 255.0f, 0.0f, 64 / 255.0f));
    EXPECT_EQ(e->kind, Kind::Dog);
    EXPECT_EQ(e->floats, (std::vector<float>{1, 3, 0.5f}));
    EXPECT_EQ(e->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(e->kinds, (std::vector<Kind>{Kind::Cow, Kind::Cat}));

    auto* pa = a->GetComponent<Partner>();
    auto* pb = b->GetComponent<Partner>();
    EXPECT_EQ(e->target.Get(), b);
    EXPECT_EQ(e->partner.Get(), pa) << "an object's id stands for its component of the field's type";
    ASSERT_EQ(e->markers.size(), 3u);
    EXPECT_EQ(e->markers[0].Get(), m1);
    // A null entry keeps its place in the list, so the second marker stays at index 2.
    EXPECT_FALSE(e->markers[1]);
    EXPECT_EQ(e->markers[2].Get(), m2);
    ASSERT_EQ(e->partners.size(), 2u);
    // This entry names the component's own id, "pb", while the next one names the object "a"; both
    // forms have to end at a Partner.
    EXPECT_EQ(e->partners[0].Get(), pb);
    EXPECT_EQ(e->partners[1].Get(), pa);
    EXPECT_EQ(e->leg._posTo.Get(), m2);
    EXPECT_EQ(e->leg._kind, Kind::Cow);
    EXPECT_FLOAT_EQ(e->leg._duration, 2.0f);
    ASSERT_EQ(e->legs.size(), 2u);
    EXPECT_EQ(e->legs[0]._posTo.Get(), m1);
    // Neither this kind nor the next entry's _posTo is in the text, so both keep the defaults of a
    // fresh Leg.
    EXPECT_EQ(e->legs[0]._kind, Kind::Cat);
    EXPECT_FALSE(e->legs[1]._posTo);
    EXPECT_EQ(e->legs[1]._kind, Kind::Dog);
    EXPECT_FLOAT_EQ(e->legs[1]._duration, 3.5f);

    // The cycle: each partner points at the other, both in this instance.
    EXPECT_EQ(pa->other.Get(), pb);
    EXPECT_EQ(pb->other.Get(), pa);
    EXPECT_EQ(pa->owner.Get(), b);
    EXPECT_EQ(pb->owner.Get(), a);

    // The effect instantiates its own template.
    ASSERT_TRUE(e->effect);
    EXPECT_EQ(e->effect.Path(), "Effects/Puff");
    // The argument becomes the parent of the new tree, which is why the puff turns up under root
    // and not at the top of the scene.
    GameObject* puff = e->effect.Instantiate(&root);
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(puff->Name(), "Puff");
    EXPECT_EQ(puff->Parent(), &root);
    EXPECT_NE(puff->FindChild("Smoke"), nullptr);
}

TEST_F(TemplateTest, InstancesShareNothingAndReferToThemselves) {
    Write("Effects/Puff", kPuff);
    const LoadResult loaded = Text(kFull);
    ASSERT_TRUE(loaded) << loaded.ErrorText();
    GameObject& first = loaded->Instantiate(world_);
    GameObject& second = loaded->Instantiate(world_);
    auto* e1 = first.GetComponent<Everything>();
    auto* e2 = second.GetComponent<Everything>();
    ASSERT_NE(e1, e2);

    // A reference is resolved anew for each instance. Were the template to remember the objects it
    // made first, the second instance would point into the first.
    EXPECT_EQ(e2->target.Get(), second.FindChild("b")) << "not the first instance's object";
    EXPECT_EQ(e2->partner.Get(), second.FindChild("a")->GetComponent<Partner>());
    EXPECT_EQ(second.FindChild("b")->GetComponent<Partner>()->other.Get(),
              second.FindChild("a")->GetComponent<Partner>());

    // The changes are made after second exists and before third does. Second then shows that
    // instances share no storage, and third that the template was not altered through an instance.
    e1->names.push_back("changed");
    e1->label = "changed";
    e1->legs[0]._duration = 99.0f;
    e1->floats.clear();
    first.FindChild("a")->SetName("renamed");
    GameObject& third = loaded->Instantiate(world_);
    for (GameObject* o : {&second, &third}) {
        auto* e = o->GetComponent<Everything>();
        EXPECT_EQ(e->names.size(), 2u);
        EXPECT_EQ(e->label, "hello");
        EXPECT_FLOAT_EQ(e->legs[0]._duration, 1.0f);
        EXPECT_EQ(e->floats.size(), 3u);
        EXPECT_NE(o->FindChild("a"), nullptr);
    }
}

TEST_F(TemplateTest, CreationStepsRunAfterEveryReferenceIsSet) {
    // "a" comes before "b" in the tree, so a's creation step would miss b if references
    // were set as objects are made. "b" is inactive: its step waits for activation.
    Write("Effects/Puff", kPuff);
    // Loading makes no objects, so the order in question is the one inside Instantiate below.
    const LoadResult loaded = Text(kFull);
    ASSERT_TRUE(loaded) << loaded.ErrorText();
    GameObject& root = loaded->Instantiate(world_);
    auto* pa = root.FindChild("a")->GetComponent<Partner>();
    auto* pb = root.FindChild("b")->GetComponent<Partner>();
    EXPECT_TRUE(pa->Awoken());
    EXPECT_TRUE(pa->sawOther);
    // Holds although b is inactive: the reference and b's place in the tree are both ready before
    // a's step runs.
    EXPECT_TRUE(pa->otherInSameTree);
    EXPECT_FALSE(pb->Awoken());
    // Activation runs the waiting step at once, so pb's record can be checked without advancing
    // the world.
    root.FindChild("b")->SetActive(true);
    EXPECT_TRUE(pb->Awoken());
    EXPECT_TRUE(pb->sawOther);
}

TEST_F(TemplateTest, InactiveRootAndParentDeferCreationSteps) {
    const LoadResult loaded = Text(R"({"root": {"active": false, "components": [{"type": "Partner"}],
                                       "children": [{"components": [{"type": "Partner", "enabled": false}]}]}})");
    ASSERT_TRUE(loaded) << loaded.ErrorText();
    GameObject& holder = Make("holder");
    // The parent is active, so it is the root's own "active": false that holds the creation step
    // back.
    GameObject& root = loaded->Instantiate(world_, &holder);
    EXPECT_EQ(root.Parent(), &holder);
    EXPECT_FALSE(root.ActiveSelf());
    EXPECT_FALSE(root.GetComponent<Partner>()->Awoken());
    root.SetActive(true);
    EXPECT_TRUE(root.GetComponent<Partner>()->Awoken());
    // "enabled" belongs to the component and is independent of the object's active state, so
    // activating the root leaves it false.
    EXPECT_FALSE(root.Child(0).GetComponent<Partner>()->Enabled());
}

TEST_F(TemplateTest, CopyingALiveInstanceRepointsRegisteredReferences) {
    Write("Effects/Puff", kPuff);
    const LoadResult loaded = Text(kFull);
    ASSERT_TRUE(loaded) << loaded.ErrorText();
    GameObject& original = loaded->Instantiate(world_);
    // This copies the live objects rather than building from the template, so references have to
    // be found through the registered fields and moved from the original's objects to their
    // counterparts in the copy.
    GameObject& copy = world_.Instantiate(original);
    auto* e = copy.GetComponent<Everything>();
    GameObject* a = copy.FindChild("a");
    GameObject* b = copy.FindChild("b");
    // Expected targets are looked up from the copy, so a reference still aimed at the original
    // fails. The checks go through a single field, lists, a record and a list of records, as each
    // holds its references differently.
    EXPECT_EQ(e->target.Get(), b);
    EXPECT_EQ(e->partner.Get(), a->GetComponent<Partner>());
    EXPECT_EQ(e->markers[0].Get(), b->FindChild("Marker 1"));
    EXPECT_EQ(e->partners[0].Get(), b->GetComponent<Partner>());
    EXPECT_EQ(e->leg._posTo.Get(), b->FindChild("m2"));
    EXPECT_EQ(e->legs[0]._posTo.Get(), b->FindChild("Marker 1"));
    EXPECT_EQ(a->GetComponent<Partner>()->other.Get(), b->GetComponent<Partner>());
}

TEST_F(TemplateTest, ReferencesFollowTheComponentTypeHierarchy) {
    // "d" names an object, which is searched for a component fitting Base, and its Derived does.
    // "dc" names that component directly.
    const LoadResult ok = Text(R"({"root": {"components": [{"type": "Holder", "fields": {
        "base": {"ref": "d"}, "derived": {"ref": "dc"}}}],
        "children": [{"id": "d", "components": [{"type": "Derived", "id": "dc"}]}]}})");
    ASSERT_TRUE(ok) << ok.ErrorText();
    GameObject& root = ok->Instantiate(world_);
    auto* holder = root.GetComponent<Holder>();
    EXPECT_EQ(holder->base.Get(), root.Child(0).GetComponent<Derived>());
    EXPECT_EQ(holder->derived.Get(), root.Child(0).GetComponent<Derived>());

    // The reverse direction: object "b" carries only a Base, which cannot stand in for a Derived,
    // so the load fails instead of leaving the field null.
    const LoadResult wrong = Text(R"({"root": {"components": [{"type": "Holder", "fields": {
        "derived": {"ref": "b"}}}], "children": [{"id": "b", "components": [{"type": "Base"}]}]}})");
    ASSERT_EQ(wrong.status, LoadStatus::Invalid);
    EXPECT_THAT(wrong.ErrorText(), HasSubstr("/root/components/0/fields/derived: object \"b\" has no component"));
}

// One faulty text and a piece of the message it must produce. The texts are std::string because
// the deeply nested ones are put together at run time.
struct BrokenCase {
    const char* what;
    std::string json;
    std::string error;
};

// Objects nested `depth` deep through "children", as a hostile stage file would be.
std::string DeepChildren(int depth) {
    std::string text = R"({"root": )";
    // Each round opens two JSON levels, an object and its array. DeepChildren(1) gives {"root":
    // {"children": [{}]}}, and 3000 rounds give 6002 levels with the outer and innermost objects,
    // far past the limit of 256.
    for (int i = 0; i < depth; ++i) text += R"({"children": [)";
    text += "{}";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "}";
}

// Each case must fail in the load itself: no template comes back, no component is constructed and
// no object appears. A new kind of fault needs one more row in the table.
TEST_F(TemplateTest, EachFaultIsNamedWithItsPathAndBuildsNothing) {
    // Locations are JSON pointers, so list entries appear as numbers from 0 and a slash inside a
    // key is written ~1, turning "a/b" into a~1b. Range cases sit just outside or far outside what
    // the field can hold: 256 for a uint8_t, 1e300 for a float although a double could store it.
    const BrokenCase cases[] = {
        {"malformed", R"({"root": {"name": "x",)", "inline.json: malformed JSON: parse error at line 1"},
        {"not an object", R"([1, 2])", "inline.json: expected an object with a \"root\", got an array"},
        {"no root", R"({"roots": {}})", "/roots: unknown key \"roots\""},
        {"unknown key", R"({"root": {"postion": [0, 0, 0]}})", "/root/postion: unknown key \"postion\""},
        {"bad child", R"({"root": {"children": [{}, 3]}})", "/root/children/1: expected an object, got number 3"},
        {"unknown type", R"({"root": {"components": [{"type": "Nope"}]}})",
         "/root/components/0/type: unknown component type \"Nope\""},
        {"no type", R"({"root": {"components": [{"fields": {}}]}})", "/root/components/0: component without \"type\""},
        {"unknown field", R"({"root": {"components": [{"type": "Everything", "fields": {"cuont": 1}}]}})",
         "/root/components/0/fields/cuont: unknown field \"cuont\" of Everything (fields: flag, count,"},
        {"mistyped int", R"({"root": {"components": [{"type": "Everything", "fields": {"count": "three"}}]}})",
         "/root/components/0/fields/count: expected an integer, got string \"three\""},
        {"fraction for int", R"({"root": {"components": [{"type": "Everything", "fields": {"count": 2.5}}]}})",
         "fields/count: expected an integer, got number 2.5"},
        {"int range", R"({"root": {"components": [{"type": "Everything", "fields": {"small": 256}}]}})",
         "fields/small: integer 256 out of range 0..255"},
        {"float range", R"({"root": {"components": [{"type": "Everything", "fields": {"speed": 1e300}}]}})",
         "fields/speed: number 1e+300 out of range"},
        {"mistyped bool", R"({"root": {"components": [{"type": "Everything", "fields": {"flag": 1}}]}})",
         "fields/flag: expected true or false, got number 1"},
        {"short vector", R"({"root": {"components": [{"type": "Everything", "fields": {"v3": [1, 2]}}]}})",
         "fields/v3: expected an array of 3 numbers, got an array"},
        {"vector element", R"({"root": {"position": [0, "up", 0]}})", "/root/position/1: expected a number"},
        {"bad colour", R"({"root": {"components": [{"type": "Everything", "fields": {"tint": "#12345G"}}]}})",
         "fields/tint: expected a colour"},
        {"colour range", R"({"root": {"components": [{"type": "Everything", "fields": {"tint": [1.5, 0, 0]}}]}})",
         "fields/tint/0: colour component 1.5 outside 0..1"},
        {"wrong enum", R"({"root": {"components": [{"type": "Everything", "fields": {"kind": "Kat"}}]}})",
         "fields/kind: unknown Kind \"Kat\" (expected one of Cat, Dog, Cow)"},
        {"enum in list", R"({"root": {"components": [{"type": "Everything", "fields": {"kinds": ["Cat", 2]}}]}})",
         "fields/kinds/1: expected a Kind name, got number 2"},
        {"record field", R"({"root": {"components": [{"type": "Everything", "fields": {
              "legs": [{"_duration": 1}, {"_duration": "slow"}]}}]}})",
         "/root/components/0/fields/legs/1/_duration: expected a number, got string \"slow\""},
        {"unknown record field",
         R"({"root": {"components": [{"type": "Everything", "fields": {"leg": {"_speed": 1}}}]}})",
         "fields/leg/_speed: unknown field \"_speed\" of Leg (fields: _posTo, _kind, _duration)"},
        {"dangling", R"({"root": {"components": [{"type": "Everything", "fields": {"target": {"ref": "ghost"}}}]}})",
         "fields/target: reference to unknown id \"ghost\""},
        {"dangling in record", R"({"root": {"components": [{"type": "Everything", "fields": {
              "legs": [{"_posTo": {"ref": "m9"}}]}}]}})",
         "fields/legs/0/_posTo: reference to unknown id \"m9\""},
        {"reference form", R"({"root": {"components": [{"type": "Everything", "fields": {"target": "root"}}]}})",
         "fields/target: expected a reference {\"ref\": \"id\"} or null, got string \"root\""},
        {"object ref to component", R"({"root": {"components": [{"type": "Everything", "id": "c", "fields": {
              "target": {"ref": "c"}}}]}})",
         "fields/target: id \"c\" names a component"},
        {"component of other type", R"({"root": {"components": [{"type": "Everything", "id": "c", "fields": {
              "partner": {"ref": "c"}}}]}})",
         "fields/partner: id \"c\" is a Everything, which does not fit a field of type Partner reference"},
        {"duplicate id", R"({"root": {"id": "x", "children": [{"id": "x"}]}})",
         "/root/children/0/id: duplicate id \"x\" (first at /root/id)"},
        {"missing template", R"({"root": {"components": [{"type": "Everything", "fields": {
              "effect": {"template": "Effects/None"}}}]}})",
         "fields/effect: template \"Effects/None\" not found"},
        {"escaped path", R"({"root": {"components": [{"type": "Everything", "fields": {"a/b": 1}}]}})",
         "/root/components/0/fields/a~1b: unknown field"},
        {"children thousands deep", DeepChildren(3000),
         "inline.json: /root/children/0/children/0/children/.../0/children/0/children/0/children: JSON nested "
         "deeper than 256 levels"},
        {"meta thousands deep", R"({"root": {}, "meta": )" + std::string(3000, '[') + std::string(3000, ']') + "}",
         "inline.json: /meta/0/0/0/0/0/.../0/0/0/0/0/0: JSON nested deeper than 256 levels"},
    };
    for (const BrokenCase& c : cases) {
        // Adds the case's label to failure messages, since all cases fail on the same lines.
        SCOPED_TRACE(c.what);
        Everything::constructed = 0;
        // Without this, the log check at the end of the loop could be met by a message from an
        // earlier case.
        log_.Clear();
        const LoadResult r = Text(c.json);
        EXPECT_EQ(r.status, LoadStatus::Invalid);
        EXPECT_EQ(r.tmpl, nullptr);
        EXPECT_THAT(r.ErrorText(), HasSubstr(c.error));
        EXPECT_EQ(Everything::constructed, 0);
        EXPECT_EQ(ObjectsInScene(), 0u);
        // Guards the front() call below, which is undefined on an empty list. As an ASSERT it also
        // leaves the test, so later cases would not run.
        ASSERT_FALSE(r.errors.empty());
        EXPECT_TRUE(log_.Contains(r.errors.front().Text())) << "faults are logged as errors";
    }
}

TEST_F(TemplateTest, AllFaultsOfAFileAreReported) {
    const LoadResult r = Text(R"({"root": {"tag": 3, "components": [{"type": "Everything", "fields": {
        "count": "x", "kind": "Kat", "target": {"ref": "ghost"}}}, {"type": "Nope"}]}})");
    ASSERT_EQ(r.status, LoadStatus::Invalid);
    // One each for the numeric tag, the string count, the unknown enum name, the dangling
    // reference and the unknown component type. Checking therefore goes on after a fault, and
    // references are still checked when other fields are wrong.
    EXPECT_EQ(r.errors.size(), 5u) << r.ErrorText();
}

TEST_F(TemplateTest, StageTemplatesNeedAStageComponentOnTheRoot) {
    // Has a StageManager, but on a child, which does not satisfy a rule about the root.
    const char* noStage = R"({"root": {"children": [{"components": [{"type": "StageManager"}]}]}})";
    // The StageManager comes second, so the rule has to look at all of the root's components and
    // not just the first.
    const char* stage = R"({"root": {"components": [{"type": "Base"}, {"type": "StageManager"}]}})";
    EXPECT_THAT(Text(noStage, "Stages/Stage_001").ErrorText(),
                HasSubstr("inline.json: /root: a stage template needs a StageManager component on its root"));
    EXPECT_TRUE(Text(noStage, "Props/Crate")) << "the rule is for stages only";
    EXPECT_TRUE(Text(stage, "Stages/Stage_001"));

    // The rule belongs to the registry that was told it.
    ComponentRegistry bare;
    bare.Register<Base>("Base", [](Fields<Base>&) {});
    Resources plain(bare, root_.string());
    EXPECT_TRUE(plain.LoadText(R"({"root": {"components": [{"type": "Base"}]}})", "inline.json", "Stages/Stage_001"))
        << "no rule told, none applied";

    log_.Clear();
    // A prefix takes one rule: a second is refused with false and a log entry, and the first stays
    // in force.
    EXPECT_FALSE(registry_.RequireOnRoot("Stages/", "Base", "stage template"));
    EXPECT_TRUE(
        log_.Contains("Templates under \"Stages/\" already need a StageManager on their root; the rule for "
                      "Base is ignored"));
}

TEST_F(TemplateTest, MissingIsToldApartFromBrokenAndResultsAreKept) {
    Write("Stages/Broken", R"({"root": {"components": [{"type": "Nope"}]}})");
    Write("Props/Crate", R"({"root": {"name": "Crate"}})");

    // The folder exists thanks to the file written above; just this template is absent. That gives
    // NotFound, while a file that exists but has faults gives Invalid.
    const LoadResult missing = resources_.LoadTemplate("Stages/Stage_999");
    EXPECT_EQ(missing.status, LoadStatus::NotFound);
    EXPECT_FALSE(missing);
    EXPECT_THAT(missing.ErrorText(), HasSubstr("Stage_999.json: not found"));

    const LoadResult broken = resources_.LoadTemplate("Stages/Broken");
    EXPECT_EQ(broken.status, LoadStatus::Invalid);
    // For a template read from disk, faults start with the full file path instead of a name handed
    // in by the caller.
    EXPECT_THAT(broken.ErrorText(), HasSubstr((root_ / "Stages/Broken.json").string() + ": /root/components/0/type"));

    // Empty, absolute and upward paths count as Invalid, not NotFound: they are turned down for
    // their form. The last one starts inside the root but climbs out of it, so checking just the
    // beginning would miss it.
    for (const char* bad : {"", "/etc/passwd", "../outside", "Stages/../../x"}) {
        EXPECT_EQ(resources_.LoadTemplate(bad).status, LoadStatus::Invalid) << bad;
    }

    const LoadResult crate = resources_.LoadTemplate("Props/Crate");
    ASSERT_TRUE(crate);
    EXPECT_EQ(crate->Path(), "Props/Crate");
    // Comparing pointers shows that the same template object came back, not an equal one parsed
    // again.
    EXPECT_EQ(resources_.LoadTemplate("Props/Crate").tmpl, crate.tmpl) << "read once";
    fs::remove(root_ / "Props/Crate.json");
    EXPECT_TRUE(resources_.LoadTemplate("Props/Crate")) << "kept after the file went";
    // The directory is the same as before; setting it is what drops the kept templates, so the
    // next load looks for the deleted file.
    resources_.SetRootDirectory(root_.string());
    EXPECT_EQ(resources_.LoadTemplate("Props/Crate").status, LoadStatus::NotFound) << "a new root forgets";
}

TEST_F(TemplateTest, TemplatesUnderAHeldPrefixAreKeptOnlyWhileHeld) {
    // Changes the lifetime for paths under this prefix: a template is kept only as long as some
    // result still holds it, unlike "Props/Crate" above, which stayed until the root was set
    // again.
    resources_.KeepWhileHeld("Held/");
    Write("Held/Crate", R"({"root": {"name": "Crate"}})");

    LoadResult first = resources_.LoadTemplate("Held/Crate");
    ASSERT_TRUE(first);
    Write("Held/Crate", R"({"root": {"name": "Barrel"}})");
    // The file already says Barrel here, so getting the same pointer proves it was not read again.
    // The temporary result is gone at the end of the statement, leaving first as the last holder.
    EXPECT_EQ(resources_.LoadTemplate("Held/Crate").tmpl, first.tmpl) << "read once while held";
    // Dropping the last hold is what lets the next load read the file afresh; with first still
    // set, Crate would come back.
    first = {};
    const LoadResult again = resources_.LoadTemplate("Held/Crate");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->RootName(), "Barrel") << "read again once let go";

    EXPECT_EQ(resources_.LoadTemplate("Held/Gone").status, LoadStatus::NotFound);
    EXPECT_EQ(resources_.LoadTemplate("Held/Gone").status, LoadStatus::NotFound);
    // Both loads above return NotFound, yet the second adds no warning.
    EXPECT_EQ(log_.Texts(LogLevel::Warning).size(), 1u) << "a missing one is reported once";
}

TEST_F(TemplateTest, TemplateReferencesMustResolveWithoutCycles) {
    Write("Effects/A",
          R"({"root": {"components": [{"type": "Everything", "fields": {"effect": {"template": "Effects/B"}}}]}})");
    Write("Effects/B",
          R"({"root": {"components": [{"type": "Everything", "fields": {"effect": {"template": "Effects/A"}}}]}})");
    // Loading A loads B, which asks for A while A is still in progress. The cycle is found there
    // and makes B invalid, and A then reports only that B has errors.
    const LoadResult a = resources_.LoadTemplate("Effects/A");
    EXPECT_EQ(a.status, LoadStatus::Invalid);
    EXPECT_THAT(a.ErrorText(), HasSubstr("template \"Effects/B\" has errors"));
    // The full chain is logged while B is being loaded, before A's own fault, so it is the first
    // error in the log.
    EXPECT_THAT(log_.Texts(LogLevel::Error).front(),
                HasSubstr("template reference cycle: Effects/A -> Effects/B -> Effects/A"));

    Write("Effects/Outside",
          R"({"root": {"components": [{"type": "Everything", "fields": {"effect": {"template": "../x"}}}]}})");
    EXPECT_THAT(resources_.LoadTemplate("Effects/Outside").ErrorText(), HasSubstr("is not a resource path"));
}

TEST_F(TemplateTest, RegistrationBlocksFillTheGlobalRegistry) {
    // Nothing in this test registers Lamp; the HERD_COMPONENT block has already done so by the
    // time tests run.
    const ComponentInfo* info = ComponentRegistry::Global().Find("Lamp");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->fields.FieldNames(), "_brightness, _switches, _shade");
    // Index 1 is _switches, following the order of the Field calls.
    EXPECT_EQ(info->fields.fields[1].type->name, "list of bool");
    EXPECT_EQ(registry_.Find("Lamp"), nullptr);

    // The fixture's resources_ does not know Lamp, so a second Resources is built over the global
    // registry with the same root directory.
    Resources global(ComponentRegistry::Global(), root_.string());
    const LoadResult r = global.LoadText(R"({"root": {"components": [{"type": "Lamp", "fields": {
        "_switches": [true, false, true], "_shade": {"ref": "shade"}}}], "children": [{"id": "shade"}]}})",
                                         "inline.json", "Props/Lamp");
    ASSERT_TRUE(r) << r.ErrorText();
    GameObject& root = r->Instantiate(world_);
    auto* lamp = root.GetComponent<Lamp>();
    EXPECT_FLOAT_EQ(lamp->Brightness(), 0.5f) << "a field left out keeps its default";
    EXPECT_EQ(lamp->Switches(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(lamp->Shade().Get(), &root.Child(0));
    GameObject& copy = world_.Instantiate(root);
    // Repointing works for a private reference too, as the copy's shade must be the copy's own
    // child.
    EXPECT_EQ(copy.GetComponent<Lamp>()->Shade().Get(), &copy.Child(0));
}

TEST_F(TemplateTest, ComponentNamesAreRegisteredOnce) {
    ComponentRegistry registry;
    EXPECT_TRUE(registry.Register<Base>("Thing", [](Fields<Base>&) {}));
    // The type differs but the name is taken, and the name decides: the first registration stays,
    // as the lookup of Base below confirms.
    EXPECT_FALSE(registry.Register<Derived>("Thing", [](Fields<Derived>&) {}));
    EXPECT_TRUE(log_.Contains("Component type \"Thing\" is registered twice; the second is ignored"));
    EXPECT_EQ(registry.Find("Thing")->type, &ComponentTypeOf<Base>());
    EXPECT_EQ(registry.Find("Other"), nullptr);
    EXPECT_EQ(ComponentRegistry::Global().Find("Thing"), nullptr) << "a test registry stays apart";
}

}  // namespace
}  // namespace herd
