/*
 * Two flows run side by side: run() steps through onboarding, three trainings and the closing
 * screens, while _process looks at the coach every frame and captures new dialogs. Both use the
 * same capture counter, so their pictures fall into one number sequence, and run() holds its shots
 * while a dialog shows. Each training must be won before the next: begin_with leads to the first,
 * start_quest opens the others. The status is 0 after the full walk, 1 when something needed is
 * missing and 2 when a training is not won.
 */
#include "harness/ftue_test.h"

#include <cctype>
#include <memory>

#include "battle/battle.h"
#include "battle/enemy.h"
#include "battle/unit.h"
#include "engine/core/clock.h"
#include "engine/core/strings.h"
#include "engine/scene/node_ref.h"
#include "engine/ui/label.h"
#include "services/coach.h"
#include "services/game_data.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "services/singleton.h"
#include "ui/main.h"
#include "ui/onboard_screen.h"

namespace vt {

namespace {

DevMode::SetUp ftue_setup() {
    DevMode::SetUp s;
    s.debug_setup = false;  // exactly what a new player sees
    s.coach_off = false;
    s.coach_auto_dismiss = true;
    s.run_while_paused = true;
    s.out_dir = "tools/out/ftue";
    return s;
}

// The first label under node, in tree order, whose text is not empty.
const Label* first_label(const Node* node) {
    if (const auto* l = dynamic_cast<const Label*>(node); l && !l->text().empty()) return l;
    for (const auto& c : node->children())
        if (const Label* l = first_label(c.get())) return l;
    return nullptr;
}

}  // namespace

FtueTest::FtueTest() : DevMode(MODE, ftue_setup()) { read_options(options()); }

// The current value is the fallback, so arguments without the option leave starter as it was.
void FtueTest::read_options(const DevOptions& opts) { starter = static_cast<int>(opts.int_or("--starter=", starter)); }

std::string FtueTest::dialog_capture_name(const std::string& title) {
    std::string name = to_lower(title);
    for (char& c : name)
        if (std::isspace(static_cast<unsigned char>(c))) c = '_';
    // The cut comes before the prefix is added, so a name can reach 30 characters: 6 of "coach_"
    // and 24 of the title. "First Shot" gives "coach_first_shot".
    return "coach_" + truncate_code_points(name, TITLE_CHARS);
}

std::string FtueTest::showing_dialog_title() {
    const Coach* coach = singleton<Coach>();
    if (!coach || !coach->is_showing() || !coach->layer()) return "";
    const Label* l = first_label(coach->layer());
    // A dialog whose labels are all still empty also gives "", which watch_dialog ignores, so it
    // is tried again on the next frame.
    return l ? l->text() : "";
}

bool FtueTest::_first_sighting(const std::string& title) {
    // insert().second is true only when the title was not in the set yet, so the test and the
    // remembering are one step.
    return !title.empty() && _seen_dialogs.insert(title).second;
}

void FtueTest::watch_dialog(const std::string& title) {
    if (!_first_sighting(title)) return;
    // The title is already remembered here, so frames that pass while the capture waits start no
    // second one. The lambda captures nothing and takes self and the name as parameters: a
    // coroutine keeps its parameters in its own frame, whereas captures would go with the
    // temporary lambda.
    spawn([](FtueTest* self, std::string n) -> Task<> { co_await self->capture_numbered(n); }(this,
                                                                                          dialog_capture_name(title)));
}

void FtueTest::_process(double) { watch_dialog(showing_dialog_title()); }

Task<Battle*> FtueTest::_await_battle() {
    // 300 checks with 0.1 s between them give the battle about 30 real seconds to appear.
    for (int i = 0; i < BATTLE_CHECKS; ++i) {
        if (Main* m = main())
            if (auto* b = dynamic_cast<Battle*>(m->screen())) co_return b;
        co_await wait(0.1);
    }
    co_return nullptr;
}

Task<int> FtueTest::run() {
    Main* m = main();
    GameData* gd = singleton<GameData>();
    SaveGame* save = singleton<SaveGame>();
    if (!m || !gd || !save) {
        result("FTUE FAIL the root or the game's services are missing");
        co_return 1;
    }
    m->go_to("onboard");
    co_await wait(1.0);
    co_await capture_numbered("welcome");
    auto* onboard = dynamic_cast<OnboardScreen*>(m->screen());
    if (!onboard) {
        result("FTUE FAIL no onboarding screen");
        co_return 1;
    }
    onboard->_name_step();
    co_await wait(0.4);
    co_await capture_numbered("name");
    onboard->_starter_step();
    co_await wait(0.5);
    co_await capture_numbered("starters");
    onboard->_select(starter);
    co_await wait(0.4);
    co_await capture_numbered("starter_selected");
    onboard->begin_with(starter);

    // Nothing in the loop opens training 1; it has to follow from begin_with above. Trainings 2
    // and 3 are started at the end of the pass before.
    for (int n = 1; n <= 3; ++n) {
        Battle* found = co_await _await_battle();
        if (!found) {
            result(format("FTUE FAIL no battle for training %d", n));
            co_return 1;
        }
        // The battle can leave the tree during any co_await, so the loop asks this reference again
        // on each pass instead of keeping the raw pointer.
        NodeRef<Battle> battle(found);
        // Null means that no result has come yet. The handler shares ownership, so its write stays
        // valid even if run() has ended by then, and a result that is not an object is stored as
        // an empty one so that the wait still ends.
        auto got = std::make_shared<Record>();
        found->finished.connect([got](const Record& r) { *got = r.is_object() ? r : Record::object(); });
        int shots = 0;
        bool hand_taken = false;  // the tutorial hand is captured once, before the first shot
        int party = static_cast<int>(found->units.size());
        double over_since = -1.0;
        // Ends in three ways: a result arrives, the battle node is gone, or the battle stays in
        // OVER without a result for longer than RESULT_WAIT.
        while (got->is_null()) {
            Battle* b = battle.get();
            if (!b) break;
            // Refreshed on each pass, since the battle may be gone when the result line is
            // printed; the last count seen is used then.
            party = static_cast<int>(b->units.size());
            Coach* coach = singleton<Coach>();
            bool dialog = coach && coach->is_showing();
            if (b->state == Battle::State::AIM && b->is_my_turn() && !dialog) {
                BattleUnit* u = b->active_unit();
                BattleEnemy* e = u ? b->nearest_enemy(u->position()) : nullptr;
                if (u && e) {
                    if (n == 1 && shots == 0 && !hand_taken) {
                        hand_taken = true;
                        co_await wait(0.8);
                        co_await capture_numbered("t1_hand");
                        // The wait and the capture let the game move on, so the battle is checked
                        // again before shooting. hand_taken was set before them, so going round
                        // again does not repeat the capture.
                        if (!battle || battle->state != Battle::State::AIM) continue;
                    }
                    if (u->ss_ready() && !b->is_ss_armed()) b->toggle_ss();
                    // Aims at the weak point when the enemy has one, else at its position. From
                    // (100, 500) to a target at (100, 200) the difference is (0, -300) and the
                    // launch direction (0, -1).
                    Vec2 to = e->weak_index >= 0 ? e->weak_point_world() : e->position();
                    b->launch((to - u->position()).normalized());
                    ++shots;
                    // shots starts at 0 in each training, so each one that reaches a second shot
                    // gets one picture of the battle under way.
                    if (shots == 2) {
                        co_await wait(0.3);
                        co_await capture_numbered(format("t%d_battle", n));
                    }
                    // No frame is given up here: the loop relies on launch having taken the battle
                    // out of AIM, or the next pass would shoot again at once.
                    continue;
                }
            }
            if (b->state == Battle::State::OVER) {
                // Wait for the verdict; only a battle that stays silent for long counts as lost.
                double now = static_cast<double>(clock().monotonic_ms()) / 1000.0;
                // A negative over_since means OVER has not been seen yet. If it is first seen at
                // 100.0 s, the wait is given up once the clock passes 130.0 s.
                if (over_since < 0.0) over_since = now;
                if (now - over_since > RESULT_WAIT) break;
            }
            co_await frame();
        }
        // A result still null here means the battle vanished or stayed silent; both are reported
        // like a loss.
        if (got->is_null() || !get_bool(*got, "win")) {
            result(format("FTUE training %d: defeated", n));
            co_return 2;
        }
        result(format("FTUE training %d win=%s turns=%s party=%d", n, get_bool(*got, "win") ? "true" : "false",
                      dump_json(get_ref(*got, "turns")), party));
        co_await wait(2.5);
        co_await capture_numbered(format("t%d_results", n));
        co_await wait(2.0);
        if (n < 3) m->start_quest(gd->tutorial_quest(n + 1));
    }
    co_await wait(1.0);
    m->go_to("home");
    co_await wait(1.5);
    co_await capture_numbered("home_after");
    m->go_to("quests");
    co_await wait(0.8);
    co_await capture_numbered("quests_after");
    Progress* progress = singleton<Progress>();
    // contains is tested first, so the quest is indexed only when it exists.
    bool story_open = progress && gd->quests.contains("story_verdant_1_normal") &&
                      progress->is_unlocked(gd->quests["story_verdant_1_normal"]);
    const Record& marks = get_ref(save->data, "coach");
    result(format("FTUE DONE box=%d deck=%d story_open=%s coach=%d", static_cast<int>(get_ref(save->data, "box").size()),
                  static_cast<int>(save->deck().size()), story_open ? "true" : "false",
                  static_cast<int>(marks.is_object() || marks.is_array() ? marks.size() : 0)));
    co_return 0;
}

}  // namespace vt
