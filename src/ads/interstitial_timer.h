#pragma once
// Whether enough game time has passed since the last interstitial (or since launch) for
// the next one: "InterstitalSpan" seconds of remote configuration. SingletonComponent.
#include "foundation/singleton.h"

namespace herd {

class InterstitialTimer : public SingletonComponent<InterstitialTimer> {
public:
    // Never in hide mode; otherwise once the span has passed, exactly the span included.
    bool CanShow() const;
    void StartTimer();

    double StartedTime() const { return startedTime; }

private:
    double startedTime = 0.0;
};

}  // namespace herd
