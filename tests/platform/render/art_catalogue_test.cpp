/*
 * Checks the catalogue that turns JSON art data into models, materials, animation controllers and
 * particle effects. One group of tests loads the real data folder once and confirms that it holds
 * the names and properties the game relies on. The other feeds small documents to an empty
 * catalogue to pin down parsing, exact error texts and fallbacks. Names are resolved while a
 * document loads, so materials go in before the models that use them. The last test covers the
 * bounds transform on its own.
 */
#include "platform/render/art_catalogue.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <string>
#include <vector>

#include "platform/core/log.h"

namespace herd {
namespace {

// Loads the real art folder on first use and shares it between the tests, which only read it. The
// object is never deleted, so nothing depends on destruction order at exit. A failure to load is
// reported in whichever test asks first. EXPECT is used because ASSERT returns without a value and
// would not compile in a function that returns a pointer.
const ArtCatalogue& Shipped() {
    static ArtCatalogue* art = [] {
        auto* a = new ArtCatalogue;
        LogCapture capture;
        EXPECT_TRUE(a->LoadDirectory(std::string(HERD_SOURCE_DIR) + "/data/art"));
        EXPECT_TRUE(capture.Texts(LogLevel::Error).empty());
        return a;
    }();
    return *art;
}

// Model() answers an unknown name with a placeholder instead of failing, so a missing model would
// otherwise show up only on screen. Add a name here when a stage starts to use it.
TEST(ShippedArt, HasEveryModelTheStagesUse) {
    for (const char* name : {"Cat",
                             "CatB",
                             "Dog",
                             "Sheep",
                             "Cow",
                             "Pig",
                             "Rabbit",
                             "GoatA",
                             "AlpacaB",
                             "Chick",
                             "Chicken",
                             "Duck",
                             "Hunter",
                             "Cage",
                             "TreasureChest",
                             "Key",
                             "LockedDoor",
                             "Switch",
                             "ElectricalSwitch",
                             "ElectricField",
                             "FieldPlate",
                             "PitfallFrame",
                             "Trapdoor",
                             "PusherBase",
                             "PushBar",
                             "SwingDoor",
                             "Floor",
                             "Wall",
                             "SmallObj",
                             "Goal",
                             "Coin"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Shipped().HasModel(name));
        EXPECT_FALSE(Shipped().Model(name).placeholder);
    }
}

// Guards the conventions that animated models share: feet at y = 0, front toward +z, and parts
// tagged with roles. A model exported facing backward, or without a tagged head or legs, fails
// here.
TEST(ShippedArt, AnimalsStandOnTheGroundFacingForwardWithLegsAndHead) {
    for (const char* name :
         {"Cat", "CatB", "Dog", "Sheep", "Cow", "Pig", "Rabbit", "GoatA", "AlpacaB", "Chick", "Chicken", "Duck"}) {
        SCOPED_TRACE(name);
        const ModelDef& m = Shipped().Model(name);
        EXPECT_NEAR(m.bounds.min.y, 0.0f, 0.02f);
        EXPECT_EQ(m.controller, "Animal");
        bool head = false;
        bool legs = false;
        float headZ = 0.0f;
        for (const ModelPart& p : m.parts) {
            if (p.role == PartRole::Head) {
                head = true;
                // Keeps the head part furthest forward, since a head may be made of several parts.
                headZ = std::max(headZ, p.position.z);
            }
            // Either role counts as having legs: a front left leg or a plain left leg.
            legs |= p.role == PartRole::LegFL || p.role == PartRole::LegL;
        }
        EXPECT_TRUE(head);
        EXPECT_TRUE(legs);
        // Compared with the centre of the bounds and not with 0, so that a model need not be
        // centred on its origin.
        EXPECT_GT(headZ, m.bounds.Center().z);  // the head is toward +z
    }
}

// State names are written here as the game asks for them, including the mix of capitals such as
// "Run" in one controller and "run" in another. The layer matters too, because playing a state on
// the wrong layer is refused with a warning.
TEST(ShippedArt, ControllersHoldTheStatesTheGamePlays) {
    struct Case {
        const char* controller;
        std::vector<std::pair<const char*, int>> states;  // name, layer
    };
    const Case cases[] = {
        {"Animal", {{"Idle", 0}, {"Run", 0}, {"Jump", 0}, {"Walk", 0}, {"Attack", 0}, {"Rest", 0}, {"Death", 0}}},
        {"Hunter", {{"Idle", 0}, {"Walk", 0}, {"PutIn", 0}}},
        {"Cage", {{"OpenCage", 0}}},
        {"Chest", {{"Open", 0}, {"Close", 0}, {"Attack", 1}}},
        {"Key", {{"KeyGet", 0}, {"KeyUse", 0}}},
        {"Runner", {{"Run", 0}, {"Die", 0}, {"Miserable", 0}, {"crouchidle", 0}, {"Dance", 0}}},
        {"Pursuer", {{"run", 0}, {"panic", 0}}},
        {"SkinGet", {{"Get", 0}}},
        {"Button", {{"Normal", 0}}},
    };
    for (const Case& c : cases) {
        const AnimationControllerDef* def = Shipped().Controller(c.controller);
        // Stops here on a missing controller, because Controller() returns null and the lines
        // below use the pointer.
        ASSERT_NE(def, nullptr) << c.controller;
        for (const auto& [state, layer] : c.states) {
            const AnimationStateDef* s = def->FindState(state);
            ASSERT_NE(s, nullptr) << c.controller << "." << state;
            EXPECT_EQ(s->layer, layer) << c.controller << "." << state;
            // A clip of length 0 counts as finished at once and would never be seen.
            EXPECT_GT(s->length, 0.0f);
        }
    }
    // A looping clip does not report that it has finished, so a looping Jump would leave code
    // waiting for its end.
    EXPECT_FALSE(Shipped().Controller("Animal")->FindState("Jump")->loop);
}

// Slots are numbered in the order in which a model's parts first use each material. Reordering the
// parts in the data can therefore move the button out of slot 0, and a switch would recolour
// something else.
TEST(ShippedArt, ButtonMaterialIsTheFirstSlotOfSwitches) {
    // Switches recolour the renderer's first material.
    EXPECT_EQ(Shipped().Model("Switch").materialNames.front(), "SwitchButton");
    EXPECT_EQ(Shipped().Model("ElectricalSwitch").materialNames.front(), "ElectricButton");
    EXPECT_EQ(Shipped().Model("Floor").materialNames, std::vector<std::string>{"Floor"});
    // The emission keyword is on for the glowing material and off for the plain one.
    EXPECT_FALSE(Shipped().SharedMaterial("Floor")->IsKeywordEnabled(kEmissionKeyword));
    EXPECT_TRUE(Shipped().SharedMaterial("FieldGlow")->IsKeywordEnabled(kEmissionKeyword));
}

// Two effects also have their look pinned: coins must use the coin shape, and footprints must lie
// on the ground.
TEST(ShippedArt, EffectsExist) {
    for (const char* name : {"CoinBurst", "Smoke", "Sparkle", "DoorReady", "ShrinkSparkle", "FootPrint", "SkinGet"}) {
        EXPECT_TRUE(Shipped().HasEffect(name)) << name;
    }
    EXPECT_EQ(Shipped().Effect("CoinBurst").shape, ParticleShape::Coin);
    EXPECT_EQ(Shipped().Effect("FootPrint").alignment, ParticleAlignment::Ground);
}

// Three kinds of material for the tests below: a plain one, one with emission, and one whose
// emission is given but switched off. Colours appear both as hex text and as an array of numbers.
constexpr const char* kMaterials = R"({"materials": {"Red": {"color": "#ff0000"},
    "Glow": {"color": [0, 0, 1], "emission": "#00ff00"},
    "Dim": {"color": "#ffffff", "emission": "#ffffff", "emissionEnabled": false}}})";

