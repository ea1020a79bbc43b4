/*
 * Runs the mission, login, mail and reward rules on a save document under a fake clock. A test
 * sets the time with at(), changes the document directly or through track, grant, check_login and
 * send_mail, and then reads back the document, the mission lists or the saved file. Day and week
 * changes take effect when the service is next asked, so the order of moving the clock and calling
 * matters. Claims are expected to be saved at once, while a bare grant is not.
 */
#include "services/missions.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/strings.h"
#include "services/rules_fixture.h"
#include "services/time_bases.h"

namespace vt::testing {
namespace {

using MissionRules = RulesWorld;

// Finds a mission by its id in a list and returns a copy, or an empty object if there is none. The
// copy does not follow later tracking, so the tests fetch it again after each change.
Record entry(const Record& list, const std::string& id) {
    for (const Record& e : list)
        if (get_str(e, "id") == id) return e;
    return Record::object();
}

// Titles in the order of the stored mail, in which new mail comes last; the tests use back() for
// the newest.
std::vector<std::string> mail_titles(const Record& doc) {
    std::vector<std::string> out;
    for (const Record& m : doc["mail"]) out.push_back(get_str(m, "title"));
    return out;
}

TEST_F(MissionRules, DailyCountsRollAtLocalMidnightAndWeeklyOnMondayUtc) {
    // Sunday 2026-03-08 23:30 local is 14:30 UTC: the same UTC week as the Wednesday before.
    at(local_time(2026, 3, 8, 23, 30));
    // Counts towards the day, the week and the running total at once.
    missions->track("quest_clear", 2);
    EXPECT_EQ(get_int(entry(missions->list("daily"), "d_quests"), "progress"), 2);
    EXPECT_EQ(get_int(entry(missions->list("weekly"), "w_quests"), "progress"), 2);

    at(local_time(2026, 3, 9, 0, 30));  // a new local day, still Sunday 15:30 in UTC
    EXPECT_EQ(get_int(entry(missions->list("daily"), "d_quests"), "progress"), 0);
    EXPECT_EQ(get_int(entry(missions->list("weekly"), "w_quests"), "progress"), 2);
    // Falls into the new day but the old week. At the next step the day still shows this 1, while
    // the week, which had reached 3, starts again from 0.
    missions->track("quest_clear");

    at(local_time(2026, 3, 9, 9, 0));  // Monday 00:00 UTC: a new week, the same local day
    EXPECT_EQ(get_int(entry(missions->list("daily"), "d_quests"), "progress"), 1);
    EXPECT_EQ(get_int(entry(missions->list("weekly"), "w_quests"), "progress"), 0);
    EXPECT_EQ(get_int(doc()["missions"]["total"], "quest_clear"), 3);  // totals never reset
    // The stored key has moved on to the new week together with the counts.
    EXPECT_EQ(get_str(doc()["missions"], "week"), week_key());
}

// A claim needs the goal reached and no earlier claim in the same period, and a refused one
// changes no balance. The flag is stored by mission id apart from the progress, so the next day
// has to clear both before the mission pays again.
TEST_F(MissionRules, ClaimsPayOnceAndOnlyWhenDone) {
    int64_t gems = get_int(doc(), "gems");
    EXPECT_FALSE(missions->claim("d_quests"));  // not done
    missions->track("quest_clear", 3);
    EXPECT_TRUE(missions->claim("d_quests"));
    EXPECT_EQ(get_int(doc(), "gems"), gems + 5);
    EXPECT_FALSE(missions->claim("d_quests"));  // once only
    EXPECT_EQ(get_int(doc(), "gems"), gems + 5);
    EXPECT_FALSE(missions->claim("no_such_mission"));
    EXPECT_TRUE(get_bool(entry(missions->list("daily"), "d_quests"), "claimed"));
    // The claim was saved.
    Record saved = parse_object(read_file(SaveGame::path()).value_or(""));
    EXPECT_TRUE(get_bool(saved["missions"]["daily_claimed"], "d_quests"));

    // The next day the daily mission may be claimed again.
    at(local_time(2026, 3, 5));
    EXPECT_FALSE(get_bool(entry(missions->list("daily"), "d_quests"), "claimed"));
    missions->track("quest_clear", 3);
    EXPECT_TRUE(missions->claim("d_quests"));

    // An item reward.
    missions->track("stamina", 45);
    EXPECT_TRUE(missions->claim("d_stamina"));
    EXPECT_EQ(save->item_count("exp_m"), 2);
}

// This mission reads its progress from the balance and not from a counter, so the progress can
// sink again. The claimed flag has to be kept on its own, or earning the gold a second time would
// pay a second time.
TEST_F(MissionRules, AStatMissionStaysClaimedWhenTheStatFalls) {
    doc()["gold"] = 150000;
    Record rich = entry(missions->list("achievement"), "a_rich");
    EXPECT_EQ(get_int(rich, "progress"), 150000);  // progress is not capped at the goal
    EXPECT_EQ(get_str(rich, "group"), "achievement");
    EXPECT_TRUE(missions->claim("a_rich"));
    doc()["gold"] = 10;
    EXPECT_TRUE(get_bool(entry(missions->list("achievement"), "a_rich"), "claimed"));
    EXPECT_FALSE(missions->claim("a_rich"));
}

TEST_F(MissionRules, BeginnerMissionsInOrderAndTheClaimableCount) {
    EXPECT_EQ(get_str(missions->next_beginner(), "id"), "b_first");
    EXPECT_EQ(missions->claimable_count(), 0);
    clear("story_verdant_1_normal");  // b_first and a_clear10 progress through "cleared"
    missions->track("summon");        // b_summon, d_summon
    // Ready are b_first, b_summon and d_summon. a_clear10 has moved but is not done after one
    // clear.
    EXPECT_EQ(missions->claimable_count(), 3);
    EXPECT_TRUE(missions->claim("b_first"));
    EXPECT_EQ(get_str(missions->next_beginner(), "id"), "b_summon");
    EXPECT_TRUE(missions->claim("b_summon"));
    EXPECT_EQ(get_str(missions->next_beginner(), "id"), "b_party");
    EXPECT_EQ(missions->claimable_count(), 1);
    // "Summon once" is daily: claiming it leaves the achievement counts alone.
    EXPECT_TRUE(missions->claim("d_summon"));
    EXPECT_EQ(missions->claimable_count(), 0);
    // Tries the six others, none of which is done, so the claims are refused and b_party remains
    // the next one.
    for (const Record& e : missions->list("beginner"))
        if (get_str(e, "id") != "b_first" && get_str(e, "id") != "b_summon")
            missions->claim(get_str(e, "id"));
    EXPECT_EQ(get_str(missions->next_beginner(), "id"), "b_party");
    EXPECT_EQ(missions->list("beginner").size(), 8u);
    EXPECT_EQ(missions->list("achievement").size(), 34u);
    // An unknown group gives an empty list.
    EXPECT_TRUE(missions->list("raids").empty());
}

// Stamina is stored as an amount and a time stamp, and what has grown since then is worked out
// when needed. A grant must count that growth first: 10 stored, 2 earned and 20 granted make 32.
// Writing 10 + 20 with a new stamp would lose the 2.
TEST_F(MissionRules, GrantAddsEveryPartAndKeepsEarnedStamina) {
    doc()["stamina"] = 10;
    doc()["stamina_ts"] = fake.unix_time() - 400;  // two points earned, 40 s into the third
    int64_t gems = get_int(doc(), "gems"), gold = get_int(doc(), "gold"),
            fp = get_int(doc(), "friend_points");
    missions->grant(
        {{"gems", 1000}, {"gold", 50}, {"stamina", 20}, {"item", "summon_ticket"}, {"n", 2}, {"fp", 7}});
    EXPECT_EQ(get_int(doc(), "gems"), gems + 1000);
    EXPECT_EQ(get_int(doc(), "gold"), gold + 50);
    EXPECT_EQ(get_int(doc(), "friend_points"), fp + 7);
    EXPECT_EQ(save->item_count("summon_ticket"), 2);
    EXPECT_EQ(get_int(doc(), "stamina"), 32);
    // One point takes 180 s, as 400 s gave two and 40 s over. These 140 s would complete the third
    // point if the amount were still below the maximum.
    fake.advance(140);
    EXPECT_EQ(save->stamina(), 32);  // above the maximum: no more regeneration
    // Past the maximum is allowed.
    missions->grant({{"stamina", 5}});
    EXPECT_EQ(save->stamina(), 37);
    // An item without a count is one; nothing negative is ever taken.
    missions->grant({{"item", "prism"}});
    // A negative amount counts as nothing, also for the item count: the prism stays at one and the
    // gems at the 1000 added before.
    missions->grant({{"gems", -500}, {"item", "prism"}, {"n", -3}});
    EXPECT_EQ(save->item_count("prism"), 1);
    EXPECT_EQ(get_int(doc(), "gems"), gems + 1000);
    EXPECT_FALSE(file_exists(SaveGame::path()));  // granting saves nothing
}

// Sums stop at the largest 64-bit value. Signed overflow and converting a double such as 1e300 to
// an integer out of range are both undefined in C++, so the limit has to be applied before either
// happens.
TEST_F(MissionRules, GrantsOfHugeAmountsHoldAtTheTopOfTheRange) {
    const int64_t top = std::numeric_limits<int64_t>::max();
    doc()["gems"] = top - 5;
    // Here the stored balance itself is out of range, and reading it must already give the limit.
    doc()["gold"] = 1e300;
    doc()["friend_points"] = top;
    doc()["stamina"] = top - 1;
    save->add_item("prism", top - 1);
    // A mail reward near 2^63 and a server answer of 1e300 gems.
    missions->grant({{"gems", 1e300}, {"gold", top}, {"fp", 9}, {"stamina", 1e19}, {"item", "prism"}, {"n", top}});
    for (const char* key : {"gems", "gold", "friend_points", "stamina"}) EXPECT_EQ(get_int(doc(), key), top) << key;
    EXPECT_EQ(save->item_count("prism"), top);
}

// The refill is added on top and does not just set the maximum: 10 stored, 2 earned and 30 from
// the refill make 42.
TEST_F(MissionRules, ARefillKeepsEarnedRegeneration) {
    doc()["stamina"] = 10;
    doc()["stamina_ts"] = fake.unix_time() - 400;  // two points earned
    save->refill_stamina();
    EXPECT_EQ(save->stamina(), 42);
}

// The parts come in a fixed order whatever order the reward lists them in. An item unknown to the
// data is shown by its id, and a missing count reads as x1.
TEST_F(MissionRules, RewardTexts) {
    EXPECT_EQ(missions->reward_text({{"gems", 50}, {"item", "summon_ticket"}, {"n", 2}}),
              "50 gems, Summon Ticket x2");
    EXPECT_EQ(missions->reward_text({{"fp", 10}, {"stamina", 3}, {"gold", 1000}, {"gems", 1}}),
              "1 gems, 1000 gold, 3 stamina, 10 friend pts");
    EXPECT_EQ(missions->reward_text({{"item", "mystery_box"}}), "mystery_box x1");
    EXPECT_EQ(missions->reward_text(Record::object()), "");
}

// Three counters run side by side: total counts login days, day is the place in the seven-day
// cycle counted from 0, and streak counts days in a row. A missed day resets the streak alone.
TEST_F(MissionRules, LoginCycleStreakAndMilestones) {
    Record first = missions->check_login();
    EXPECT_EQ(get_int(first, "day"), 0);
    EXPECT_EQ(get_int(first, "total"), 1);
    EXPECT_EQ(get_int(first, "streak"), 1);
    EXPECT_EQ(get_str(first, "title"), "Login bonus day 1");
    EXPECT_EQ(first["reward"], Record({{"gems", 5}}));
    EXPECT_TRUE(first["milestone"].empty());
    EXPECT_TRUE(missions->check_login().empty());  // the same day: nothing
    EXPECT_EQ(mail_titles(doc()), (std::vector<std::string>{"Login bonus day 1"}));

    at(local_time(2026, 3, 5, 0, 10));  // the next local day (still the 4th in UTC)
    Record second = missions->check_login();
    EXPECT_EQ(get_int(second, "streak"), 2);
    EXPECT_EQ(get_str(second, "title"), "Login bonus day 2");
    EXPECT_EQ(second["reward"], Record({{"gold", 3000}}));

    at(local_time(2026, 3, 8));  // two days missed: the streak restarts, the cycle goes on
    Record third = missions->check_login();
    EXPECT_EQ(get_int(third, "streak"), 1);
    // The third login in all, so the cycle is at 3 - 1 = 2 in spite of the gap.
    EXPECT_EQ(get_int(third, "day"), 2);
    EXPECT_EQ(third["reward"], Record({{"item", "exp_m"}, {"n", 3}}));

    // Seven more logins take the total from 3 to 10 and the streak from 1 to 8. The eighth in all,
    // on the 12th, pays the first day's reward again; the tenth, on the 15th, reaches the
    // milestone.
    for (int d = 9; d <= 15; ++d) {
        at(local_time(2026, 3, d));
        Record b = missions->check_login();
        if (get_int(b, "total") == 8) {
            EXPECT_EQ(b["reward"], Record({{"gems", 5}}));  // the cycle again
        }
        if (get_int(b, "total") == 10) {
            EXPECT_EQ(b["milestone"], Record({{"gems", 20}}));
            // The milestone's mail is sent after the daily one, so it is the last.
            EXPECT_EQ(mail_titles(doc()).back(), "10 login days!");
        }
    }
    EXPECT_EQ(get_int(doc()["login"], "total"), 10);
    EXPECT_EQ(get_int(doc()["login"], "streak"), 8);
    EXPECT_EQ(get_int(doc()["missions"]["total"], "login"), 10);
    EXPECT_EQ(get_int(doc()["gacha"]["monthly"], "points"), 1000);
    EXPECT_EQ(missions->stat("login_days"), 10);
    // Ten daily mails and one for the milestone.
    EXPECT_EQ(mail_titles(doc()).size(), 11u);
}

// Values of a wrong type or below zero are treated as absent, so the counting begins at 1 and
// nothing fails. The same holds when the whole login record is a string.
TEST_F(MissionRules, ADamagedLoginRecordStartsAfresh) {
    doc()["login"] = {{"last_day", 20260303}, {"streak", "many"}, {"total", -12}};
    Record bonus = missions->check_login();
    EXPECT_EQ(get_int(bonus, "total"), 1);
    EXPECT_EQ(get_int(bonus, "day"), 0);
    EXPECT_EQ(get_int(bonus, "streak"), 1);
    doc()["login"] = "lost";
    at(local_time(2026, 3, 5));
    EXPECT_EQ(get_int(missions->check_login(), "total"), 1);
    // The mail should be a list, and an object here has to give way to one before the bonus can be
    // added. The login record was repaired the day before, so this is day 2.
    doc()["mail"] = Record::object();
    at(local_time(2026, 3, 6));
    missions->check_login();
    EXPECT_EQ(mail_titles(doc()), (std::vector<std::string>{"Login bonus day 2"}));
}

TEST_F(MissionRules, MonthlyPassMailsOncePerLoginDay) {
    // 100 s short of ten days still reads as ten, because days left are rounded up.
    doc()["pass_until"] = static_cast<int64_t>(fake.unix_time()) + 10 * 86400 - 100;
    // An earlier day, so that today's login counts as a new one and brings the pass mail with it.
    doc()["login"]["last_day"] = "2026-03-01";
    missions->check_login();
    EXPECT_EQ(mail_titles(doc()),
              (std::vector<std::string>{"Login bonus day 1", "Monthly pass: 10 days left"}));
    EXPECT_EQ(doc()["mail"][1]["reward"], Record({{"gems", 6}}));  // the product's daily gems
    missions->check_login();
    EXPECT_EQ(doc()["mail"].size(), 2u);
    at(local_time(2026, 3, 5));
    missions->check_login();
    EXPECT_EQ(mail_titles(doc()).back(), "Monthly pass: 9 days left");
    // The pass has ended.
    at(local_time(2026, 3, 20));
    missions->check_login();
    EXPECT_FALSE(starts_with(mail_titles(doc()).back(), "Monthly pass"));
}

// The answer is a pair of day and reward for the first milestone beyond the given total. Standing
// exactly on 10 therefore leads to 30, and from 100 on there is none.
TEST_F(MissionRules, NextLoginMilestone) {
    EXPECT_EQ(Missions::next_login_milestone(0), Record::array({10, {{"gems", 20}}}));
    EXPECT_EQ(Missions::next_login_milestone(10), Record::array({30, {{"gems", 30}}}));
    EXPECT_EQ(Missions::next_login_milestone(49), Record::array({50, {{"item", "summon_ticket"}, {"n", 2}}}));
    EXPECT_TRUE(Missions::next_login_milestone(100).empty());
}

// Claiming removes the mail, so later indices move down. After the newest "A" has paid 100, the
// list is A and B, and index 1 is B with its 10; the older "A" with 1 gem stays for
// claim_all_mail.
TEST_F(MissionRules, MailClaimOneTitledAndAll) {
    int64_t gems = get_int(doc(), "gems");
    missions->send_mail("A", {{"gems", 1}});
    missions->send_mail("B", {{"gems", 10}});
    missions->send_mail("A", {{"gems", 100}});
    EXPECT_EQ(get_int(doc()["mail"][0], "ts"), static_cast<int64_t>(fake.unix_time()));
    // Three mails have the indices 0 to 2, so 3 is just past the end.
    EXPECT_FALSE(missions->claim_mail(3));
    EXPECT_FALSE(missions->claim_mail(-1));
    EXPECT_TRUE(missions->claim_mail_titled("A"));  // the newest "A"
    EXPECT_EQ(get_int(doc(), "gems"), gems + 100);
    EXPECT_FALSE(missions->claim_mail_titled("C"));
    EXPECT_TRUE(missions->claim_mail(1));
    EXPECT_EQ(get_int(doc(), "gems"), gems + 110);
    EXPECT_EQ(mail_titles(doc()), (std::vector<std::string>{"A"}));
    missions->send_mail("D", {{"item", "prism"}, {"n", 2}});
    // Two mails are left, the older "A" and D, and the result is their number: 1 gem brings the
    // total to 111, and D brings the two prisms.
    EXPECT_EQ(missions->claim_all_mail(), 2);
    EXPECT_EQ(get_int(doc(), "gems"), gems + 111);
    EXPECT_EQ(save->item_count("prism"), 2);
    EXPECT_TRUE(doc()["mail"].empty());
    EXPECT_TRUE(parse_object(read_file(SaveGame::path()).value_or(""))["mail"].empty());
}

TEST_F(MissionRules, StatsFromTheDocument) {
    doc()["dex"] = {{"pirate_fire_1", true}, {"pirate_water_2", true}, {"pirate_wood_3", true},
                    {"turtle_fire_1", true}, {"turtle_dark_1", true},  {"brute_light_2", true},
                    {"wizard_fire_1", true}, {"wizard_dark_2", true},  {"ranger_wood_3", true},
                    {"slime_fire_1", true}};
    struct Case {
        const char* stat;
        int64_t value;
    };
    // The highest value counts for max_const, here 6, and a whole number stored as a double is
    // read all the same.
    doc()["constellations"] = {{"slime_fire", 4}, {"golem_light", 6.0}};
    // The month is that of the fake clock, so the best floor, 12, is the one reported.
    doc()["tower"] = {{"month", "2026-03"}, {"cleared", Record::array()}, {"best", 12}};
    doc()["stats"] = {{"quests", 40}, {"max_hits", 31}, {"bosses", 3}};
    // One clear feeds two stats, "cleared" and "verdant_boss".
    clear("story_verdant_5_normal");
    const Case cases[] = {
        {"pirate_crews", 3}, {"captains", 1}, {"boss_kinds", 2},   {"boss_families", 3}, {"adv_classes", 2},
        {"dex", 10},         {"cleared", 1},  {"verdant_boss", 1}, {"max_const", 6},     {"tower", 12},
        {"abyss", 0},        {"quests", 40},  {"max_hits", 31},    {"bosses", 3},        {"rank", 1},
        {"dex_water", 50},   {"charm", 0},
    };
    // The three pirate ids differ in element and give three crews; one of them ends in 3, and
    // there is one captain. Stats without any data, such as "abyss" and "charm", read as 0.
    for (const Case& c : cases) EXPECT_EQ(missions->stat(c.stat), c.value) << c.stat;
    // Compared with the data service's own answer, since the percentage depends on how many
    // monsters the data holds.
    EXPECT_EQ(missions->stat("dex_pct"), data->dex_percent(doc()["dex"]));
}

}  // namespace
}  // namespace vt::testing
