// Stage template paths by id, and which ids the game ships a template for.
#include "foundation/stage_templates.h"

#include <gtest/gtest.h>

#include "platform/core/resources.h"

namespace herd {
namespace {

TEST(StageTemplatePath, PadsTheIdToThreeDigits) {
    EXPECT_EQ(StageTemplatePath(7), "Stages/Stage_007");
    EXPECT_EQ(StageTemplatePath(42), "Stages/Stage_042");
    EXPECT_EQ(StageTemplatePath(100), "Stages/Stage_100");
    EXPECT_EQ(StageTemplatePath(1234), "Stages/Stage_1234");
}

TEST(IsShippedStage, OnlyIdsWithATemplateFile) {
    const std::string previousRoot = Resources::Global().RootDirectory();
    Resources::SetRoot(HERD_SOURCE_DIR "/tests/data/stages");  // Stage_001, 002, 004 and 011
    for (int id : {1, 2, 4, 11}) EXPECT_TRUE(IsShippedStage(id)) << id;
    for (int id : {0, 3, -1, 111, 2147483647}) EXPECT_FALSE(IsShippedStage(id)) << id;
    Resources::SetRoot(previousRoot);
}

}  // namespace
}  // namespace herd