// Follows one model through the loader. Three parts become four, because the mirrored front left
// leg also produces a front right one, placed right after it in the list.
TEST(ArtCatalogueLoad, ReadsPartsMirrorsAndPivots) {
    ArtCatalogue art;
    ASSERT_TRUE(art.LoadDocument("materials.json", kMaterials));
    ASSERT_TRUE(art.LoadDocument("models.json", R"({"models": {"Thing": {"pivots": {"head": [0, 1, 0]}, "parts": [
        {"shape": "box", "position": [0, 0.5, 0], "scale": 1, "material": "Red"},
        {"shape": "cylinder", "position": [-0.3, 0.2, 0.4], "rotation": [10, 20, 30], "scale": [0.1, 0.4, 0.1],
         "material": "Glow", "role": "leg_fl", "mirror": true},
        {"shape": "sphere", "position": [0, 1.2, 0.3], "scale": 0.4, "material": "Red", "role": "head"}]}}})"));
    const ModelDef& m = art.Model("Thing");
    ASSERT_EQ(m.parts.size(), 4u);
    // The head uses Red again but adds no second entry; a material gets one slot per model however
    // many parts use it.
    EXPECT_EQ(m.materialNames, (std::vector<std::string>{"Red", "Glow"}));
    EXPECT_EQ(m.parts[1].materialSlot, 1);
    EXPECT_EQ(m.parts[2].role, PartRole::LegFR);
    // Mirroring is across the plane x = 0, so x changes sign and y and z stay.
    EXPECT_EQ(m.parts[2].position, glm::vec3(0.3f, 0.2f, 0.4f));
    // The same mirror keeps the turn about x and reverses the turns about y and z; with the
    // position alone mirrored, both legs would lean the same way.
    EXPECT_EQ(m.parts[2].rotation, glm::vec3(10, -20, -30));
    // The head's pivot comes straight from the document, while the leg has none there and gets one
    // worked out from its shape.
    EXPECT_EQ(m.pivots[static_cast<int>(PartRole::Head)], glm::vec3(0, 1, 0));
    // A leg turns about its top end, the one nearer the model's centre.
    const glm::vec3 hip = m.pivots[static_cast<int>(PartRole::LegFL)];
    // The leg is 0.4 long and centred at y = 0.2, so upright its top would be at 0.4; the tilt
    // brings it down a little, but it stays well above the centre.
    EXPECT_GT(hip.y, 0.3f);
    EXPECT_NEAR(m.bounds.min.y, 0.0f, 0.01f);  // the tilted legs dip a little
    // The head sphere sets the top: its centre at 1.2 plus a radius of 0.2.
    EXPECT_NEAR(m.bounds.max.y, 1.4f, 1e-4f);
    // The shared materials carry their colours and emission.
    EXPECT_EQ(art.SharedMaterial("Red")->Color(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(art.SharedMaterial("Glow")->EffectiveEmission(), glm::vec3(0, 1, 0));
    // Dim has white emission in the data, but since it is disabled the effective value is black.
    EXPECT_EQ(art.SharedMaterial("Dim")->EffectiveEmission(), glm::vec3(0));
    // The same object, not an equal copy: a model refers to the catalogue's shared material.
    EXPECT_EQ(m.materials[0], art.SharedMaterial("Red"));
}

// Each document has a single fault. Loading must fail with exactly one error that gives the file
// and the path to the faulty value, so that whoever edits the data can find it. Misspelled keys
// such as "positon" are rejected and not skipped, since the part would otherwise land silently at
// its default place.
TEST(ArtCatalogueLoad, FaultsNameFileAndPathAndFallBackToThePlaceholder) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"({"models": {"M": {"parts": [{"shape": "cube", "material": "Red"}]}}})",
         "art catalogue: bad.json at /models/M/parts/0/shape: unknown shape \"cube\""},
        {R"({"models": {"M": {"parts": [{"shape": "box", "material": "Blue"}]}}})",
         "art catalogue: bad.json at /models/M/parts/0/material: no material \"Blue\""},
        {R"({"models": {"M": {"parts": [{"shape": "box", "material": "Red", "role": "wing"}]}}})",
         "art catalogue: bad.json at /models/M/parts/0/role: unknown role \"wing\""},
        {R"({"models": {"M": {"parts": [{"shape": "box", "material": "Red", "positon": [0, 0, 0]}]}}})",
         "art catalogue: bad.json at /models/M/parts/0/positon: unknown key"},
        {R"({"models": {"M": {"parts": [{"shape": "box", "material": "Red", "position": [0, 1]}]}}})",
         "art catalogue: bad.json at /models/M/parts/0/position: expected an array of 3 numbers"},
        {R"({"models": {"M": {"parts": []}}})",
         "art catalogue: bad.json at /models/M/parts: expected a non-empty array of parts"},
        {R"({"models": {"M": {"parts": [5]}}})", "art catalogue: bad.json at /models/M/parts/0: expected an object"},
        {R"({"models": {"M": {"pivots": {"paw": [0, 0, 0]}, "parts": [{"shape": "box", "material": "Red"}]}}})",
         "art catalogue: bad.json at /models/M/pivots/paw: unknown role"},
        {R"({"models": {"M": {"controller": "Nope", "parts": [{"shape": "box", "material": "Red"}]}}})",
         "art catalogue: bad.json at /models/M/controller: no controller \"Nope\""},
        {R"({"models": {"M": {"parts": [{"shape": "box"}]}}})",
         "art catalogue: bad.json at /models/M/parts/0: a part needs a \"shape\" and a \"material\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        ArtCatalogue art;
        // The good materials go in before the capture starts, and "Red" then resolves in the cases
        // that fault something else.
        ASSERT_TRUE(art.LoadDocument("materials.json", kMaterials));
        LogCapture capture;
        EXPECT_FALSE(art.LoadDocument("bad.json", c.json));
        // Compared before Model() is called below, so that anything the lookup logs does not count
        // here.
        EXPECT_EQ(capture.Texts(LogLevel::Error), std::vector<std::string>{c.error});
        const ModelDef& m = art.Model("M");
        EXPECT_TRUE(m.placeholder);
        EXPECT_EQ(m.name, "M");
        // The placeholder still carries the name asked for and has a material to draw with, in
        // magenta so that it stands out.
        EXPECT_EQ(m.materials.at(0)->Color(), glm::vec4(1, 0, 1, 1));
    }
}

