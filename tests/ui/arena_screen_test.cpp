/*
 * Checks how the arena words scores, builds boards, pays seasons and picks ranked quests, then
 * runs its live screen against a test server. The first tests pass numbers or records to plain
 * functions and need no screen. The ArenaTest cases open the screen through arena() and, where the
 * network matters, wait with until for the answer to show. The season case carries one save
 * through several openings, so its steps depend on their order.
 */
#include "ui/arena_screen.h"

#include <gtest/gtest.h>


#include "engine/core/strings.h"
#include "services/net.h"
#include "services/save_game.h"
#include "support/coop_world.h"
#include "ui/coop_screen.h"

namespace vt {
namespace {

using testing::ScreenWorld;

struct ScoreCase {
    const char* name;
    int64_t score;
    std::string (*fmt)(int64_t);
    const char* text;
};

class ArenaScores : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(ArenaScores, ReadBackAsThePlayerSeesThem) { EXPECT_EQ(GetParam().fmt(GetParam().score), GetParam().text); }

// A quest score drops 100 per turn from 100000 and 5000 for a continue, so (1200 + 5000) / 100
// reads as 62 turns. A lost rush stores a tenth of its damage: 12345 reads as 123450. The case
// names become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Boards, ArenaScores,
    ::testing::Values(ScoreCase{"RushClearedInTwentyTurns", 1980000, &ArenaScreen::rush_format, "CLEAR 20 turns"},
                      ScoreCase{"RushFailedWithDamage", 12345, &ArenaScreen::rush_format, "123450 dmg"},
                      ScoreCase{"RushFailedJustBelowAClear", 999999, &ArenaScreen::rush_format, "9999990 dmg"},
                      ScoreCase{"QuestInTwelveTurns", 100000 - 1200, &ArenaScreen::quest_format, "12 turns"},
                      ScoreCase{"QuestWithAContinue", 100000 - 1200 - 5000, &ArenaScreen::quest_format, "62 turns"}),
    [](const ::testing::TestParamInfo<ScoreCase>& i) { return std::string(i.param.name); });

TEST(ArenaRush, AHugeLostRunNeverScoresAsAClear) {
    Record lost{{"win", false}, {"damage", 123456789}};
    // A tenth of this damage is 12345678, far above the 1980000 of a 20-turn clear, so the score
    // has to be held below CLEAR_SCORE or the board would show a defeat as a win.
    int64_t score = Main::rush_score(lost);
    EXPECT_LT(score, ArenaScreen::CLEAR_SCORE);
    EXPECT_EQ(ArenaScreen::rush_format(score).find("CLEAR"), std::string::npos);
    EXPECT_EQ(Main::rush_score(Record{{"win", true}, {"turns", 20}}), 1980000);
    EXPECT_EQ(Main::rush_score(Record{{"win", false}, {"damage", 123450}}), 12345);
}

TEST(ArenaBoard, NumbersLineUpAndMarkThePlayer) {
    Record answer = parse_object(R"({"top":[{"name":"Ann","score":1980000},{"name":"Me","score":12345,"me":true}],
                                     "mine":{"rank":2,"score":12345}})");
    auto lines = ArenaScreen::board_lines(answer, &ArenaScreen::rush_format);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, " 1. Ann  -  CLEAR 20 turns");
    EXPECT_EQ(lines[0].color, UiTheme::TEXT);
    EXPECT_EQ(lines[1].text, " 2. Me  -  123450 dmg");
    EXPECT_EQ(lines[1].color, UiTheme::GOLD);
    EXPECT_EQ(lines[2].text, "You: #2 (123450 dmg)");
    EXPECT_EQ(lines[2].color, UiTheme::GEM);

    EXPECT_EQ(ArenaScreen::board_lines(Record::object(), &ArenaScreen::rush_format)[0].text,
              "Offline: rankings unavailable.");
    // An empty top list means nobody has scored yet, which must read differently from the bare
    // object above, taken as no connection.
    auto empty = ArenaScreen::board_lines(parse_object(R"({"top":[],"mine":null})"), &ArenaScreen::rush_format);
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].text, "No scores yet: be the first!");
}

TEST(ArenaSeason, TheMonthBeforeAndThePayByPlace) {
    EXPECT_EQ(ArenaScreen::previous_month("2027-01"), "2026-12");
    EXPECT_EQ(ArenaScreen::previous_month("2026-11"), "2026-10");
    EXPECT_EQ(ArenaScreen::previous_month("junk"), "");
    struct Case {
        int64_t rank, total;
        int gems;
    };
    // The steps fall at a tenth and three tenths of the field: 10 of 100 earns 100 gems, 11 drops
    // to 50 and 31 to 20. A total of 0 gives no share to work out and gets the lowest pay.
    for (const Case& c : {Case{10, 100, 100}, Case{11, 100, 50}, Case{30, 100, 50}, Case{31, 100, 20},
                          Case{1, 0, 20}, Case{1, 20, 100}})
        EXPECT_EQ(ArenaScreen::season_gems(c.rank, c.total), c.gems) << c.rank << " of " << c.total;
}

