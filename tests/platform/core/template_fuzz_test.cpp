// A stage-sized template, cut short, damaged, nested thousands deep and blown up in seeded
// ways: every variant either loads (and builds) or is refused with errors; nothing crashes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/component_registry.h"
#include "platform/core/resources.h"
#include "support/json_mutator.h"
#include "support/world_fixture.h"

namespace herd {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Number of damaged texts tried. The test also requires that fewer than half of them, 350, load.
constexpr int kVariants = 700;

// The numbers skip 1, so Dog is 2 although it is second in the list. A name therefore has to be
// looked up in the table and cannot be taken by its position. The table repeats the values, so
// both must change together.
enum class Breed { Cat = 0, Dog = 2, Sheep = 3, Cow = 4, Pig = 5 };
HERD_ENUM(Breed, {{"Cat", 0}, {"Dog", 2}, {"Sheep", 3}, {"Cow", 4}, {"Pig", 5}});
enum class Move { Wait = 0, WalkTo = 1, TurnTo = 2 };
HERD_ENUM(Move, {{"Wait", 0}, {"WalkTo", 1}, {"TurnTo", 2}});

// A plain record and not a component: it appears only as an element of Patrol's list, which brings
// nested objects with references and enum names into the text.
struct MoveData {
    Ref<GameObject> _posTo;
    Move _moveType = Move::Wait;
    float _duration = 0.0f;
    float _delay = 0.0f;
};
// The strings are the keys used in the JSON text, so they must match what StageText writes for
// each leg.
HERD_RECORD(MoveData) {
    r.Field("_posTo", &MoveData::_posTo)
        .Field("_moveType", &MoveData::_moveType)
        .Field("_duration", &MoveData::_duration)
        .Field("_delay", &MoveData::_delay);
}

struct Beast : Component {
    Breed _type = Breed::Cat;
};
struct Herd : Component {
    std::vector<Ref<Beast>> _animalQueue;
    Ref<GameObject> _headerMarker;
    float speed = 0.008f;
    std::vector<float> forwardSensiRateList;
};
struct Crate : Component {
    Ref<Beast> _capturedAnimal;
};
struct Patrol : Component {
    std::vector<MoveData> _moveDatas;
    int _sightAngle = 90;
    float _sightDistance = 1.0f;
};
struct Chest : Component {};
struct Finish : Component {
    Ref<Chest> _treasure;
};
struct Block : Component {
    glm::vec3 size{1.0f};
    Color color;
};
struct Key : Component {};
struct Door : Component {
    Ref<Key> _key;
    // The door in StageText gives no value for this one, so the undamaged stage also covers a
    // registered field that is absent.
    float _bottom = -0.5f;
    glm::vec3 keySpawnPos{0.0f, 0.2f, 0.0f};
};
struct Button : Component {
    Color OnColor;
    Color OffColor;
};
struct Trapdoor : Component {
    Ref<Button> _switch;
    std::vector<Ref<GameObject>> _doors;
    float _openSpeed = 0.0f;
};
struct LiveFloor : Component {
    bool bElectOn = true;
    Ref<GameObject> electrical;
    // Names another template instead of an object in the stage; the fixture writes the file it
    // points to.
    TemplateRef smokeParticle;
};
// Its references reach objects in different branches of the tree, so damage to an id far away can
// break this component.
struct Stage : Component {
    Ref<Herd> _player;
    std::vector<Ref<Patrol>> _hunters;
    Ref<Finish> _goal;
};

// The text uses the registered names, not the struct names: "Animal" makes a Beast and "Cage" a
// Crate. Type and field names here have to stay in step with StageText, or the undamaged stage
// would no longer match its types.
void RegisterStageTypes(ComponentRegistry& r) {
    r.Register<Beast>("Animal", [](Fields<Beast>& f) { f.Field("_type", &Beast::_type); });
    r.Register<Herd>("PlayerController", [](Fields<Herd>& f) {
        f.Field("_animalQueue", &Herd::_animalQueue)
            .Field("_headerMarker", &Herd::_headerMarker)
            .Field("speed", &Herd::speed)
            .Field("forwardSensiRateList", &Herd::forwardSensiRateList);
    });
    r.Register<Crate>("Cage", [](Fields<Crate>& f) { f.Field("_capturedAnimal", &Crate::_capturedAnimal); });
    r.Register<Patrol>("Hunter", [](Fields<Patrol>& f) {
        f.Field("_moveDatas", &Patrol::_moveDatas)
            .Field("_sightAngle", &Patrol::_sightAngle)
            .Field("_sightDistance", &Patrol::_sightDistance);
    });
    r.Register<Chest>("TreasureChest", [](Fields<Chest>&) {});
    r.Register<Finish>("Goal", [](Fields<Finish>& f) { f.Field("_treasure", &Finish::_treasure); });
    r.Register<Block>("Box", [](Fields<Block>& f) { f.Field("size", &Block::size).Field("color", &Block::color); });
    r.Register<Key>("LockedDoorKey", [](Fields<Key>&) {});
    r.Register<Door>("LockedDoor", [](Fields<Door>& f) {
        f.Field("_key", &Door::_key).Field("_bottom", &Door::_bottom).Field("keySpawnPos", &Door::keySpawnPos);
    });
    r.Register<Button>("Switcher", [](Fields<Button>& f) {
        f.Field("OnColor", &Button::OnColor).Field("OffColor", &Button::OffColor);
    });
    r.Register<Trapdoor>("Pitfall", [](Fields<Trapdoor>& f) {
        f.Field("_switch", &Trapdoor::_switch)
            .Field("_doors", &Trapdoor::_doors)
            .Field("_openSpeed", &Trapdoor::_openSpeed);
    });
    r.Register<LiveFloor>("Electrical", [](Fields<LiveFloor>& f) {
        f.Field("bElectOn", &LiveFloor::bElectOn)
            .Field("electrical", &LiveFloor::electrical)
            .Field("smokeParticle", &LiveFloor::smokeParticle);
    });
    r.Register<Stage>("StageManager", [](Fields<Stage>& f) {
        f.Field("_player", &Stage::_player).Field("_hunters", &Stage::_hunters).Field("_goal", &Stage::_goal);
    });
}

// The id has to belong to an object in the same stage.
Json RefTo(const std::string& id) { return Json{{"ref", id}}; }

// Empty lists are left out, so a bare marker has only an id and a position, and the loader also
// meets objects without components or children.
Json Object(const std::string& id, Json position, Json components = Json::array(), Json children = Json::array()) {
    Json o = {{"id", id}, {"position", std::move(position)}};
    if (!components.empty()) o["components"] = std::move(components);
    if (!children.empty()) o["children"] = std::move(children);
    return o;
}

// Json::array is spelled out because the library otherwise guesses from the contents whether a
// braced list is an array or an object.
Json Box(float w, float d) {
    return Json::array({{{"type", "Box"}, {"fields", {{"size", {w, 1, d}}, {"color", "#8090A0"}}}}});
}

// About sixty objects: floor, walls, herd, cages, patrolling hunters with markers, a
// locked door, a pitfall with its button, a live field and the goal with its chest.
std::string StageText() {
    Json children = Json::array();
    children.push_back(Object("floor", {0, -0.5, 10}, Box(10, 24)));
    Json walls = Json::array();
    for (int i = 0; i < 12; ++i) {
        // Odd walls stand at x = 5 and even ones at -5, two units further along z each time: wall0
        // is at (-5, 0, 0) and wall11 at (5, 0, 22).
        walls.push_back(Object("wall" + std::to_string(i), {i % 2 ? 5 : -5, 0, i * 2}, Box(0.5f, 2)));
    }
    children.push_back(Object("walls", {0, 0, 0}, Json::array(), walls));
    children.push_back(Object(
        "player", {0, 0, 0},
        Json::array({{{"type", "PlayerController"},
                      {"fields",
                       {{"_animalQueue", {RefTo("an0"), RefTo("an1")}},
                        {"_headerMarker", RefTo("marker")},
                        {"speed", 0.008},
                        {"forwardSensiRateList", {1, 3, 0.5}}}}}}),
        Json::array(
            {Object("marker", {0, 0, 0}),
             Object("an0", {0, 0, 0}, Json::array({{{"type", "Animal"}, {"fields", {{"_type", "Cat"}}}}})),
             Object("an1", {0, 0, -0.5}, Json::array({{{"type", "Animal"}, {"fields", {{"_type", "Dog"}}}}}))})));
    const char* breeds[] = {"Sheep", "Cow", "Pig", "Cat", "Dog", "Cow"};
    for (int i = 0; i < 6; ++i) {
        const std::string n = std::to_string(i);
        children.push_back(
            Object("cage" + n, {i % 3 - 1, 0, 3 + i * 2},
                   Json::array({{{"type", "Cage"}, {"fields", {{"_capturedAnimal", RefTo("caged" + n)}}}}}),
                   Json::array({Object("caged" + n, {0, 0, 0},
                                       Json::array({{{"type", "Animal"}, {"fields", {{"_type", breeds[i]}}}}}))})));
    }
    // Collects only the ids; they are turned into references once the root component is built.
    Json hunters = Json::array();
    for (int h = 0; h < 3; ++h) {
        const std::string n = std::to_string(h);
        Json legs = Json::array();
        Json markers = Json::array();
        for (int m = 0; m < 3; ++m) {
            // The id joins hunter and marker number, which keeps it unique in the stage: mk1_2 is
            // the last marker of hunter1, at (1, 0, 10).
            const std::string id = "mk" + n + "_" + std::to_string(m);
            markers.push_back(Object(id, {m - 1, 0, 6 + h * 4}));
            legs.push_back({{"_posTo", RefTo(id)},
                            {"_moveType", m == 2 ? "Wait" : "WalkTo"},
                            {"_duration", 1.5},
                            {"_delay", 0.25}});
        }
        hunters.push_back("hunter" + n);
        children.push_back(
            Object("hunter" + n, {h - 1, 0, 6 + h * 4},
                   Json::array({{{"type", "Hunter"},
                                 {"fields", {{"_moveDatas", legs}, {"_sightAngle", 60}, {"_sightDistance", 2.5}}}}}),
                   Json::array({Object("sight" + n, {0, 0.1, 0})})));
        // The markers come after the hunter that refers to them and outside its subtree, so
        // references can be resolved only when later objects are known as well.
        children.push_back(Object("route" + n, {0, 0, 0}, Json::array(), markers));
    }
    children.push_back(Object("key1", {2, 0, 8}, Json::array({{{"type", "LockedDoorKey"}}})));
    children.push_back(Object(
        "door1", {0, 0, 12},
        Json::array({{{"type", "LockedDoor"}, {"fields", {{"_key", RefTo("key1")}, {"keySpawnPos", {0, 0.2, 0}}}}}})));
    // Gives one color as a hex string and the other as four numbers, so both spellings are present
    // to be damaged.
    children.push_back(Object(
        "switch1", {3, 0, 14},
        Json::array({{{"type", "Switcher"}, {"fields", {{"OnColor", "#30FF30"}, {"OffColor", {0.2, 0.2, 0.2, 1}}}}}})));
    children.push_back(Object(
        "pitfall", {0, 0, 15},
        Json::array(
            {{{"type", "Pitfall"},
              {"fields",
               {{"_switch", RefTo("switch1")}, {"_doors", {RefTo("trap1"), RefTo("trap2")}}, {"_openSpeed", 180}}}}}),
        Json::array({Object("trap1", {-0.5, 0, 0}), Object("trap2", {0.5, 0, 0})})));
    children.push_back(Object("electric", {0, 0, 17},
                              Json::array({{{"type", "Electrical"},
                                            {"fields",
                                             {{"bElectOn", true},
                                              {"electrical", RefTo("field")},
                                              {"smokeParticle", {{"template", "Effects/Smoke"}}}}}}}),
                              Json::array({Object("field", {0, 0, 0})})));
    children.push_back(Object("chest", {0, 0, 22}, Json::array({{{"type", "TreasureChest"}}})));
    children.push_back(Object("goal", {0, 0, 20},
                              Json::array({{{"type", "Goal"}, {"fields", {{"_treasure", RefTo("chest")}}}}}),
                              Json::array({Object("goalLine", {0, 0, 0})})));

    Json hunterRefs = Json::array();
    for (const auto& h : hunters) hunterRefs.push_back(RefTo(h.get<std::string>()));
    Json root = {
        {"id", "stage"},
        {"name", "Stage_Fuzz"},
        {"components",
         Json::array(
             {{{"type", "StageManager"},
               {"fields", {{"_player", RefTo("player")}, {"_hunters", hunterRefs}, {"_goal", RefTo("goal")}}}}})},
        {"children", children}};
    // The ordered JSON type keeps keys as they were added, so the text is the same in every run
    // and a fixed seed damages the same places. The indent of 1 spreads it over many lines.
    return Json{{"root", root}}.dump(1);
}

class TemplateFuzzTest : public testing::WorldTest {
protected:
    // Prepares what the stage needs outside its own text: the registered types and a resource
    // directory with the one template it refers to.
    TemplateFuzzTest() {
        RegisterStageTypes(registry_);
        std::string pattern = (fs::temp_directory_path() / "herd-fuzz-XXXXXX").string();
        // mkdtemp replaces the X's inside the string itself, which is why it gets the writable
        // data().
        if (mkdtemp(pattern.data())) root_ = pattern;
        fs::create_directories(root_ / "Effects");
        std::ofstream(root_ / "Effects/Smoke.json") << R"({"root": {"name": "Smoke"}})";
        resources_.SetRootDirectory(root_.string());
        Log::SetStderr(false);  // thousands of expected error lines
    }
    ~TemplateFuzzTest() override {
        // The switch is global, so it is turned on again for tests that run afterwards in the same
        // process.
        Log::SetStderr(true);
        std::error_code ec;
        // The overload with an error code does not throw for a failed removal; an exception
        // leaving a destructor would end the whole test program.
        fs::remove_all(root_, ec);
    }

