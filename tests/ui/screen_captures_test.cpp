// Captures of the shell's screens on the shipped catalog and art, in English, Chinese and Korean,
// written to "captures/" of the build folder for a look (the pictures are not compared).
#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "engine/render/image.h"
#include "services/coach.h"
#include "services/lang.h"
#include "services/missions.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "support/captures.h"
#include "support/screen_world.h"
#include "ui/onboard_screen.h"
#include "ui/quest_screen.h"

namespace vt {
namespace {

// Walks through the screens on the shipped data and saves a picture at each stop; the test fails
// only if a step along the way does.
class ScreenCaptures : public testing::ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        start_shipped_world();
    }
    // The 0.4 s come before the picture, so a screen, step or pop-up requested just before the
    // call has had time to be laid out and to appear.
    void shoot(const std::string& name) {
        run(0.4);
        testing::save_capture(window, *tree, name);
    }
};

TEST_F(ScreenCaptures, ShellScreensInThreeLanguages) {
    // One icon stands for the whole set of generated art. Without it the test is skipped, so a
    // build that made no art does not fail.
    if (!file_exists(std::string(VANTARO_BUILD_DIR) + "/assets/ui/gear.png")) GTEST_SKIP() << "no generated art";
    for (const char* lang : {"en", "zh", "ko"}) {
        singleton<Lang>()->apply(lang, false);
        data()["first_home_done"] = true;
        // Assigned afresh for each language: the loop later adds more cleared quests, and without
        // this the second language would start from the first one's progress.
        data()["cleared"] = {{"tut_1", 1}};
        // Each pass adds another monster to the box, and the deck is then pointed at the newest
        // one.
        Record deck = Record::array({get_int(save().add_monster("drake_fire_1", 12), "uid")});
        data()["decks"] = Record::array({deck});
        main->go_to("home");
        shoot("home");
        Screen* s = static_cast<Screen*>(main->screen());
        s->toggle_stamina_info();
        shoot("home_stamina");
        s->monster_popup("drake_fire_1", 12);
        shoot("monster_popup");
        main->go_to("daily_quests");
        shoot("coming_soon");
        main->go_to("home");
        // Fetched again because go_to has changed the screen since s was taken. The cast is
        // unchecked, so it must match the screen just opened.
        Screen* h = static_cast<Screen*>(main->screen());
        // The day counts from zero here: 2 goes with the title for day 3.
        h->spawn(h->login_calendar({{"day", 2}, {"title", "Login bonus day 3"}, {"milestone", Record::object()}}));
        shoot("login_calendar");

        main->go_to("onboard");
        auto* ob = static_cast<OnboardScreen*>(main->screen());
        shoot("onboard_welcome");
        ob->_name_step();
        shoot("onboard_name");
        ob->_starter_step();
        // Picks the second card, so the picture shows a selection and not the untouched step.
        ob->_select(1);
        shoot("onboard_starter");

        Record quest = {{"id", "story_verdant_1_normal"}, {"name", "Verdant Plains 1"}, {"kind", "story"}, {"region", "verdant"}};
        Record result = {{"win", true}, {"turns", 7}, {"max_hits", 12}, {"damage", 45210}, {"speed_clear", true}};
        // One drop is new and one is not, so both looks appear in the same picture.
        Record rewards = {{"exp", 60},   {"rank_ups", 1}, {"gold", 1200}, {"fp", 10}, {"gems", 5},
                          {"items", {{"exp_m", 2}}},
                          {"drops", Record::array({{{"form", "slime_fire_1"}, {"new", true}}, {{"form", "drake_fire_1"}, {"new", false}}})}};
        main->go_to("results", make_nav_args({{"quest", quest}, {"result", result}, {"rewards", rewards}}));
        shoot("results_win");
        // No rewards are passed at all, as the screen must also open without that argument.
        main->go_to("results", make_nav_args({{"quest", quest}, {"result", {{"win", false}, {"turns", 9}, {"damage", 800}}}}));
        shoot("results_loss");
        Record tut3 = singleton<GameData>()->tutorial_quest(3);
        Record graduation = {{"exp", 30}, {"gold", 500}, {"gift", Progress::TUTORIAL_GIFT}};
        main->go_to("results", make_nav_args({{"quest", tut3}, {"result", {{"win", true}, {"turns", 4}}}, {"rewards", graduation}}));
        shoot("results_graduation");

        // After the tutorial: the NEXT line points at a beginner mission.
        data()["cleared"]["tut_2"] = 1;
        // With all three tutorials cleared the home screen moves on to its next hint.
        data()["cleared"]["tut_3"] = 1;
        main->go_to("home");
        shoot("home_next_mission");

        main->go_to("quests");
        shoot("quests_regions");
        // Gives the first row a cleared status with its best turns, beside rows that have never
        // been cleared.
        data()["cleared"]["story_verdant_1_normal"] = {{"best_turns", 6}};
        main->go_to("quests", make_nav_args({{"kind", "story"}, {"region", "verdant"}}));
        shoot("quests_verdant");
        auto* qs = static_cast<QuestScreen*>(main->screen());
        // The first quest is only a fallback, and reading it needs a catalog that is not empty.
        // The loop has no break, so the last verdant quest in the list is the one shown.
        Record quest1 = singleton<GameData>()->quests.begin().value();
        for (const Record& q : singleton<GameData>()->quest_list)
            if (get_str(q, "region") == "verdant") quest1 = q;
        // The screen runs the start sequence as its own task, so the picture can be taken while
        // the preview waits for an answer.
        qs->spawn(qs->_start(quest1));
        shoot("quest_preview");
    }
}

}  // namespace
}  // namespace vt
