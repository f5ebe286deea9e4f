#pragma once
// What the command line asks a run to do at given frames: show a panel by name once the
// first scene has started (--preview), press and release at window pixels (--click), hold
// keys (--key). Headless and in the window alike, so a test can click through a panel.
#include <string>
#include <vector>

#include "app/command_line.h"

namespace herd {

class World;

class FrameScript {
public:
    explicit FrameScript(const CommandLine& cl) : preview_(cl.preview), clicks_(cl.clicks), keys_(cl.keys) {}
    // Call before world.Frame for frame `frame` (from 0).
    void BeforeFrame(long frame, World& world);

private:
    void ShowPreview(World& world);

    std::string preview_;
    std::vector<ScriptedClick> clicks_;
    // A click is a press on one frame and the release on the next.
    std::vector<ScriptedClick> releases_;
    std::vector<ScriptedKey> keys_;
};

}  // namespace herd
