#include "ui/results_screen.h"

#include <gtest/gtest.h>

#include "engine/core/args.h"
#include "engine/ui/button.h"
#include "services/coach.h"
#include "services/net.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "support/screen_world.h"

namespace vt {
namespace {

using testing::ScreenWorld;

TEST(ResultsScore, WonQuestsScoreByTurnsAndContinues) {
    struct Case {
        Record result;
        int64_t score;
    };
    // 12 turns give 100000 - 12 x 100 = 98800, and one continue takes off another 5000, leaving
    // 93800. A score already in the result is used as it is, whatever the turns say.
    const Case cases[] = {
        {{{"win", true}, {"turns", 12}}, 98800},
        {{{"win", true}, {"turns", 12}, {"continues", 1}}, 93800},
        {{{"win", true}, {"turns", 25}, {"score", 1975000}}, 1975000},
    };
    for (const auto& c : cases) EXPECT_EQ(ResultsScreen::board_score(c.result), c.score) << c.result.dump();
    // A story quest's board gets the prefix "quest_", while a boss rush uses its id unchanged.
    EXPECT_EQ(ResultsScreen::board_name({{"id", "story_a"}, {"kind", "story"}}), "quest_story_a");
    EXPECT_EQ(ResultsScreen::board_name({{"id", "rush_12"}, {"kind", "bossrush"}}), "rush_12");
}

TEST(ResultsTitle, OutcomeRushAndRating) {
    struct Case {
        Record quest, result;
        const char* title;
    };
    // A lost rush shows its score instead of "DEFEATED", and a won one leaves the score out. A
    // rating change is added after two spaces with its sign, so a gain needs a written plus: 12
    // becomes "+12" and -8 stays "-8".
    const Case cases[] = {
        {{{"kind", "story"}}, {{"win", true}}, "QUEST CLEAR!"},
        {{{"kind", "story"}}, {{"win", false}}, "DEFEATED"},
        {{{"kind", "bossrush"}}, {{"win", true}, {"score", 1975000}}, "RUSH CLEAR!"},
        {{{"kind", "bossrush"}}, {{"win", false}, {"score", 500}}, "RUSH SCORE 500"},
        {{{"kind", "stadium"}}, {{"win", true}, {"rating", {{"delta", 12}}}}, "QUEST CLEAR!  +12"},
        {{{"kind", "stadium"}}, {{"win", false}, {"rating", {{"delta", -8}}}}, "DEFEATED  -8"},
    };
    for (const auto& c : cases) EXPECT_EQ(ResultsScreen::title_text(c.quest, c.result), c.title);
}

class ResultsTest : public ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        start_world();
    }
    // Returns null if some other screen is showing. Without rewards the screen gets an empty
    // object, not null.
    ResultsScreen* open(Record quest, Record result, Record rewards = Record::object()) {
        main->go_to("results", make_nav_args({{"quest", quest}, {"result", result}, {"rewards", rewards}}));
        return dynamic_cast<ResultsScreen*>(main->screen());
    }
};

// A player's win goes to the leaderboard; the wins the harness plays out or makes up stay here.
TEST_F(ResultsTest, OnlyAPlayersWinIsSentToTheServer) {
    struct Case {
        const char* who;
        std::vector<std::string> args;
        bool sends;
    };
    const Case cases[] = {{"player", {}, true}, {"autoplay", {"--autotest"}, false}, {"ui audit", {"--uiaudit"}, false}};
    Net* net = singleton<Net>();
    ASSERT_NE(net, nullptr);
    for (const Case& c : cases) {
        std::vector<std::string> asked;
        // The responder answers in place of the server and notes each address; one request of any
        // kind counts as sent. It holds a reference to asked, so it is removed before the loop
        // body ends and that vector is destroyed.
        net->http().set_responder([&](const HttpRequest& req) {
            asked.push_back(req.url);
            return HttpResult{200, "{}", ""};
        });
        // The arguments are set before the screen opens and emptied again after the check, so one
        // case's flag does not reach the next.
        set_user_args(Args(c.args));
        open({{"id", "story_verdant_1_normal"}, {"kind", "story"}}, {{"win", true}, {"turns", 9}});
        run(0.5);
        EXPECT_EQ(!asked.empty(), c.sends) << c.who;
        set_user_args(Args(std::vector<std::string>{}));
        net->http().set_responder(nullptr);
    }
}

TEST_F(ResultsTest, RewardRowsPutTheGiftAndTheAllyFirst) {
    // The gift as the rewards carry it: the text of what was sent to the gifts.
    Record rewards = {{"exp", 40}, {"gold", 300}, {"joined", "slime_fire_1"}, {"gift", Progress::TUTORIAL_GIFT},
                      {"rank_ups", 1}, {"fp", 5}, {"items", {{"exp_m", 2}}}};
    auto rows = ResultsScreen::reward_rows(rewards);
    // Only the first five rows and the last one are pinned down, so other rows may come between
    // them. The form id slime_fire_1 must appear as the name Ember Slime.
    ASSERT_GE(rows.size(), 6u);
    EXPECT_EQ(rows[0].icon, "gem");
    EXPECT_EQ(rows[0].text, "Graduation gift: 10 summon tickets in your Gifts");
    EXPECT_EQ(rows[1].text, "New ally: Ember Slime!");
    EXPECT_EQ(rows[2].text, "Rank EXP  +40   RANK UP!");
    EXPECT_EQ(rows[3].text, "Gold  +300");
    EXPECT_EQ(rows[4].text, "Friend points  +5");
    EXPECT_EQ(rows.back().icon, "chest");
}

