// The drag surface: what each pointer path on and off its area publishes.
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "platform/ui/ui_scene.h"
#include "ui/drag_handler.h"

namespace herd {
namespace {

using ::testing::ElementsAre;

// Drives a real surface with injected pointer and key input and compares the complete list of
// published events, so an extra event fails a test just as a missing one does.
class DragHandlerTest : public testing::UiTest {
protected:
    DragHandlerTest() {
        // The lower half of the screen is the surface; the upper half is open canvas.
        drag_ = &Box("Surface", Root(), {0, 0}, {720, 640}).GetGameObject().AddComponent<DragHandler>();
        Record(drag_->OnTouchStart(), "start");
        Record(drag_->OnTouchMove(), "move");
        Record(drag_->OnTouchEnd(), "end");
        Record(drag_->OnTouchEnter(), "enter");
        Record(drag_->OnTouchExit(), "exit");
    }
    // All five streams write to one list, which therefore also checks their order. The lambda
    // keeps the name pointer, so callers must pass a string literal or something that lives as
    // long.
    void Record(const Observable<glm::vec3>& stream, const char* name) {
        stream.Subscribe([this, name](const glm::vec3& p) {
            events.push_back(std::string(name) + " " + std::to_string(static_cast<int>(p.x)) + "," +
                             std::to_string(static_cast<int>(p.y)) + "," + std::to_string(static_cast<int>(p.z)));
        });
    }
    // Each helper runs one frame after its input, so every step of a path is seen separately.
    void Down(glm::vec2 p) {
        world_.GetInput().InjectDown(p);
        RunFrames(1);
    }
    void Move(glm::vec2 p) {
        world_.GetInput().InjectMove(p);
        RunFrames(1);
    }
    void Up(glm::vec2 p) {
        world_.GetInput().InjectUp(p);
        RunFrames(1);
    }

    DragHandler* drag_ = nullptr;
    std::vector<std::string> events;
};

TEST_F(DragHandlerTest, ADragInsideTheAreaStartsMovesAndEnds) {
    Down({100, 100});
    Move({120, 130});
    Move({140, 160});
    Up({140, 160});
    EXPECT_THAT(events,
                ElementsAre("enter 100,100,0", "start 100,100,0", "move 120,130,0", "move 140,160,0", "end 140,160,0"));
}

// The surface ends at y = 640, so the move to 900 publishes an exit at the new position. The later
// move and the release publish nothing.
TEST_F(DragHandlerTest, LeavingTheAreaStopsMovesAndAReleaseOutsideHasNoEnd) {
    Down({100, 100});
    Move({100, 600});
    Move({100, 900});  // off the surface
    Move({100, 1000});
    Up({100, 1000});
    EXPECT_THAT(events, ElementsAre("enter 100,100,0", "start 100,100,0", "move 100,600,0", "exit 100,900,0"));
    EXPECT_FALSE(drag_->isEntering);
}

// Coming back while pressed gives an enter and a move in the same frame but no second start, since
// it is still the same gesture. The release is inside, so it does end.
TEST_F(DragHandlerTest, MovesResumeWhenThePointerComesBackWhileDown) {
    Down({100, 100});
    Move({100, 900});
    Move({100, 1000});
    Move({200, 300});  // back on the surface, still pressed
    Move({210, 310});
    Up({210, 310});
    EXPECT_THAT(events, ElementsAre("enter 100,100,0", "start 100,100,0", "exit 100,900,0", "enter 200,300,0",
                                    "move 200,300,0", "move 210,310,0", "end 210,310,0"));
}

TEST_F(DragHandlerTest, HoveringInAndOutOnlyEntersAndExits) {
    Move({100, 900});
    Move({100, 100});
    Move({100, 900});
    EXPECT_THAT(events, ElementsAre("enter 100,100,0", "exit 100,900,0"));
}

// The finger starts at the centre, 360,640, and is held 100 away in the key's direction. A held
// key publishes a move every frame, even at an unchanged position.
TEST_F(DragHandlerTest, AHeldKeyIsAFingerHeldOutFromTheMiddleOfTheScreen) {
    world_.GetInput().SetKey("right", true);
    RunFrames(2);
    // The keys change with no frame in between. A frame with no key held would end the gesture, as
    // the last release does.
    world_.GetInput().SetKey("right", false);
    world_.GetInput().SetKey("s", true);  // a new direction: the same finger moves
    RunFrames(1);
    world_.GetInput().SetKey("s", false);
    RunFrames(2);
    EXPECT_THAT(events,
                ElementsAre("start 360,640,0", "move 460,640,0", "move 460,640,0", "move 360,540,0", "end 360,540,0"));
}

// The pointer's press replaces the key's finger without an end for it. Once the pointer is
// released, the key that is still held begins a new gesture from the centre.
TEST_F(DragHandlerTest, APointerPressedWhileAKeyIsHeldTakesOverAndTheKeyStartsAgainAfterIt) {
    world_.GetInput().SetKey("left", true);
    RunFrames(1);
    Down({100, 100});
    Move({120, 100});
    Up({120, 100});  // the key steers again in the frame of the release
    EXPECT_THAT(events, ElementsAre("start 360,640,0", "move 260,640,0", "enter 100,100,0", "start 100,100,0",
                                    "move 120,100,0", "end 120,100,0", "start 360,640,0", "move 260,640,0"));
}

}  // namespace
}  // namespace herd
