#pragma once
// A panel that can show itself over the running scene on its own, as the flow that owns
// it would, so that a person can click through it (`herd --preview NAME`). The panel's
// object is made active first; ShowPreview fills it with sample values and takes care of
// what its events would have led to.
namespace herd {

class PanelPreview {
public:
    virtual ~PanelPreview() = default;
    virtual void ShowPreview() = 0;
};

}  // namespace herd