TEST(ArenaRanks, FirstFortyClearedIdsInTextOrderWithCatalogGapsLeftOpen) {
    Record cleared = Record::object(), quests = Record::object();
    for (int i = 0; i < 45; ++i) {
        std::string id = format("q%02d", i);
        cleared[id] = Record::object();
        if (i != 3) quests[id] = Record::object();  // q03 stands for a tutorial, built in code
    }
    auto ids = ArenaScreen::ranked_quests(cleared, quests);
    // The cut to forty comes before the catalog check: q00 to q39 are taken, then q03 falls out,
    // leaving 39. Filtering first would give 40 ids ending in q40.
    ASSERT_EQ(ids.size(), 39u);
    EXPECT_EQ(ids.front(), "q00");
    EXPECT_EQ(ids[3], "q04");
    EXPECT_EQ(ids.back(), "q39");
}

class ArenaTest : public testing::ServerScreenWorld {
protected:
    ArenaScreen* arena(Record nav = Record::object()) {
        main->go_to("arena", make_nav_args(std::move(nav)));
        run(0.3);
        return dynamic_cast<ArenaScreen*>(main->screen());
    }
    int lines_named(Control* body, const std::string& name) {
        int n = 0;
        // Removed lines can stay under the body until they are freed, so those queued for deletion
        // are not counted.
        for (const auto& c : body->children()) n += c->name() == name && !c->is_queued_for_deletion();
        return n;
    }
    std::string last_month() {
        return ArenaScreen::previous_month(clock().local_date().substr(0, 7));
    }
};

TEST_F(ArenaTest, TheTabArgumentOpensItsSectionAndTheCoopDoorLeadsToTheLobby) {
    ArenaScreen* a = arena(Record{{"tab", "coop"}});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->section(), "coop");
    auto* host = dynamic_cast<Button*>(a->body()->find_child("HostRoom"));
    ASSERT_NE(host, nullptr);
    host->pressed.emit();
    auto* lobby = dynamic_cast<CoopScreen*>(main->screen());
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->_mode, "host");
    // Its back button leads to the arena.
    EXPECT_EQ(get_str(*lobby->args, "back"), "arena");
}

TEST_F(ArenaTest, AnAnswerForASectionNoLongerShownIsDropped) {
    ArenaScreen* a = arena(Record{{"tab", "rush"}});
    ASSERT_NE(a, nullptr);
    a->_show("coop");
    run(1.0);
    // The condition is never true, so this waits out its limit and gives a late answer the chance
    // to land.
    until([&] { return false; }, 0.5);
    EXPECT_EQ(lines_named(a->body(), "BoardLine"), 0);
    a->_show("rush");
    ASSERT_TRUE(until([&] { return lines_named(a->body(), "BoardLine") > 0; }));
    EXPECT_EQ(lines_named(a->body(), "Loading"), 0);
}

TEST_F(ArenaTest, ASeasonAnswerIsRecordedOnlyWhenTheServerAnswered) {
    bool made = false;
    // The flag goes in as a parameter because a coroutine copies its parameters into its frame,
    // while a capture would live in the lambda object, which is gone after this statement.
    tree->root()->spawn([](bool* d) -> Task<> {
        co_await singleton<Net>()->ensure_account();
        *d = true;
    }(&made));
    ASSERT_TRUE(until([&] { return made; }));
    ASSERT_FALSE(singleton<Net>()->account().empty());
    const std::string month = last_month();
    server.fault("/api/stadium/season", 500, "", 1);
    arena(Record{{"tab", "coop"}});
    ASSERT_TRUE(until([&] { return server.requests("/api/stadium/season").size() == 1; }));
    // The server counts a request before the screen has dealt with the answer. Without this wait
    // the next check could pass too early, and the next opening could find the old request still
    // flying.
    ASSERT_TRUE(until([&] { return !ArenaScreen::season_in_flight(); }));
    EXPECT_EQ(get_str(save().data, "season_claimed"), "") << "a failed request pays nothing and is asked again";

    server.fault("/api/stadium/season", 200, R"({"rating":1300,"rank":10,"total":100})", 1);
    size_t mail = get_list(save().data, "mail").size();
    // Two builds while the request flies: one request, one payment.
    arena(Record{{"tab", "coop"}});
    arena(Record{{"tab", "coop"}});
    ASSERT_TRUE(until([&] { return get_str(save().data, "season_claimed") == month; }));
    // One failed request plus one shared by the two openings.
    EXPECT_EQ(server.requests("/api/stadium/season").size(), 2u);
    Record after = get_list(save().data, "mail");
    ASSERT_EQ(after.size(), mail + 1);
    EXPECT_EQ(get_int(get_ref(after[after.size() - 1], "reward"), "gems"), 100);
    EXPECT_EQ(get_str(after[after.size() - 1], "title"), format("Stadium season %s: rank 10 of 100", month));
    arena(Record{{"tab", "coop"}});
    until([&] { return false; }, 0.5);
    EXPECT_EQ(get_list(save().data, "mail").size(), mail + 1);
}

}  // namespace
}  // namespace vt
