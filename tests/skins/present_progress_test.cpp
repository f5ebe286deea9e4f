// The segmented present bar over ten segments with a first span of three.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/core/resources.h"
#include "platform/ui/graphics.h"
#include "skins/present_progress.h"
#include "support/world_fixture.h"

namespace herd {
namespace {

using ::testing::ElementsAre;

std::string Scene() {
    std::string parts, children;
    for (int i = 0; i < 10; ++i) {
        // The quoted id is used twice, in the list of references and in the children, so both name
        // the same segments in the same order. The comma goes before each entry but the first,
        // which keeps the JSON valid.
        const std::string id = "\"p" + std::to_string(i) + "\"";
        parts += std::string(i ? ", " : "") + "{\"ref\": " + id + "}";
        children += std::string(i ? ", " : "") + "{\"id\": " + id + ", \"components\": [{\"type\": \"Image\"}]}";
    }
    return R"({"root": {"id": "bar", "components": [{"type": "PresentProgress", "fields": {"_progressParts": [)" +
           parts +
           R"(], "_colorComplete": "#00FF00", "_colorCurrent": "#FFFF00", "_colorNotComplete": "#808080"}}],
           "children": [)" +
           children + "]}}";
}

class PresentProgressTest : public testing::WorldTest {
protected:
    PresentProgressTest() : resources_(ComponentRegistry::Global()) {
        auto loaded = resources_.LoadText(Scene(), "bar.json", "Scenes/Bar");
        EXPECT_TRUE(loaded) << loaded.ErrorText();
        root_ = &loaded->Instantiate(world_);
        bar_ = root_->GetComponent<PresentProgress>();
        RunFrames(1);
    }
    // Per segment: '-' hidden, 'd' done, 'c' current, 't' to do.
    std::string Looks() const {
        std::string looks;
        for (size_t i = 0; i < root_->ChildCount(); ++i) {
            const GameObject& part = root_->Child(i);
            const glm::vec4 c = part.GetComponent<Image>()->Color();
            // The colours are those set in Scene(): green for done, yellow for current, grey for
            // to do. Green has no blue either, so red must be tested first; otherwise a done
            // segment would read as current.
            looks += !part.ActiveSelf() ? '-' : c.r == 0.0f ? 'd' : c.b == 0.0f ? 'c' : 't';
        }
        return looks;
    }

    Resources resources_;
    GameObject* root_ = nullptr;
    PresentProgress* bar_ = nullptr;
};

TEST_F(PresentProgressTest, TheFirstSpanShowsTwoSegmentsAndThePresent) {
    // Level 2 is the second of three, so index 1 is current. The last of the ten segments stands
    // for the present, and the seven in between are hidden.
    bar_->SetCurrentPhaseFromLevelBefore(2);
    EXPECT_EQ(bar_->currentIndex, 1);
    EXPECT_EQ(Looks(), "dc-------t");
    bar_->SetCurrentPhaseFromLevelBefore(3);
    EXPECT_EQ(Looks(), "dd-------c");
}

TEST_F(PresentProgressTest, LaterSpansShowEverySegment) {
    // Level 5 is the second in the span from 4 to 13, hence index 1 again.
    bar_->SetCurrentPhaseFromLevelBefore(5);
    EXPECT_EQ(bar_->currentIndex, 1);
    EXPECT_EQ(Looks(), "dctttttttt");
    // Marks the current segment done without making the next one current.
    bar_->SetCurrentPhaseComplete();
    EXPECT_EQ(Looks(), "ddtttttttt");
    // Level 14 opens the span from 14 to 23, so the bar starts over at its first segment.
    bar_->SetCurrentPhaseFromLevelBefore(14);
    EXPECT_EQ(Looks(), "cttttttttt");
}

TEST_F(PresentProgressTest, ThePresentPhaseIsTheLastLevelOfEachSpan) {
    std::vector<int> present;
    // The range ends on 33 to take in four spans: 3 levels, then three times 10.
    for (int level = 1; level <= 33; ++level) {
        if (bar_->IsPresentPhase(level)) present.push_back(level);
    }
    EXPECT_THAT(present, ElementsAre(3, 13, 23, 33));
}

}  // namespace
}  // namespace herd