// Faults outside models, and input that could harm the parser itself. The 3000 nested arrays must
// be refused by the depth limit of 256 and not exhaust the stack, and their long path is shortened
// in the message.
TEST(ArtCatalogueLoad, OtherFaults) {
    struct Case {
        // Strings and not pointers as in the test above, because the nested document is put
        // together at run time and a pointer into that temporary would dangle.
        std::string json;
        std::string error;
    };
    // The large numbers are chosen to slip past careless conversions: 4294967297 is 2^32 + 1 and
    // would wrap to 1 in 32 bits, 18446744073709551615 is 2^64 - 1 and would read as -1 when
    // signed, and 1e300 does not fit a float.
    const Case cases[] = {
        {"{ not json",
         "art catalogue: bad.json: malformed JSON: parse error at line 1, column 4: syntax error while parsing "
         "object key - invalid literal; last read: '{ no'; expected string literal"},
        {R"({"models": {"M": {"parts": )" + std::string(3000, '[') + std::string(3000, ']') + "}}}",
         "art catalogue: bad.json at /models/M/parts/0/0/0/.../0/0/0/0/0/0: JSON nested deeper than 256 levels"},
        {R"({"model": {}})", "art catalogue: bad.json at /model: unknown key"},
        {"[1, 2]", "art catalogue: bad.json at /: expected an object"},
        {R"({"controllers": {"C": {"layers": [[{"name": "A"}], 3]}}})",
         "art catalogue: bad.json at /controllers/C/layers/1: expected a non-empty array of states"},
        {R"({"materials": {"X": {"color": "#12345"}}})",
         "art catalogue: bad.json at /materials/X/color: expected a colour \"#rrggbb\" or \"#rrggbbaa\", got "
         "\"#12345\""},
        {R"({"controllers": {"C": {"states": [{"name": "A", "motion": "fly"}]}}})",
         "art catalogue: bad.json at /controllers/C/states/0/motion: unknown motion \"fly\""},
        {R"({"controllers": {"C": {"states": [{"name": "A"}, {"name": "A"}]}}})",
         "art catalogue: bad.json at /controllers/C/states/1/name: state \"A\" defined twice"},
        {R"({"controllers": {"C": {"states": [{"name": "A", "length": -1}]}}})",
         "art catalogue: bad.json at /controllers/C/states/0/length: a clip length cannot be negative"},
        {R"({"effects": {"E": {"shape": "blob"}}})",
         "art catalogue: bad.json at /effects/E/shape: unknown particle shape \"blob\""},
        {R"({"effects": {"E": {"maxParticles": 4294967297}}})",
         "art catalogue: bad.json at /effects/E/maxParticles: integer 4294967297 is outside 0..10000"},
        {R"({"effects": {"E": {"burst": 18446744073709551615}}})",
         "art catalogue: bad.json at /effects/E/burst: integer 18446744073709551615 is outside 0..10000"},
        {R"({"effects": {"E": {"rate": 1e300}}})",
         "art catalogue: bad.json at /effects/E/rate: number 1e+300 is out of range"},
    };
    for (const Case& c : cases) {
        // Cut to 80 characters, because the nested document is over 6000 long and would swamp the
        // output.
        SCOPED_TRACE(c.json.substr(0, 80));
        ArtCatalogue art;
        LogCapture capture;
        EXPECT_FALSE(art.LoadDocument("bad.json", c.json));
        EXPECT_EQ(capture.Texts(LogLevel::Error), std::vector<std::string>{c.error});
    }
}

