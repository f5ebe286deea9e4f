/*
 * Checks the folder order from two sides. One test walks the real source tree, parses its order
 * file once and turns every fault of every header and source file into a test failure. The others
 * feed FolderOrder small texts held in memory: a table of single files judged against a fixed
 * order, and a list of malformed orders that Parse must refuse. Messages are compared whole, so
 * rewording one in FolderOrder means changing the expected texts here as well.
 */
#include "layers/folder_order.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace herd::testing {
namespace {

using ::testing::ElementsAreArray;

// The real tree: every file under src/ against src/layers.txt.
TEST(FolderOrderTest, EveryIncludeInSrcKeepsTheOrder) {
    const std::filesystem::path src = std::filesystem::path(HERD_SOURCE_DIR) / "src";
    const FolderOrder order = FolderOrder::Parse(ReadFile(src / "layers.txt"), "src/layers.txt");
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const std::string extension = entry.path().extension().string();
        // The extension test passes over layers.txt itself, and the regular-file test keeps a
        // directory with such a name from being read as a source.
        if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp")) {
            // Faults and FolderOf take paths relative to src/ with forward slashes, so
            // src/stage/animal.h is stored as stage/animal.h on each platform.
            paths.push_back(entry.path().lexically_relative(src).generic_string());
        }
    }
    // Directory iteration has no specified order; sorting makes the faults come out in the same
    // order on each run.
    std::sort(paths.begin(), paths.end());
    // With few or no files found, the loop below would pass having checked next to nothing.
    // Exactly 100 files still fails, and the assertion ends the test there.
    ASSERT_GT(paths.size(), 100u) << "the walk of " << src << " found too few sources";
    for (const std::string& path : paths) {
        // ADD_FAILURE does not stop the test, so one run reports the faults of the whole tree.
        for (const std::string& fault : order.Faults(path, ReadFile(src / path))) ADD_FAILURE() << fault;
    }
}

// Later lines sit higher, so platform/render/frontend may include platform/render but not the
// reverse. The two folders sharing a line may not include each other.
constexpr const char* kOrder = R"(# lowest first
platform/core
platform/physics platform/ui
platform/render
platform/render/frontend
foundation
stage
app

headers Bullet platform/physics btBulletDynamicsCommon.h LinearMath/
)";

struct IncludeCase {
    const char* name;
    const char* path;
    const char* text;
    // The full messages in the order of their lines; an empty list means the file must be
    // accepted.
    std::vector<std::string> faults;
};

class FolderOrderIncludes : public ::testing::TestWithParam<IncludeCase> {};

