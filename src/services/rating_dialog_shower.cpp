/*
 * Runs the store review as a coroutine in two steps, request then launch, each filling a shared
 * Answer from its callback while the routine looks at done once a frame. The stored flag decides
 * whether the flow starts at all. The record from the first step is passed to the launch and then
 * tells whether the scene dialog is needed. A failure at either step is logged and ends the flow
 * without that dialog.
 */
#include "services/rating_dialog_shower.h"

#include <climits>
#include <string>

#include "foundation/singleton.h"
#include "foundation/stored_values.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/services/store_review.h"
#include "platform/ui/button.h"

namespace herd {

HERD_COMPONENT(RatingDialogShower) {
    r.Field("_dialog", &RatingDialogShower::_dialog);
    r.Field("_rateButton", &RatingDialogShower::_rateButton);
    r.Field("_laterButton", &RatingDialogShower::_laterButton);
}

namespace {

constexpr int kRated = 1;

// A review step's answer, filled by its callback whenever the store gives it.
struct Answer {
    bool done = false;
    ReviewError error = ReviewError::None;
    ReviewRecord record;
};

}  // namespace

void RatingDialogShower::Awake() { RegisterKeepFirst(*this, Singleton); }

void RatingDialogShower::Start() {
    if (GameObject* dialog = _dialog.Get()) dialog->SetActive(false);
    // The handlers hold a Ref instead of this and resolve it at each click, so they touch the
    // component only while it can still be reached.
    const Ref<RatingDialogShower> self(*this);
    if (Button* rate = _rateButton.Get())
        rate->OnClick.Add([self] {
            if (RatingDialogShower* s = self.Get()) s->CloseDialog("rate");
        });
    if (Button* later = _laterButton.Get())
        later->OnClick.Add([self] {
            if (RatingDialogShower* s = self.Get()) s->CloseDialog("not now");
        });
}

bool RatingDialogShower::IsAlreadyRated() {
    // Any stored number is a reading; only 1 means asked.
    constexpr IntRange kAnyInt{INT_MIN, INT_MAX};
    return stored_value_detail::ReadInt(ALREADY_RATED_KEY, -1, kAnyInt) == kRated;
}

void RatingDialogShower::Show() {
    if (IsAlreadyRated()) return;
    StartCoroutine(ShowReviewRoutine());
    // Written without waiting for the review to finish, so a second Show() while the store is
    // still answering stops at the check above.
    stored_value_detail::WriteInt(ALREADY_RATED_KEY, kRated);
}

Routine RatingDialogShower::ShowReviewRoutine() {
    Log::Info("RatingDialogShower: review flow start");
    // Owned by both the routine and the callback, since the answer may come after the routine is
    // gone; a reference to a local would then dangle.
    auto request = std::make_shared<Answer>();
    StoreReview::Current().RequestReviewFlow([request](ReviewError error, ReviewRecord record) {
        *request = {true, error, record};
    });
    while (!request->done) co_await NextFrame{};
    if (request->error != ReviewError::None) {
        Log::Warning(std::string("RatingDialogShower: request flow failed (") + ReviewErrorName(request->error) + ")");
        co_return;
    }
    // A second Answer, because the first one's record is still read after the launch and its done
    // is already true, which would end the wait at once.
    auto launch = std::make_shared<Answer>();
    StoreReview::Current().LaunchReviewFlow(request->record, [launch](ReviewError error) {
        launch->done = true;
        launch->error = error;
    });
    while (!launch->done) co_await NextFrame{};
    if (launch->error != ReviewError::None) {
        Log::Warning(std::string("RatingDialogShower: launch flow failed (") + ReviewErrorName(launch->error) + ")");
        co_return;
    }
    if (!request->record.storeShowsPrompt) {
        if (GameObject* dialog = _dialog.Get()) dialog->SetActive(true);
        else Log::Warning("RatingDialogShower: no _dialog set; the rating prompt has nothing to show it");
    }
    Log::Info("RatingDialogShower: review flow end");
}

bool RatingDialogShower::DialogShown() const {
    const GameObject* dialog = _dialog.Get();
    // Counts the parents too, so a dialog under a hidden parent reads as not shown.
    return dialog && dialog->ActiveInHierarchy();
}

void RatingDialogShower::CloseDialog(const char* choice) {
    Log::Info(std::string("RatingDialogShower: the player chose '") + choice + "'");
    if (GameObject* dialog = _dialog.Get()) dialog->SetActive(false);
}

}  // namespace herd