TEST(ArtCatalogueLoad, UnknownNamesAreReportedOnceAndStillUsable) {
    ArtCatalogue art;
    LogCapture capture;
    EXPECT_TRUE(art.Model("Ghost").placeholder);
    EXPECT_TRUE(art.Model("Ghost").placeholder);
    EXPECT_EQ(art.SharedMaterial("Nope")->Color(), glm::vec4(1, 0, 1, 1));
    EXPECT_EQ(art.Controller("None"), nullptr);
    EXPECT_EQ(art.Effect("Puff").maxParticles, ParticleSettings{}.maxParticles);
    EXPECT_EQ(capture.Texts(LogLevel::Error),
              (std::vector<std::string>{"art catalogue: no model \"Ghost\"", "art catalogue: no material \"Nope\"",
                                        "art catalogue: no controller \"None\"", "art catalogue: no effect \"Puff\""}));
}

// A missing folder is a failure with a message, not an empty catalogue that loads successfully.
TEST(ArtCatalogueLoad, MissingFolderIsAnError) {
    ArtCatalogue art;
    LogCapture capture;
    EXPECT_FALSE(art.LoadDirectory("/nonexistent/art"));
    EXPECT_TRUE(capture.Contains("art catalogue: no folder /nonexistent/art"));
}

// With "layers" the place in the outer array becomes the layer number, so Hit in the second list
// is on layer 1. A controller with a single layer can list its "states" directly, as the fault
// cases above do. Length, loop and motion may be left out, as Still shows.
TEST(ArtCatalogueLoad, ControllersWithLayers) {
    ArtCatalogue art;
    ASSERT_TRUE(art.LoadDocument("a.json", R"({"controllers": {"Box": {"layers": [
        [{"name": "Shut", "motion": "none"}, {"name": "Open", "length": 0.5, "loop": false, "motion": "open"}],
        [{"name": "Still"}, {"name": "Hit", "length": 0.25, "motion": "hit"}]]}}})"));
    const AnimationControllerDef* c = art.Controller("Box");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->layerCount, 2);
    EXPECT_EQ(c->FindState("Hit")->layer, 1);
    EXPECT_EQ(c->FindState("Open")->motion, Motion::Open);
    EXPECT_FALSE(c->FindState("Open")->loop);
}

// The result is again aligned to the axes, so it has to grow to hold the turned box. At 45 degrees
// about y the half width becomes 0.5 * cos 45 + 0.5 * sin 45 = 0.707, the square root of 0.5,
// while the height keeps its 0.5.
TEST(Bounds, TransformedBoxEnclosesTheRotatedBox) {
    const Bounds unit{glm::vec3(-0.5f), glm::vec3(0.5f)};
    // The rotation applies to the box first and the translation after it, so the centre lands at
    // (1, 2, 3) and is not swung around the origin.
    const glm::mat4 m =
        glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3)), glm::radians(45.0f), glm::vec3(0, 1, 0));
    const Bounds b = TransformBounds(unit, m);
    EXPECT_NEAR(b.Center().x, 1.0f, 1e-5f);
    EXPECT_NEAR(b.Extents().x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(b.Extents().y, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace herd
