#pragma once
// The store's in-app review: request a review flow, then launch it with the record the
// request gave. Both answer through a callback, perhaps later; the game relies on nothing
// else. The desktop has no store: a launch is recorded (tests read the record) and
// logged, and its record says the store shows nothing, so the game puts up a small
// dialog of its own in the store's place. Main thread only.
#include <functional>
#include <string>

namespace herd {

enum class ReviewError { None, RequestFailed, LaunchFailed };

const char* ReviewErrorName(ReviewError error);

struct ReviewRecord {
    int id = 0;
    // False where no store draws the prompt (the desktop): the game shows its stand-in.
    bool storeShowsPrompt = true;
};

class StoreReview {
public:
    virtual ~StoreReview() = default;
    virtual void RequestReviewFlow(std::function<void(ReviewError, ReviewRecord)> done) = 0;
    virtual void LaunchReviewFlow(const ReviewRecord& record, std::function<void(ReviewError)> done) = 0;

    static StoreReview& Current();
    // nullptr goes back to the desktop one. The caller keeps ownership.
    static void SetCurrent(StoreReview* review);
};

class DesktopStoreReview final : public StoreReview {
public:
    // Both answer at once. A launch logs "Store review: the rating prompt was asked for
    // (no store here; the game shows its own dialog)".
    void RequestReviewFlow(std::function<void(ReviewError, ReviewRecord)> done) override;
    void LaunchReviewFlow(const ReviewRecord& record, std::function<void(ReviewError)> done) override;

    // For tests: make the next calls of either step fail.
    void SetFailing(ReviewError step) { failing_ = step; }
    int Requests() const { return requests_; }
    int Launches() const { return launches_; }
    void Clear();

    static DesktopStoreReview& Default();

private:
    ReviewError failing_ = ReviewError::None;
    int requests_ = 0;
    int launches_ = 0;
};

}  // namespace herd
