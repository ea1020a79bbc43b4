/*
 * Walks the game through three screens in one coroutine and saves a numbered run of frames on
 * each. Each move to a screen is followed by a fixed wait before the frames start, and the outcome
 * is told by the printed lines.
 */
#include "harness/anim_capture.h"

#include "engine/core/strings.h"
#include "services/game_data.h"
#include "services/save_game.h"
#include "services/singleton.h"
#include "ui/main.h"

namespace vt {

namespace {

DevMode::SetUp anim_setup() {
    DevMode::SetUp s;
    s.debug_setup = false;  // the welcome sequence shows a new player's first screen
    s.run_while_paused = true;
    s.out_dir = AnimCapture::FOLDER;
    return s;
}

}  // namespace

AnimCapture::AnimCapture() : DevMode(MODE, anim_setup()) {}

std::string AnimCapture::frame_path(const std::string& folder, const std::string& name, int index) {
    return format("%s/%s_%02d.png", folder, name, index);
}

Task<> AnimCapture::_seq(std::string name, int count, double interval) {
    for (int i = 0; i < count; ++i) {
        // The wait comes before the capture, so 12 frames at 0.09 s cover at least 1.08 s.
        co_await wait(interval);
        co_await capture(frame_path(out_dir(), name, i));
    }
}

Task<int> AnimCapture::run() {
    Main* m = main();
    SaveGame* save = singleton<SaveGame>();
    GameData* gd = singleton<GameData>();
    if (!m || !save || !gd) {
        result("ANIMCAP FAILED: the root or the game's services are missing");
        // The value is 0 here as at the end, so only the printed line tells the two apart.
        co_return 0;
    }
    m->go_to("onboard");
    co_await wait(1.0);
    co_await _seq("welcome");

    save->debug_setup();
    m->go_to("home");
    co_await wait(0.8);
    co_await _seq("home");

    if (gd->quests.contains(QUEST)) {
        (void)m->start_quest(gd->quests[QUEST]);
    } else {
        result(format("ANIMCAP FAILED: the catalog has no quest %s", QUEST));
    }
    co_await wait(2.5);
    co_await _seq("battle");

    result("ANIMCAP DONE");
    co_return 0;
}

}  // namespace vt