    // Loads one variant; a good one is built and torn down again.
    bool Try(const std::string& text, bool tooDeep = false) {
        // Each variant starts with an empty log, so lines from earlier ones do not pile up.
        log_.Clear();
        // The text is passed in directly; "fuzz.json" is only the name that the errors have to
        // carry, as checked below.
        const LoadResult r = resources_.LoadText(text, "fuzz.json", "Stages/Fuzz");
        if (r) {
            EXPECT_TRUE(r.errors.empty());
            EXPECT_FALSE(tooDeep) << "a stage nested too deep was taken";
            // Building belongs to the check, as a damaged text may load and still upset the code
            // that makes objects from it. Each built stage is destroyed and one frame is run
            // before the next variant uses the same world.
            GameObject& root = r->Instantiate(world_);
            world_.Destroy(root);
            RunFrames(1);
            return true;
        }
        // A refusal must be reported as invalid content with at least one error, and each error
        // must name the file and say something.
        EXPECT_EQ(r.status, LoadStatus::Invalid);
        EXPECT_FALSE(r.errors.empty());
        for (const TemplateError& e : r.errors) {
            EXPECT_EQ(e.file, "fuzz.json");
            EXPECT_FALSE(e.message.empty());
        }
        if (tooDeep) {
            // The refusal must come from the depth limit, not from some other fault in the text.
            EXPECT_THAT(r.ErrorText(), ::testing::HasSubstr("JSON nested deeper than"));
        }
        return false;
    }