TEST_P(FolderOrderIncludes, NamesTheFileAndLine) {
    const FolderOrder order = FolderOrder::Parse(kOrder, "src/layers.txt");
    // ElementsAreArray checks count, order and text, so an extra fault fails the case as surely as
    // a missing one.
    EXPECT_THAT(order.Faults(GetParam().path, GetParam().text), ElementsAreArray(GetParam().faults));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FolderOrderIncludes,
    ::testing::Values(
        IncludeCase{"GameUsesEngine", "foundation/stored_values.h", "#include \"platform/core/log.h\"\n", {}},
        IncludeCase{"OwnFolder", "stage/animal.cpp", "#include \"stage/animal.h\"\n", {}},
        IncludeCase{"LowerGameFolder", "stage/animal.h", "#include \"foundation/animal_type.h\"\n", {}},
        IncludeCase{"GameIncludesHigherGame",
                    "foundation/stored_values.h",
                    "#pragma once\n#include \"stage/animal_type.h\"\n",
                    {"src/foundation/stored_values.h:2 includes stage/animal_type.h but foundation sits below stage"}},
        IncludeCase{"EngineIncludesGame",
                    "platform/ui/button.cpp",
                    "#include \"stage/animal.h\"",
                    {"src/platform/ui/button.cpp:1 includes stage/animal.h but platform/ui sits below stage"}},
        IncludeCase{"CoreIncludesOtherEngine",
                    "platform/core/world.cpp",
                    "#include \"platform/ui/canvas.h\"\n",
                    {"src/platform/core/world.cpp:1 includes platform/ui/canvas.h but platform/core sits below "
                     "platform/ui"}},
        IncludeCase{"FoldersSideBySide",
                    "platform/ui/canvas.cpp",
                    "#include \"platform/physics/rigidbody.h\"\n",
                    {"src/platform/ui/canvas.cpp:1 includes platform/physics/rigidbody.h but platform/ui and "
                     "platform/physics sit side by side"}},
        IncludeCase{"SubfolderAboveItsParent",
                    "platform/render/frontend/window.cpp",
                    "#include \"platform/render/scene_camera.h\"\n",
                    {}},
        IncludeCase{"ParentBelowItsSubfolder",
                    "platform/render/scene_walk.cpp",
                    "#include \"platform/render/frontend/window.h\"\n",
                    {"src/platform/render/scene_walk.cpp:1 includes platform/render/frontend/window.h but "
                     "platform/render sits below platform/render/frontend"}},
        IncludeCase{"UnlistedSubfolderBelongsToItsParent",
                    "platform/physics/bullet/world_state.h",
                    "#include <btBulletDynamicsCommon.h>\n#include \"platform/physics/body.h\"\n",
                    {}},
        IncludeCase{"LibraryOutsideItsFolder",
                    "platform/render/scene_walk.cpp",
                    "#include <vector>\n\n#include <LinearMath/btVector3.h>\n",
                    {"src/platform/render/scene_walk.cpp:3 includes LinearMath/btVector3.h but Bullet's headers "
                     "belong in platform/physics only"}},
        IncludeCase{"SpacedDirectiveAndComments",
                    "stage/hunter.cpp",
                    "// #include \"app/main.h\" was here\n/* note */\n  #  include \"app/main.h\"  // why\n",
                    {"src/stage/hunter.cpp:3 includes app/main.h but stage sits below app"}},
        IncludeCase{"IncludeInNoFolder",
                    "stage/hunter.cpp",
                    "#include \"support/world_fixture.h\"\n#include \"hunter.h\"\n",
                    {"src/stage/hunter.cpp:1 includes support/world_fixture.h, which lies in no folder of "
                     "src/layers.txt",
                     "src/stage/hunter.cpp:2 includes hunter.h, which lies in no folder of src/layers.txt"}},
        IncludeCase{"FileInNoFolder",
                    "tools/generate.cpp",
                    "#include \"app/main.h\"\n",
                    {"src/tools/generate.cpp lies in no folder of src/layers.txt"}}),
    [](const ::testing::TestParamInfo<IncludeCase>& info) { return std::string(info.param.name); });

TEST(FolderOrderTest, RejectsABadOrderNamingTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // When a headers line names an unlisted folder, the error gives that line, here 1, although
    // another line follows. An order without folders has no single bad line, so its message
    // carries the source name alone.
    const Case cases[] = {
        {"stage\nfoundation stage\n", "src/layers.txt:2: stage is listed twice"},
        {"stage/\n", "src/layers.txt:1: \"stage/\" is not a folder under src/ (write stage or platform/ui)"},
        {"../tests\n", "src/layers.txt:1: \"../tests\" is not a folder under src/ (write stage or platform/ui)"},
        {"stage\nheaders Bullet stage\n",
         "src/layers.txt:2: write headers LIBRARY FOLDER PREFIX..., not \"headers Bullet stage\""},
        {"headers Bullet platform/physics LinearMath/\nstage\n",
         "src/layers.txt:1: headers name platform/physics, which is not listed as a folder"},
        {"# nothing yet\n\n", "src/layers.txt: lists no folder"},
    };
    for (const Case& c : cases) {
        // Adds the order text to a failure's output, since the cases have no names.
        SCOPED_TRACE(c.text);
        try {
            FolderOrder::Parse(c.text, "src/layers.txt");
            // Reached only when Parse accepts the text; the failure is recorded and the remaining
            // cases still run.
            ADD_FAILURE() << "parsed";
        } catch (const std::runtime_error& error) {
            // Compares characters; EXPECT_EQ on two char pointers would compare addresses.
            EXPECT_STREQ(error.what(), c.error);
        }
    }
}

}  // namespace
}  // namespace herd::testing
