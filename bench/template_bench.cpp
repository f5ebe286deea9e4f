// Reading and instantiating a stage-sized template of 200 objects.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"

namespace herd {
namespace {

using Json = nlohmann::ordered_json;

// Times the life of a stage template, from JSON text to live objects and their removal. A shared
// fixture registers small stand-alone component types, generates the stage's text once and also
// writes it to a temporary directory. The benchmarks then parse that text, look up a template
// already loaded from the file, or instantiate a parsed one into a world. The registered type
// names, field names and ids in the generated text must agree with the registrations, since the
// two sides meet only through those strings.
enum class Breed { Cat = 0, Dog = 2, Sheep = 3, Cow = 4 };
// The numbers repeat the enumerators above, gap at 1 included, so the two lists must change
// together.
HERD_ENUM(Breed, {{"Cat", 0}, {"Dog", 2}, {"Sheep", 3}, {"Cow", 4}});
enum class Move { Wait = 0, WalkTo = 1 };
HERD_ENUM(Move, {{"Wait", 0}, {"WalkTo", 1}});

// One step of a patrol. The target is a reference, which the JSON gives as the id of a marker
// object.
struct Leg {
    Ref<GameObject> _posTo;
    Move _moveType = Move::Wait;
    float _duration = 0.0f;
};
// Describes the fields of a plain struct that is no component, so that a list of legs can be read
// as a field of Patrol.
HERD_RECORD(Leg) {
    r.Field("_posTo", &Leg::_posTo).Field("_moveType", &Leg::_moveType).Field("_duration", &Leg::_duration);
}

struct Beast : Component {
    Breed _type = Breed::Cat;
};
struct Crate : Component {
    Ref<Beast> _capturedAnimal;
};
struct Block : Component {
    glm::vec3 size{1.0f};
    Color color;
    std::string model;
};
struct Patrol : Component {
    std::vector<Leg> _moveDatas;
    int _sightAngle = 90;
};
struct Stage : Component {
    std::vector<Ref<Patrol>> _hunters;
    std::vector<Ref<Crate>> _cages;
};

struct Fixture {
    Fixture() {
        Log::SetStderr(false);
        // The string is what the JSON gives as "type", and it differs from the struct's name: a
        // Beast is written as "Animal", a Crate as "Cage".
        registry.Register<Beast>("Animal", [](Fields<Beast>& f) { f.Field("_type", &Beast::_type); });
        registry.Register<Crate>("Cage", [](Fields<Crate>& f) { f.Field("_capturedAnimal", &Crate::_capturedAnimal); });
        registry.Register<Block>("Box", [](Fields<Block>& f) {
            f.Field("size", &Block::size).Field("color", &Block::color).Field("model", &Block::model);
        });
        registry.Register<Patrol>("Hunter", [](Fields<Patrol>& f) {
            f.Field("_moveDatas", &Patrol::_moveDatas).Field("_sightAngle", &Patrol::_sightAngle);
        });
        registry.Register<Stage>("StageManager", [](Fields<Stage>& f) {
            f.Field("_hunters", &Stage::_hunters).Field("_cages", &Stage::_cages);
        });
        text = StageText();
        std::string pattern = (std::filesystem::temp_directory_path() / "herd-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable string, and the directory it
        // makes is new to this process.
        if (mkdtemp(pattern.data())) root = pattern;
        std::filesystem::create_directories(root + "/Stages");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a benchmark loads it.
        std::ofstream(root + "/Stages/Bench.json") << text;
    }
    ~Fixture() {
        std::error_code ec;
        // The overload with an error code reports a failed removal without throwing out of the
        // destructor.
        std::filesystem::remove_all(root, ec);
    }

    // 1 root + 100 walls + 20 cages with their animals + 10 hunters, each with a sight
    // and 4 markers = 201 objects.
    static std::string StageText() {
        auto ref = [](const std::string& id) { return Json{{"ref", id}}; };
        Json children = Json::array();
        for (int i = 0; i < 100; ++i) {
            // Walls alternate between two rows, one unit further along z each time: wall 7 stands
            // at (5, 0.5, 7).
            children.push_back(
                {{"id", "wall" + std::to_string(i)},
                 {"position", {i % 2 ? 5 : -5, 0.5, i}},
                 {"scale", {0.5, 1, 1}},
                 {"components",
                  {{{"type", "Box"}, {"fields", {{"size", {1, 1, 1}}, {"color", "#8090A0"}, {"model", "Cube"}}}}}}});
        }
        Json cages = Json::array();
        for (int i = 0; i < 20; ++i) {
            const std::string n = std::to_string(i);
            cages.push_back(ref("cage" + n));
            // Cages cycle through three columns, four units apart along z: cage 4 stands at (0, 0,
            // 18). The cage's field refers by id to the animal nested as its own child.
            children.push_back(
                {{"id", "cage" + n},
                 {"position", {i % 3 - 1, 0, 2 + i * 4}},
                 {"components", {{{"type", "Cage"}, {"fields", {{"_capturedAnimal", ref("animal" + n)}}}}}},
                 {"children",
                  {{{"id", "animal" + n}, {"components", {{{"type", "Animal"}, {"fields", {{"_type", "Sheep"}}}}}}}}}});
        }
        Json hunters = Json::array();
        for (int h = 0; h < 10; ++h) {
            const std::string n = std::to_string(h);
            Json legs = Json::array();
            // Starts as a list holding one object, the sight; the loop below brings it to five
            // children.
            Json kids = Json::array({{{"id", "sight" + n}}});
            for (int m = 0; m < 4; ++m) {
                const std::string id = "mark" + n + "_" + std::to_string(m);
                // Markers stand at x = -2, -1, 0 and 1 relative to the hunter, and the leg added
                // with each one refers to it by the same id.
                kids.push_back({{"id", id}, {"position", {m - 2, 0, 0}}});
                legs.push_back({{"_posTo", ref(id)}, {"_moveType", "WalkTo"}, {"_duration", 1.5}});
            }
            hunters.push_back(ref("hunter" + n));
            // The lists of legs and children are copied into the hunter here, so they must be
            // filled beforehand.
            children.push_back(
                {{"id", "hunter" + n},
                 {"position", {0, 0, 10 + h * 8}},
                 {"components", {{{"type", "Hunter"}, {"fields", {{"_moveDatas", legs}, {"_sightAngle", 60}}}}}},
                 {"children", kids}});
        }
        // Built last for the same reason: it copies the finished lists of hunters, cages and
        // children.
        Json root = {
            {"id", "stage"},
            {"components", {{{"type", "StageManager"}, {"fields", {{"_hunters", hunters}, {"_cages", cages}}}}}},
            {"children", children}};
        return Json{{"root", root}}.dump();
    }

    // Declared before the resources, which are constructed from it, so it is built first and
    // destroyed after them.
    ComponentRegistry registry;
    Resources resources{registry};
    std::string text;
    std::string root;
};

// The fixture is built on first use and lives until the program exits, so the benchmarks share one
// text and one directory.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_ReadTemplate(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        // The result goes out of scope within the pass, so releasing it counts towards the time as
        // well.
        LoadResult r = f.resources.LoadText(f.text, "bench.json", "Stages/Bench");
        benchmark::DoNotOptimize(r.tmpl);
    }
    state.counters["objects"] =
        static_cast<double>(f.resources.LoadText(f.text, "bench.json", "Stages/Bench")->ObjectCount());
}
BENCHMARK(BM_ReadTemplate)->Unit(benchmark::kMicrosecond);

void BM_LoadKeptTemplate(benchmark::State& state) {
    Fixture& f = Shared();
    // A separate instance rooted at the temporary directory, so that the path leads to the file
    // the fixture wrote.
    Resources resources(f.registry, f.root);
    // Kept after the first read: later loads are a lookup.
    if (!resources.LoadTemplate("Stages/Bench")) state.SkipWithError("the bench template does not load");
    for (auto _ : state) benchmark::DoNotOptimize(resources.LoadTemplate("Stages/Bench"));
}
BENCHMARK(BM_LoadKeptTemplate);

void BM_Instantiate(benchmark::State& state) {
    Fixture& f = Shared();
    World world;
    // Parsed once outside the loop, so that the passes time instantiation alone.
    const LoadResult r = f.resources.LoadText(f.text, "bench.json", "Stages/Bench");
    for (auto _ : state) {
        GameObject& root = r->Instantiate(world);
        benchmark::DoNotOptimize(&root);
        // Removal is kept off the clock here; BM_InstantiateAndDestroy includes it.
        state.PauseTiming();
        world.Destroy(root);
        world.Frame(1.0f / 60.0f);  // the deferred destroy; memory stays flat
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Instantiate)->Unit(benchmark::kMicrosecond);

void BM_InstantiateAndDestroy(benchmark::State& state) {
    Fixture& f = Shared();
    World world;
    const LoadResult r = f.resources.LoadText(f.text, "bench.json", "Stages/Bench");
    for (auto _ : state) {
        GameObject& root = r->Instantiate(world);
        world.Destroy(root);
        // Destroying is deferred to the frame, so the frame has to be inside the timed pass for
        // the removal to be counted. The figure therefore includes the rest of a frame's work too.
        world.Frame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_InstantiateAndDestroy)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace herd
