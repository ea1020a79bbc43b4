// Captures of the more screen's tabs and dialogs on the shipped catalog and art, in English, Chinese
// and Korean, written to "captures/more_*" of the build folder for a look (the pictures are not
// compared).
#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "engine/core/strings.h"
#include "engine/core/translation.h"
#include "services/endgame.h"
#include "services/lang.h"
#include "services/missions.h"
#include "services/save_game.h"
#include "support/screen_world.h"
#include "ui/more_screen.h"

namespace vt {
namespace {

// The world is filled before any screen opens, so that lists, counters and long texts have
// something to show: a full name, mails with two rewards each, runes of several types and grades,
// a half-seen dex.
class MoreCaptures : public testing::ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        start_shipped_world();
        data()["first_home_done"] = true;
        data()["debug_story_open"] = true;
        data()["gold"] = 123456;
        data()["gems"] = 2500;
        data()["player"]["name"] = "Aurelia Stormbringer";
        data()["login"] = Record{{"total", 12}, {"streak", 4}};
        data()["stats"] = Record{{"quests", 140}, {"max_hits", 48}, {"bosses", 22}};
        for (int i = 0; i < 40; ++i) singleton<Missions>()->track("stamina", 1);
        for (const char* title : {"Login bonus", "Maintenance apology", "Weekly ranking reward"})
            singleton<Missions>()->send_mail(title, Record{{"gems", 50}, {"gold", 1000}});
        auto& endgame = *singleton<Endgame>();
        // Four equal runes make one group with spare copies, while the other two stand alone, so
        // the tab shows three groups of different grades.
        for (int i = 0; i < 4; ++i) endgame.add_rune("atk", 0);
        endgame.add_rune("hp", 2);
        endgame.add_rune("combo", 3);
        int n = 0;
        // Marks the even positions among the first 60 forms, 0, 2, 4 and so on up to 58, so at
        // most 30 are seen and seen forms alternate with unseen ones.
        for (auto it = gd().forms.begin(); it != gd().forms.end() && n < 60; ++it, ++n)
            if (n % 2 == 0) data()["dex"][it.key()] = true;
    }
    // One generated picture stands for the whole art set; without it the test is skipped, not
    // failed.
    bool have_art() const { return file_exists(std::string(VANTARO_BUILD_DIR) + "/assets/ui/gear.png"); }
    void shoot(const std::string& name, double wait = 0.4) {
        run(wait);
        EXPECT_TRUE(save_capture("more_" + name)) << name;
    }
    // Gives null when the screen now shown is not a MoreScreen; callers that use the result do not
    // check it.
    MoreScreen* open(const std::string& tab) {
        main->go_to("more", make_nav_args({{"tab", tab}}));
        return dynamic_cast<MoreScreen*>(main->screen());
    }
};

TEST_F(MoreCaptures, EveryTabAndDialog) {
    if (!have_art()) GTEST_SKIP() << "no generated art";
    for (const char* lang : {"en", "zh", "ko"}) {
        // The language is applied before the tabs are opened, so each one is built with its texts.
        singleton<Lang>()->apply(lang, false);
        for (const char* tab : {"missions", "gifts", "runes", "sigils", "dex", "profile", "events"}) {
            open(tab);
            shoot(tab);
        }
        MoreScreen* s = open("dex");
        run(0.3);
        s->_dex_el = "fire";
        // Setting the filter field alone does not redraw anything here; the tab is shown again to
        // build it with the filter.
        s->_show("dex");
        shoot("dex_fire");
        s = open("events");
        run(0.3);
        s->scroll()->set_scroll_vertical(s->scroll()->max_scroll());
        shoot("events_updates");
        s->_show("gifts");
        s->toast(format(tr("Redeemed: %s"), singleton<Missions>()->reward_text(Record{{"gems", 50}})), UiTheme::GOOD);
        shoot("gifts_redeemed", 0.2);
        s = open("events");
        run(0.3);
        s->spawn(s->login_calendar(Record::object()));
        shoot("login_calendar_view");
    }
}

}  // namespace
}  // namespace vt