TEST_F(ResultsTest, CoopWinOffersANewRoomAndContinuesToTheArenasCoopSection) {
    ResultsScreen* r = open({{"id", "q"}, {"kind", "story"}, {"coop", true}}, {{"win", true}, {"turns", 3}},
                            {{"exp", 1}, {"gold", 1}});
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->left_button()->text(), "New room");
    run(0.3);
    NavArgs seen;
    // Registering "arena" again puts a plain node in its place and copies the navigation
    // arguments. seen stays empty if the tap leads elsewhere, which is why it is checked before it
    // is read.
    main->register_screen("arena", [&seen](Main&, const NavArgs& a) -> std::unique_ptr<Node> {
        seen = a;
        return std::make_unique<Node>("Arena");
    });
    tap(r->right_button()->global_rect().center());
    frame();
    ASSERT_TRUE(seen);
    EXPECT_EQ(get_str(*seen, "tab"), "coop");
}

// Two taps that land in one frame start one battle and spend the stamina once, whichever button
// leads into the battle.
TEST_F(ResultsTest, TwoTapsInOneFrameStartOneBattle) {
    struct Case {
        const char *what, *button;
        bool win;
        Record quest;
        int64_t stamina_left;
    };
    // One start costs 5, so 20 becomes 15; a second would leave 10. The training quest carries no
    // stamina cost and leaves all 20.
    const Case cases[] = {
        {"play again", "Left", true, {{"id", "q"}, {"kind", "story"}, {"stamina", 5}}, 15},
        {"retry", "Left", false, {{"id", "q"}, {"kind", "story"}, {"stamina", 5}}, 15},
        {"next training", "Tutorial", true, {{"id", "tut_1"}, {"kind", "tutorial"}, {"tutorial", 1}}, 20},
    };
    int starts = 0;
    main->set_battle_factory([&starts](const BattleSetup&, Main::Finished) -> std::unique_ptr<Node> {
        ++starts;
        return std::make_unique<Node>("Battle");
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        starts = 0;
        data()["stamina"] = 20;
        ResultsScreen* r = open(c.quest, {{"win", c.win}, {"turns", 3}}, {{"exp", 1}, {"gold", 1}});
        run(0.3);
        auto* b = dynamic_cast<Button*>(r->find_child(c.button));
        ASSERT_NE(b, nullptr);
        Vec2 p = b->global_rect().center();
        // Both taps are queued before frame() runs, so the second is handled before the screen has
        // had a frame to change.
        for (int i = 0; i < 2; ++i) {
            press(p);
            release(p);
        }
        frame();
        EXPECT_EQ(starts, 1);
        EXPECT_EQ(static_cast<int64_t>(save().stamina()), c.stamina_left);
    }
}

TEST_F(ResultsTest, RetryWithoutStaminaSaysSoAndStays) {
    // With 0 stamina against a cost of 5, the tap must neither leave the screen nor fail silently:
    // the same screen object stays and shows a toast.
    data()["stamina"] = 0;
    ResultsScreen* r = open({{"id", "q"}, {"kind", "story"}, {"stamina", 5}}, {{"win", false}, {"turns", 3}});
    EXPECT_EQ(r->left_button()->text(), "Retry");
    EXPECT_EQ(r->find_child("Rewards"), nullptr);
    run(0.3);
    tap(r->left_button()->global_rect().center());
    frame();
    EXPECT_EQ(main->screen(), r);
    EXPECT_NE(r->find_child("Toast"), nullptr);
}

TEST_F(ResultsTest, TheLastTrainingButtonWaitsForTheAllyReveal) {
    singleton<Coach>()->auto_dismiss = true;
    ResultsScreen* r = open({{"id", "tut_3"}, {"kind", "tutorial"}, {"tutorial", 3}}, {{"win", true}, {"turns", 3}},
                            {{"exp", 1}, {"gold", 1}, {"joined", "slime_fire_1"}});
    ASSERT_NE(r->tutorial_button(), nullptr);
    EXPECT_EQ(r->tutorial_button()->text(), "Enter the world!");
    EXPECT_TRUE(r->tutorial_button()->is_disabled());
    // After 1.0 s the reveal is up. The next 1.3 s outlast its 1.2 s even if it opened at the very
    // end of the first run, so it must be gone by then and the button enabled.
    run(1.0);
    EXPECT_NE(r->find_child("AllyReveal"), nullptr);
    run(1.3);  // closes itself after 1.2 s under automatic play
    EXPECT_EQ(r->find_child("AllyReveal"), nullptr);
    EXPECT_FALSE(r->tutorial_button()->is_disabled());
    tap(r->tutorial_button()->global_rect().center());
    frame();
    EXPECT_NE(dynamic_cast<HomeScreen*>(main->screen()), nullptr);
}

}  // namespace
}  // namespace vt
