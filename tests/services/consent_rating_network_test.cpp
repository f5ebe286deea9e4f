// The consent panel, the once-per-install rating prompt and the not-connected stop.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/core/resources.h"
#include "platform/services/reachability.h"
#include "platform/services/store_review.h"
#include "platform/services/url_opener.h"
#include "platform/ui/button.h"
#include "services/gdpr_manager.h"
#include "services/network_connection_manager.h"
#include "services/rating_dialog_shower.h"
#include "support/world_fixture.h"

namespace herd {
namespace {

using ::testing::ElementsAre;

// Runs the consent panel against the fixture's settings store and with a link launcher that only
// records. A test builds a panel, runs one frame so that it decides whether to show itself, and
// then calls its click handlers directly. Building a second panel on the same store plays the part
// of the next launch.
class ConsentTest : public testing::WorldTest {
protected:
    // The launcher is shared by the whole process and this lambda holds the fixture's address, so
    // the destructor has to take it out again. Returning true reports each link as opened.
    ConsentTest() {
        SetUrlLauncher([this](const std::string& url) {
            opened_.push_back(url);
            return true;
        });
    }
    ~ConsentTest() override { SetUrlLauncher({}); }

    // A panel guarding one object and one component, as a fresh scene builds it.
    GDPRManager& Panel(bool debug = false) {
        // Each call makes new objects and moves guarded_ and guardedComponent_ on to them, so
        // after a second call the checks look at the second panel's objects.
        guarded_ = &Make("Guarded");
        // Any component that can be switched off would do here; nothing clicks this button.
        guardedComponent_ = &Make("Loader").AddComponent<Button>();
        GameObject& panel = Make("ConsentPanel");
        GDPRManager& gdpr = panel.AddComponent<GDPRManager>();
        // Set after AddComponent, which works because the panel does not decide before its first
        // frame. Callers therefore run a frame before checking anything.
        gdpr.debug = debug;
        gdpr.StopSceneObjects = {Ref<GameObject>(*guarded_)};
        gdpr.StopComponent = {Ref<Component>(guardedComponent_)};
        return gdpr;
    }

