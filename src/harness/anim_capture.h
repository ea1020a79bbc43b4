// AnimCapture: the developer mode of "--animcapture". It writes frame sequences of the welcome
// screen, the home screen and the start of a battle to "tools/out/animcap/<name>_NN.png", so a person
// can step through the animations frame by frame. From a reset save with sound and coach off; the
// developer save is made only after the welcome sequence, so the onboarding shows as a new player
// sees it. Real-time waits (the timings hold at any "--speed="), and it keeps running while the game
// is paused.
#pragma once

#include <string>

#include "harness/dev_mode.h"

namespace vt {

class AnimCapture : public DevMode {
public:
    static constexpr const char* MODE = "anim_capture";
    static constexpr const char* FOLDER = "tools/out/animcap";
    static constexpr const char* QUEST = "story_verdant_1_normal";
    static constexpr int FRAMES = 12;
    static constexpr double INTERVAL = 0.09;

    AnimCapture();

    // "<folder>/<name>_NN.png", NN the index from 00.
    static std::string frame_path(const std::string& folder, const std::string& name, int index);

protected:
    Task<int> run() override;

private:
    // count frames, each after `interval` real seconds.
    Task<> _seq(std::string name, int count = FRAMES, double interval = INTERVAL);
};

}  // namespace vt
