/*
 * Stands in for a store's review flow on the desktop, answering each step through its callback
 * before the call returns. Current() falls back to this desktop version when nothing is installed,
 * and failing_ picks which step reports an error.
 */
#include "platform/services/store_review.h"

#include "platform/core/log.h"

namespace herd {

namespace {
StoreReview* installed = nullptr;
}  // namespace

const char* ReviewErrorName(ReviewError error) {
    switch (error) {
        case ReviewError::None: return "none";
        case ReviewError::RequestFailed: return "request failed";
        case ReviewError::LaunchFailed: return "launch failed";
    }
    return "unknown";
}

StoreReview& StoreReview::Current() { return installed ? *installed : DesktopStoreReview::Default(); }

void StoreReview::SetCurrent(StoreReview* review) { installed = review; }

void DesktopStoreReview::RequestReviewFlow(std::function<void(ReviewError, ReviewRecord)> done) {
    ++requests_;
    // Only a RequestFailed setting fails this step; with LaunchFailed set the request still
    // succeeds, so the launch can be reached. The id is the running request count, starting at 1.
    const ReviewError error = failing_ == ReviewError::RequestFailed ? failing_ : ReviewError::None;
    done(error, ReviewRecord{requests_, false});
}

void DesktopStoreReview::LaunchReviewFlow(const ReviewRecord& /*record*/, std::function<void(ReviewError)> done) {
    // A failed launch is not counted.
    if (failing_ == ReviewError::LaunchFailed) {
        done(failing_);
        return;
    }
    ++launches_;
    Log::Info("Store review: the rating prompt was asked for (no store here; the game shows its own dialog)");
    done(ReviewError::None);
}

void DesktopStoreReview::Clear() {
    failing_ = ReviewError::None;
    requests_ = 0;
    launches_ = 0;
}

DesktopStoreReview& DesktopStoreReview::Default() {
    static DesktopStoreReview instance;
    return instance;
}

}  // namespace herd