    // The world owns both objects; these are only pointers for the checks.
    GameObject* guarded_ = nullptr;
    Component* guardedComponent_ = nullptr;
    std::vector<std::string> opened_;
};

// The panel hides the guarded object and disables the guarded component until OKOnClick, which
// undoes both at once and stores the key.
TEST_F(ConsentTest, FirstLaunchGuardsUntilAcceptedAndTheNextLaunchShowsNoPanel) {
    GDPRManager& gdpr = Panel();
    RunFrames(1);
    EXPECT_TRUE(gdpr.GetGameObject().ActiveSelf());
    EXPECT_FALSE(guarded_->ActiveSelf());
    EXPECT_FALSE(guardedComponent_->Enabled());
    EXPECT_FALSE(GDPRManager::Consented());

    gdpr.OKOnClick();
    EXPECT_FALSE(gdpr.GetGameObject().ActiveSelf());
    EXPECT_TRUE(guarded_->ActiveSelf());
    EXPECT_TRUE(guardedComponent_->Enabled());
    EXPECT_TRUE(Store().HasKey("GDPR_OK"));
    // The stored value is 0, so the default of -1 is needed to tell it from a missing key.
    EXPECT_EQ(Store().GetInt("GDPR_OK", -1), 0);

    GDPRManager& next = Panel();
    RunFrames(1);
    EXPECT_FALSE(next.GetGameObject().ActiveSelf());
    EXPECT_TRUE(guarded_->ActiveSelf());
    EXPECT_TRUE(guardedComponent_->Enabled());
}

// A value of 7 counts as consent just as 0 does, since only the key is looked for. The debug flag
// overrides it and guards the scene again.
TEST_F(ConsentTest, OnlyTheKeysPresenceCountsAndDebugShowsThePanelAnyway) {
    Store().SetInt("GDPR_OK", 7);
    GDPRManager& shown = Panel(true);
    RunFrames(1);
    EXPECT_TRUE(shown.GetGameObject().ActiveSelf());
    EXPECT_FALSE(guarded_->ActiveSelf());

    GDPRManager& hidden = Panel(false);
    RunFrames(1);
    EXPECT_FALSE(hidden.GetGameObject().ActiveSelf());
}

// The launcher accepts whatever it is given, so an address that is absent from opened_ was turned
// down before it got there. A refused address and an empty one write different log lines, both
// starting with the panel object's name.
TEST_F(ConsentTest, LinksOpenTheirAddressAndABadOneNeverReachesTheOpener) {
    GDPRManager& gdpr = Panel();
    gdpr.TermsOfUseURL = "https://herd-game.example.com/terms";
    gdpr.PrivacyPolicyURL = "file:///etc/passwd; rm -rf ~";
    RunFrames(1);
    gdpr.TermsOfUseOnClick();
    gdpr.PrivacyPolicyOnClick();
    EXPECT_THAT(opened_, ElementsAre("https://herd-game.example.com/terms"));
    EXPECT_TRUE(log_.Contains("ConsentPanel: PrivacyPolicyURL was not opened"));
    gdpr.PrivacyPolicyURL.clear();
    gdpr.PrivacyPolicyOnClick();
    EXPECT_TRUE(log_.Contains("ConsentPanel: PrivacyPolicyURL is empty; no link is opened"));
    EXPECT_EQ(opened_.size(), 1u);
}

// The loading screen as the game ships it: the panel holds it until its button is clicked.
TEST_F(ConsentTest, TheShippedPanelHoldsTheLoadingScreenUntilItsButtonIsClicked) {
    // The resource root is global, so it is kept here and put back at the end for the tests that
    // follow.
    const std::string previousRoot = Resources::Global().RootDirectory();
    Resources::SetRoot(std::string(HERD_SOURCE_DIR) + "/data");
    // A bare stand-by for the game, so that the loading screen has somewhere to go.
    world_.RegisterScene("GameScene", [](World& w) { w.CreateGameObject("GameSceneRoot"); });
    const LoadResult loaded = Resources::Load("Scenes/LoadingScene");
    ASSERT_TRUE(loaded) << loaded.ErrorText();
    // The builder holds the loaded asset by reference, which is fine as long as the scene is built
    // while this test runs.
    world_.RegisterScene("LoadingScene", [&loaded](World& w) { loaded->Instantiate(w).SetActive(true); });
    world_.LoadSceneNow("LoadingScene");
    // Far more frames than the 200 that are enough after the click, so it is the panel and not a
    // slow load that holds the screen.
    RunFrames(600);
    EXPECT_EQ(world_.ActiveSceneName(), "LoadingScene");
    GDPRManager* gdpr = world_.FindObjectOfType<GDPRManager>();
    ASSERT_NE(gdpr, nullptr);
    ASSERT_NE(gdpr->OkButton(), nullptr);
    // Raises the button's own event in place of calling OKOnClick, so the button's connection to
    // the panel is tested too.
    gdpr->OkButton()->OnClick.Raise();
    RunFrames(200);
    EXPECT_EQ(world_.ActiveSceneName(), "GameScene");
    EXPECT_TRUE(GDPRManager::Consented());
    Resources::SetRoot(previousRoot);
}

// Works on the process-wide desktop review service, which counts requests and launches. It is
// cleared before and after each test so that neither counts nor a failure setting carry over.
class RatingTest : public testing::WorldTest {
protected:
    RatingTest() { DesktopStoreReview::Default().Clear(); }
    ~RatingTest() override { DesktopStoreReview::Default().Clear(); }
    // Makes the shower on first use and returns the same one afterwards. The singleton is read
    // straight after AddComponent, so it has to be registered there and not in a later start step.
    RatingDialogShower& Shower() {
        if (!RatingDialogShower::Singleton) Make("RatingDialogShower").AddComponent<RatingDialogShower>();
        return *RatingDialogShower::Singleton;
    }
    static DesktopStoreReview& Review() { return DesktopStoreReview::Default(); }
};

// The mark is stored inside Show, before a frame has run, while the request and the launch still
// follow over the next frames. That is why the second Show makes no request at all.
TEST_F(RatingTest, AsksOncePerInstallAndStoresTheAskAtOnce) {
    EXPECT_FALSE(RatingDialogShower::IsAlreadyRated());
    Shower().Show();
    EXPECT_EQ(Store().GetInt("ALREADY_RATED", -1), 1);
    RunFrames(2);
    EXPECT_EQ(Review().Launches(), 1);
    Shower().Show();
    RunFrames(2);
    EXPECT_EQ(Review().Requests(), 1);
    EXPECT_EQ(Review().Launches(), 1);
    EXPECT_TRUE(RatingDialogShower::IsAlreadyRated());
}

// Here the value matters, unlike the consent key: only 1 means the question was asked.
TEST_F(RatingTest, AStoredValueOtherThanOneStillAsks) {
    Store().SetInt("ALREADY_RATED", 2);
    Shower().Show();
    RunFrames(1);
    EXPECT_EQ(Review().Launches(), 1);
}

struct ReviewFailure {
    // The step that is made to fail, either the request or the launch that follows it.
    ReviewError step;
    const char* line;
};

class RatingFailureTest : public RatingTest, public ::testing::WithParamInterface<ReviewFailure> {};

// A failed request counts as a request and a failed launch does not count as a launch, so both
// cases end with one request and no launch. The mark was stored before the failure, which is what
// stops the second Show.
TEST_P(RatingFailureTest, AFailedStepEndsWithALineAndIsNeverRetried) {
    Review().SetFailing(GetParam().step);
    Shower().Show();
    RunFrames(2);
    EXPECT_TRUE(log_.Contains(GetParam().line));
    EXPECT_EQ(Review().Launches(), 0);
    EXPECT_FALSE(Shower().DialogShown());
    Shower().Show();
    EXPECT_EQ(Review().Requests(), 1);
}

INSTANTIATE_TEST_SUITE_P(Steps, RatingFailureTest,
                         ::testing::Values(ReviewFailure{ReviewError::RequestFailed,
                                                         "RatingDialogShower: request flow failed (request failed)"},
                                           ReviewFailure{ReviewError::LaunchFailed,
                                                         "RatingDialogShower: launch flow failed (launch failed)"}),
                         [](const ::testing::TestParamInfo<ReviewFailure>& info) {
                             return std::string(info.param.step == ReviewError::RequestFailed ? "Request" : "Launch");
                         });

// The first shower stays the singleton, and the whole object of the second goes, not just its
// component.
TEST_F(RatingTest, ASecondShowerRemovesItsOwnObject) {
    RatingDialogShower& first = Shower();
    GameObject& second = Make("Second");
    second.AddComponent<RatingDialogShower>();
    RunFrames(1);
    EXPECT_EQ(RatingDialogShower::Singleton.Get(), &first);
    EXPECT_EQ(world_.Find("Second"), nullptr);
}

// Puts its own reachability source in place of the current one. The process keeps only the
// pointer, so the destructor has to reset it before network_ goes.
class NetworkTest : public testing::WorldTest {
protected:
    NetworkTest() { Reachability::SetCurrent(&network_); }
    ~NetworkTest() override { Reachability::SetCurrent(nullptr); }
    NetworkConnectionManager& Manager() {
        GameObject& root = Make("NetworkConnectionManager");
        // The overlay is a child of the manager's object; the flapping test counts the children to
        // see that no second one appears.
        overlay_ = &Make("NotConnected", &root);
        NetworkConnectionManager& m = root.AddComponent<NetworkConnectionManager>();
        m.canvasNotConnected = Ref<GameObject>(*overlay_);
        return m;
    }
    FixedReachability network_;
    GameObject* overlay_ = nullptr;
};

// The manager has to keep watching the connection while the time scale is 0, or it could never
// start the game again. Frames go on during the stop but game time does not move. Carrier data
// counts as connected.
TEST_F(NetworkTest, LostStopsTimeUnderTheOverlayAndBackRestoresIt) {
    NetworkConnectionManager& m = Manager();
    RunFrames(1);
    EXPECT_FALSE(overlay_->ActiveSelf());
    network_.SetReachable(false);
    RunFrames(1);
    EXPECT_TRUE(m.IsPaused());
    EXPECT_TRUE(overlay_->ActiveSelf());
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    const double frozen = Time::GameTime();
    RunFrames(60);
    EXPECT_EQ(Time::GameTime(), frozen);
    network_.Set(NetworkReachability::ViaCarrierData);
    RunFrames(1);
    EXPECT_FALSE(overlay_->ActiveSelf());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_TRUE(log_.Contains("scale: 1"));
}

// The odd scale of 0.37 shows that the saved value is put back and not a plain 1. Even turns lose
// the connection and odd ones restore it, and Pause is then called by hand. On even turns the game
// is already stopped, and saving the scale again would store 0 and leave the game frozen for good.
TEST_F(NetworkTest, FlappingEveryFrameNeverStacksAndRestoresTheScaleExactly) {
    NetworkConnectionManager& m = Manager();
    Time::SetTimeScale(0.37f);
    RunFrames(1);
    for (int i = 0; i < 50; ++i) {
        network_.SetReachable(i % 2 == 1);
        RunFrames(1);
        // A direct second stop must not save the 0 it set.
        m.Pause();
    }
    network_.SetReachable(true);
    RunFrames(1);
    EXPECT_FALSE(m.IsPaused());
    EXPECT_FALSE(overlay_->ActiveSelf());
    EXPECT_EQ(Time::TimeScale(), 0.37f);
    EXPECT_EQ(overlay_->Parent()->ChildCount(), 1u);
}

// Living in the persistent scene is what carries the manager through a scene load. The second one
// destroys its object within a frame and leaves the singleton alone.
TEST_F(NetworkTest, TheManagerSurvivesSceneLoadsAndASecondRemovesItself) {
    NetworkConnectionManager& m = Manager();
    RunFrames(1);
    EXPECT_EQ(NetworkConnectionManager::Singleton.Get(), &m);
    GameObject& second = Make("Second");
    second.AddComponent<NetworkConnectionManager>();
    RunFrames(1);
    EXPECT_EQ(world_.Find("Second"), nullptr);
    EXPECT_EQ(m.GetGameObject().GetScene(), &world_.PersistentScene());
}

}  // namespace
}  // namespace herd