    // Declared before resources_, which is constructed from it: members are built in the order of
    // their declaration.
    ComponentRegistry registry_;
    fs::path root_;
    Resources resources_{registry_};
};

TEST_F(TemplateFuzzTest, DamagedStagesAreRefusedNeverCrash) {
    const std::string text = StageText();
    // The undamaged stage has to load first, or the refusals below would prove nothing. The second
    // load runs only on failure, to print its errors.
    ASSERT_TRUE(Try(text)) << resources_.LoadText(text, "fuzz.json", "Stages/Fuzz").ErrorText();
    {
        const LoadResult r = resources_.LoadText(text, "fuzz.json", "Stages/Fuzz");
        // The stage has exactly 60 objects with the root: 13 for the walls, 4 for the player, 12
        // for the cages, 18 for hunters and routes, and 12 others. Taking a single one out of
        // StageText fails this check.
        ASSERT_GE(r->ObjectCount(), 60u);
    }

    // Every prefix of one JSON object is broken.
    const size_t step = std::max<size_t>(1, text.size() / 150);
    // Starts with the empty text and tries about 150 prefixes. The whole text is never reached,
    // and as dump adds no trailing newline, even the longest prefix lacks the closing brace. The
    // minimum step of 1 keeps the loop moving if the text were shorter than 150 bytes.
    for (size_t cut = 0; cut < text.size(); cut += step) {
        EXPECT_FALSE(Try(text.substr(0, cut))) << "prefix of " << cut << " bytes";
    }

    int loaded = 0;
    // The fixed seed gives the same variants in each run, so a failure can be repeated.
    testing::JsonMutator mutator(text, 20240611u);
    for (int i = 0; i < kVariants; ++i) {
        const testing::JsonMutator::Variant v = mutator.Next();
        // Adds the kind of damage to the message of a check that fails inside Try.
        SCOPED_TRACE(testing::JsonMutator::Name(v.kind));
        // Try returns true for a variant that loaded, which adds 1 to the count.
        loaded += Try(v.text, v.tooDeep);
    }
    // Some damage is harmless (a digit changed, two numbers swapped), most is not.
    EXPECT_GT(loaded, 0);
    // The two bounds guard the test itself: with no variant loading, the building path would go
    // untested, and with half or more loading, the damage would be too mild to test refusals.
    EXPECT_LT(loaded, kVariants / 2);
}

}  // namespace
}  // namespace herd
