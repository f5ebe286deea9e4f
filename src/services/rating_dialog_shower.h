#pragma once
// Asks the store's in-app review for its rating prompt, once per install: the first
// Show() stores "ALREADY_RATED" = 1 at once, whatever the review answers, and later calls
// do nothing. Where no store draws the prompt (the desktop) the scene's own small dialog
// stands in for it; either of its buttons closes it.
// Keep-first singleton that lives with its scene.
#include <memory>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace herd {

class Button;

class RatingDialogShower : public Component {
public:
    static inline Ref<RatingDialogShower> Singleton;
    static constexpr std::string_view ALREADY_RATED_KEY = "ALREADY_RATED";

    void Show();
    static bool IsAlreadyRated();
    // The stand-in dialog is up.
    bool DialogShown() const;
    Button* LaterButton() const { return _laterButton.Get(); }

    void Awake() override;
    void Start() override;

private:
    HERD_FIELD_ACCESS(RatingDialogShower);
    Routine ShowReviewRoutine();
    void CloseDialog(const char* choice);

    Ref<GameObject> _dialog;
    Ref<Button> _rateButton;
    Ref<Button> _laterButton;
};

}  // namespace herd
