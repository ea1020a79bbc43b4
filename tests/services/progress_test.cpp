/*
 * Checks the rules that decide what a player can open, enter and pay at a given moment: feature
 * gates, quest locks, weekly events, library replays and the monthly tower. Most tests edit the
 * save record through doc(), clear quests or move the fake clock, then ask progress again, so each
 * answer has to follow the current save, catalog and time. Steps within a test build on one
 * another: a cleared quest, a forced event or a moved clock stays in force for the checks below
 * it. The last fixture repeats the gate and tower checks on the shipped catalog, so that its data
 * has to satisfy the same rules.
 */
#include "services/progress.h"

#include <gtest/gtest.h>

#include "engine/core/strings.h"
#include "services/rules_fixture.h"
#include "services/singleton.h"
#include "services/time_bases.h"

namespace vt::testing {
namespace {

using ProgressRules = RulesWorld;

// The fixture's weekly events file, in order.
const char* const ROTATION[4] = {"gold", "drops", "stamina", "pirates"};

// Asks the singleton at each call instead of keeping a copy, so the record comes from the catalog
// loaded for the running test.
Record quest(const std::string& id) { return get_map(singleton<GameData>()->quests, id); }

// Walks the feature table in order with one growing save: the gates of earlier features stay
// cleared while the next one is tested. The table order therefore matters, since a feature listed
// before its turn in the story would already be visible or open when its pass begins.
TEST_F(ProgressRules, NineFeaturesFromTeaserToOpenToSeen) {
    for (size_t i = 0; i < Progress::FEATURE_STORY.size(); ++i) {
        const Progress::Feature& f = Progress::FEATURE_STORY[i];
        std::string gate = f.gate;
        // The teaser appears with the first quest of the gate's region, whose id is the gate's
        // with 5 replaced by 1: story_tidal_5_normal gives story_tidal_1_normal.
        std::string first = replace_all(gate, "_5_normal", "_1_normal");
        EXPECT_FALSE(progress->feature_open(f.key)) << f.key;
        EXPECT_FALSE(progress->feature_visible(f.key)) << f.key;
        clear(first);
        EXPECT_TRUE(progress->feature_visible(f.key)) << f.key;  // a locked teaser
        EXPECT_FALSE(progress->feature_open(f.key)) << f.key;
        EXPECT_FALSE(progress->feature_new(f.key)) << f.key;
        progress->mark_feature_seen(f.key);  // a locked feature cannot be marked
        EXPECT_FALSE(has_key(get_ref(doc(), "seen_features"), f.key));
        clear(gate);
        EXPECT_TRUE(progress->feature_open(f.key)) << f.key;
        EXPECT_TRUE(progress->feature_new(f.key)) << f.key;
        if (i + 1 < Progress::FEATURE_STORY.size()) {
            const char* next = Progress::FEATURE_STORY[i + 1].key;
            // Clearing one region's boss must not even show the next feature, because its teaser
            // waits for the first quest of its own region.
            EXPECT_FALSE(progress->feature_open(next)) << next;
            EXPECT_FALSE(progress->feature_visible(next)) << next;
        }
        progress->mark_feature_seen(f.key);
        EXPECT_FALSE(progress->feature_new(f.key)) << f.key;
    }
    // A visited feature stays open even if its gate is no longer cleared.
    doc()["cleared"] = Record::object();
    // With the cleared list empty, the seen mark set in the loop is what still holds the arena
    // open.
    EXPECT_TRUE(progress->feature_open("arena"));
    // Reads the save back from disk, because doc() would show the mark even if it had not been
    // written.
    Record saved = parse_object(read_file(SaveGame::path()).value_or(""));
    EXPECT_TRUE(has_key(get_ref(saved, "seen_features"), "arena"));  // marking saves
}

// Two kinds outside the boss-gate pattern: story is visible from the start but opens with tut_3,
// while shop has no gate, so it is open at once and is not announced as new.
TEST_F(ProgressRules, StoryAndUngatedFeatures) {
    EXPECT_FALSE(progress->feature_open("story"));
    EXPECT_TRUE(progress->feature_visible("story"));
    clear("tut_3");
    EXPECT_TRUE(progress->feature_open("story"));
    EXPECT_TRUE(progress->feature_open("shop"));
    EXPECT_TRUE(progress->feature_visible("shop"));
    EXPECT_FALSE(progress->feature_new("shop"));
    doc()["debug_story_open"] = true;
    EXPECT_TRUE(progress->feature_open("sigils"));
}

// The verb has to agree with the title, so plural titles take "unlock" and singular ones
// "unlocks".
TEST_F(ProgressRules, LockTextsAndUnlocks) {
    EXPECT_EQ(progress->feature_lock_text("daily"), "Daily quests unlock after the Verdant Plains boss");
    EXPECT_EQ(progress->feature_lock_text("tower"), "Tower of Trials unlocks after the Sunlit Steppe boss");
    EXPECT_EQ(progress->feature_lock_text("sigils"), "Sigils unlock after the Pirate Cove boss");
    EXPECT_EQ(progress->feature_lock_text("fishing"), "Fishing unlocks after the the story boss");
    EXPECT_EQ(progress->feature_region("fishing"), "the story");
    EXPECT_EQ(progress->unlocked_by("story_tidal_5_normal"), (std::vector<std::string>{"Events"}));
    // The first quest of a region brings up the teaser but opens nothing, so it must not be
    // reported as an unlock.
    EXPECT_TRUE(progress->unlocked_by("story_tidal_1_normal").empty());
}

TEST_F(ProgressRules, QuestUnlockRules) {
    EXPECT_FALSE(progress->is_unlocked(quest("story_verdant_1_normal")));  // the tutorial comes first
    // The legacy flag stands in for the finished tutorial, but it does not skip the order inside a
    // region: quest 5 still waits for quest 1.
    doc()["legacy"] = true;
    EXPECT_TRUE(progress->is_unlocked(quest("story_verdant_1_normal")));
    EXPECT_FALSE(progress->is_unlocked(quest("story_verdant_5_normal")));
    clear("story_verdant_1_normal");
    EXPECT_TRUE(progress->is_unlocked(quest("story_verdant_5_normal")));
    // An empty or null "requires" both mean that there is no quest to clear first.
    EXPECT_TRUE(progress->is_unlocked({{"id", "x"}, {"requires", ""}}));
    EXPECT_TRUE(progress->is_unlocked({{"id", "x"}, {"requires", nullptr}}));
    doc()["debug_story_open"] = true;
    EXPECT_TRUE(progress->is_unlocked(quest("story_cove_5_normal")));
    EXPECT_FALSE(progress->is_unlocked(quest("daily_gold")));  // the developer switch opens story quests only
}

// availability answers with an empty string when the quest can be played and otherwise with the
// reason shown to the player.
TEST_F(ProgressRules, AvailabilityByKind) {
    doc()["legacy"] = true;
    // Without a fixed event the raid row would depend on the week, and in a pirates week it would
    // expect the wrong answer.
    doc()["debug_event"] = "gold";  // this week's rotation would be the pirates
    struct Case {
        double when;
        const char* quest;
        const char* reason;
    };
    // 2026-03-03 is a Tuesday, 03-04 a Wednesday, 03-07 a Saturday.
    const Case cases[] = {
        {local_time(2026, 3, 3), "temple_water", ""},
        {local_time(2026, 3, 4), "temple_water", "Opens on Water days"},
        {local_time(2026, 3, 7), "temple_water", ""},
        {local_time(2026, 3, 4), "raid_cove", "Pirate Raid weeks only"},
        {local_time(2026, 3, 4), "daily_gold", "Locked"},
        {local_time(2026, 3, 4), "story_verdant_1_normal", ""},
        {local_time(2026, 3, 4), "tower_2", "Locked"},
        {local_time(2026, 3, 4), "tower_1", ""},
    };
    for (const Case& c : cases) {
        // Each row sets its own time first, so rows can be added or reordered freely.
        at(c.when);
        EXPECT_EQ(progress->availability(quest(c.quest)), c.reason) << c.quest;
    }
    // A raid opens in a pirates week.
    doc()["debug_event"] = "pirates";
    EXPECT_EQ(progress->availability(quest("raid_cove")), "");
    // A won tower floor opens the next one this month.
    progress->_tower_state()["cleared"].push_back(1);
    EXPECT_EQ(progress->availability(quest("tower_2")), "");
}

TEST_F(ProgressRules, EventQuestsLiveAndInTheLibrary) {
    Record event = quest("event_slot3");
    int64_t t = progress->server_now();
    doc()["events_cache"] = {
        {"now", t},
        {"clock_offset", 0},
        {"descents", Record::array({{{"slot", 3}, {"starts", t - 10}, {"ends", t + 10}}})}};
    EXPECT_EQ(progress->current_event_slots(), (std::vector<int64_t>{3}));
    // While its slot is live an event quest is a normal run and uses up no library replay.
    EXPECT_FALSE(progress->is_library_run(event));
    EXPECT_EQ(progress->availability(event), "");

    // With slot 5 live instead, the quest of slot 3 turns into a library run, which is limited to
    // three a day.
    doc()["events_cache"]["descents"][0]["slot"] = 5;
    EXPECT_TRUE(progress->is_library_run(event));
    for (int i = 0; i < 3; ++i) {
        // Asking for availability costs nothing; the count drops in use_library, so the check
        // passes three times and fails on the fourth.
        EXPECT_EQ(progress->availability(event), "");
        progress->use_library();
    }
    EXPECT_EQ(progress->library_left(), 0);
    EXPECT_EQ(progress->availability(event), "Library replays used up today");
    EXPECT_FALSE(progress->is_library_run(quest("story_verdant_1_normal")));
}

TEST_F(ProgressRules, LiveSlotsKeepCacheOrderElseTheWeeksPair) {
    int64_t t = progress->server_now();
    doc()["events_cache"] = {{"now", t},
                             {"descents", Record::array({{{"slot", 5}, {"starts", t - 5}, {"ends", t + 5}},
                                                         {{"slot", 7}, {"starts", t + 5}, {"ends", t + 50}},
                                                         {{"slot", 2}, {"starts", t}, {"ends", t + 1}},
                                                         {{"slot", 1}, {"starts", t - 50}, {"ends", t}}})}};
    // A window includes its start and excludes its end: slot 2 starts at t and is live, slot 1
    // ends at t and is not, slot 7 has yet to start. The result keeps the cache order, 5 before 2,
    // and is not sorted.
    EXPECT_EQ(progress->current_event_slots(), (std::vector<int64_t>{5, 2}));
    // A descent without a usable slot is no live slot.
    doc()["events_cache"]["descents"].push_back({{"slot", "six"}, {"starts", t - 5}, {"ends", t + 5}});
    doc()["events_cache"]["descents"].push_back("garbage");
    EXPECT_EQ(progress->current_event_slots(), (std::vector<int64_t>{5, 2}));
    doc().erase("events_cache");
    int64_t w = current_week();
    // Without a cache two neighbouring slots follow from the week number and wrap at 8: week 15
    // would give 7 and 0.
    EXPECT_EQ(progress->current_event_slots(), (std::vector<int64_t>{w % 8, (w + 1) % 8}));
}

TEST_F(ProgressRules, WeeklyRotationAndForcedEvent) {
    // Four events in the fixture's file; the week picks one, the next week the next.
    int64_t w = current_week();
    const char* const* ids = ROTATION;
    Record now = progress->weekly_event();
    EXPECT_EQ(get_str(now, "id"), ids[w % 4]);
    EXPECT_EQ(get_int(now, "ends_in"), week_end_unix(w) - static_cast<int64_t>(fake.unix_time()));
    Record next = progress->weekly_event(1);
    EXPECT_EQ(get_str(next, "id"), ids[(w + 1) % 4]);
    // The time left for next week's event is counted from now to the end of that week, not from
    // its start.
    EXPECT_EQ(get_int(next, "ends_in"), week_end_unix(w + 1) - static_cast<int64_t>(fake.unix_time()));

    // The end of a week already belongs to the next one, so at this exact second the rotation has
    // moved on by one. From here on w is last week's number, which is why the indices below are
    // one higher.
    at(static_cast<double>(week_end_unix(w)));  // Monday 00:00 UTC
    EXPECT_EQ(get_str(progress->weekly_event(), "id"), ids[(w + 1) % 4]);

    // A forced id of the list is this week's event, with this week's end; the next week is untouched.
    doc()["debug_event"] = "pirates";
    Record forced = progress->weekly_event();
    EXPECT_EQ(get_str(forced, "id"), "pirates");
    EXPECT_EQ(get_str(forced, "banner"), "raid");  // other keys pass through
    EXPECT_EQ(get_int(forced, "ends_in"), week_end_unix(w + 1) - static_cast<int64_t>(fake.unix_time()));
    EXPECT_EQ(get_str(progress->weekly_event(1), "id"), ids[(w + 2) % 4]);
    EXPECT_TRUE(progress->event_active("pirates"));
    // An id the list lacks changes nothing in the rotation.
    doc()["debug_event"] = "festival";
    EXPECT_EQ(get_str(progress->weekly_event(), "id"), ids[(w + 1) % 4]);
}

TEST_F(ProgressRules, ServerScheduleWinsWhileLive) {
    int64_t t = static_cast<int64_t>(fake.unix_time());
    doc()["events_cache"] = {
        {"now", t},
        {"clock_offset", 0},
        {"bonus",
         {{"id", "pirates"}, {"title", "Pirate Invasion!"}, {"starts", t - 100}, {"ends", t + 3600}}},
        {"next", {{"id", "gold"}, {"starts", t + 3600}, {"ends", t + 90000}}}};
    Record now = progress->weekly_event();
    EXPECT_EQ(get_str(now, "id"), "pirates");
    // The server's title replaces the catalog name; "next" below has no title, so it keeps the
    // catalog's "Golden Week".
    EXPECT_EQ(get_str(now, "name"), "Pirate Invasion!");
    EXPECT_EQ(get_int(now, "ends_in"), 3600);
    EXPECT_EQ(get_str(progress->weekly_event(1), "id"), "gold");
    EXPECT_EQ(get_str(progress->weekly_event(1), "name"), "Golden Week");

    // A forced id keeps the server's end time but not its title.
    doc()["debug_event"] = "drops";
    EXPECT_EQ(get_str(progress->weekly_event(), "name"), "Lucky Drops");
    EXPECT_EQ(get_int(progress->weekly_event(), "ends_in"), 3600);
    doc().erase("debug_event");

    // The server's clock runs 4000 s ahead: "bonus" has ended and "next" takes its place.
    doc()["events_cache"]["clock_offset"] = 4000;
    EXPECT_EQ(progress->server_now(), t + 4000);
    EXPECT_EQ(get_str(progress->weekly_event(), "id"), "gold");
    // "next" ends at t + 90000 and the server's clock shows t + 4000, which leaves 86000 seconds.
    // Counting from the local clock would give 4000 too many.
    EXPECT_EQ(get_int(progress->weekly_event(), "ends_in"), 90000 - 4000);
    // After a rollover there is no next from the server: the rotation answers offset 1.
    EXPECT_EQ(get_str(progress->weekly_event(1), "id"), ROTATION[(current_week() + 1) % 4]);

    // An event the catalog lacks gets a made-up definition.
    doc()["events_cache"]["clock_offset"] = 0;
    doc()["events_cache"]["bonus"]["id"] = "double_trouble";
    // The title has to go, since it would otherwise supply the name; now the name is built from
    // the id, with underscores as spaces and each word capitalised.
    doc()["events_cache"]["bonus"].erase("title");
    Record unknown = progress->weekly_event();
    EXPECT_EQ(get_str(unknown, "name"), "Double Trouble");
    EXPECT_EQ(get_str(unknown, "icon"), "star");
    EXPECT_EQ(get_str(unknown, "desc"), "");

    // An ended event with no next: the rotation.
    doc()["events_cache"]["bonus"]["ends"] = t - 1;
    doc()["events_cache"].erase("next");
    EXPECT_EQ(get_str(progress->weekly_event(), "id"), ROTATION[current_week() % 4]);
}

TEST_F(ProgressRules, StaminaCostHalvesStoryQuestsInTheStaminaWeek) {
    Record story = {{"id", "s"}, {"kind", "story"}, {"stamina", 15}};
    Record implicit_story = {{"id", "s2"}, {"stamina", 9}};
    Record daily = {{"id", "d"}, {"kind", "daily"}, {"stamina", 15}};
    EXPECT_EQ(progress->quest_stamina(story), 15);
    doc()["debug_event"] = "stamina";
    // Half costs round up: 15 becomes 8 and 9 becomes 5. A quest without a kind counts as story,
    // and one without a stamina value costs 0, not 1.
    EXPECT_EQ(progress->quest_stamina(story), 8);
    EXPECT_EQ(progress->quest_stamina(implicit_story), 5);
    EXPECT_EQ(progress->quest_stamina(daily), 15);
    EXPECT_EQ(progress->quest_stamina({{"kind", "story"}}), 0);
}

TEST(ProgressDuration, Texts) {
    struct Case {
        int64_t seconds;
        const char* text;
    };
    // Two units are shown and the rest is cut off, not rounded: 3599 s stays at 59m, and 700000 s
    // is 8 days plus 8800 s, shown as 2h. The switch from hours to days comes at exactly 86400.
    const Case cases[] = {{90061, "1d 1h"},   {3599, "0h 59m"}, {86400, "1d 0h"},
                          {86399, "23h 59m"}, {0, "0h 0m"},     {700000, "8d 2h"}};
    for (const Case& c : cases) EXPECT_EQ(Progress::duration_text(c.seconds), c.text) << c.seconds;
}

TEST_F(ProgressRules, ElementOfTheLocalWeekday) {
    // Sunday 2026-03-01 to Saturday 2026-03-07 at 00:30 local time, which is still the day before in UTC.
    const char* expected[7] = {"all", "fire", "water", "wood", "light", "dark", "all"};
    for (int d = 0; d < 7; ++d) {
        // Half past midnight tells the two calendars apart: on Monday 2 March a weekday taken from
        // UTC would still be Sunday and give "all" instead of "fire".
        at(local_time(2026, 3, 1 + d, 0, 30));
        EXPECT_EQ(Progress::today_element(), expected[d]) << d;
    }
}

TEST_F(ProgressRules, LibraryResetsAtLocalMidnight) {
    at(local_time(2026, 3, 4, 23, 50));
    EXPECT_EQ(progress->library_left(), 3);
    progress->use_library();
    progress->use_library();
    EXPECT_EQ(progress->library_left(), 1);
    EXPECT_EQ(doc()["library"], Record({{"day", "2026-03-04"}, {"used", 2}}));
    at(local_time(2026, 3, 5, 0, 5));  // 15:05 UTC of the same UTC day
    // The record still carries yesterday's day, so its two uses no longer count. The next use
    // starts a new record at 1 instead of going on to 3.
    EXPECT_EQ(progress->library_left(), 3);
    progress->use_library();
    EXPECT_EQ(doc()["library"], Record({{"day", "2026-03-05"}, {"used", 1}}));
}

TEST_F(ProgressRules, TowerStartsAfreshEachLocalMonth) {
    at(local_time(2026, 3, 31, 23, 55));
    Record& tower = progress->_tower_state();
    tower["cleared"] = Record::array({1, 2, 3});
    tower["best"] = 3;
    EXPECT_TRUE(progress->tower_floor_cleared(2));
    at(local_time(2026, 4, 1, 0, 1));  // still March in UTC
    EXPECT_FALSE(progress->tower_floor_cleared(2));
    // The new month empties the cleared floors but carries the best floor over. The save is read
    // right after tower_floor_cleared, so a mere query is enough to start the month.
    EXPECT_EQ(doc()["tower"], Record({{"month", "2026-04"}, {"cleared", Record::array()}, {"best", 3}}));
    // A damaged record starts a month too.
    doc()["tower"] = "broken";
    // A string holds no best floor to carry over, so the count begins at 0.
    EXPECT_EQ(get_int(progress->_tower_state(), "best"), 0);
}

// A catalog folder whose weekly events file holds an empty list.
class ProgressEmptyEvents : public ScratchCatalogWorld {
protected:
    // Replaces the weekly events file of the scratch catalog; the loader has to put one built-in
    // event in place of the empty list.
    std::vector<std::pair<std::string, std::string>> catalog_files() const override {
        return {{"weekly_events.json", "[]"}};
    }
};

TEST_F(ProgressEmptyEvents, AnEmptyListIsTheBuiltInEvent) {
    ASSERT_EQ(progress->WEEKLY_EVENTS.size(), 1u);
    Record e = progress->weekly_event();
    EXPECT_EQ(get_str(e, "id"), "gold");
    EXPECT_EQ(get_str(e, "name"), "Golden Week");
    EXPECT_EQ(get_str(e, "desc"), "Quests pay double gold.");
    // With a single event in the list, every offset lands on the same one.
    EXPECT_EQ(get_str(progress->weekly_event(1), "id"), "gold");
    doc()["debug_event"] = "gold";
    EXPECT_EQ(get_str(progress->weekly_event(), "id"), "gold");
}

TEST(ProgressEvents, RotationOfAGivenList) {
    Record events = Record::array({{{"id", "exp"}, {"name", "Study Week"}}});
    Record cache = Record::object();
    // The static form takes the event list, the cache and the time as arguments, so this test
    // needs no fixture, save or clock. With an empty cache the end comes from the week: the end of
    // week 0 minus the 100 seconds already passed.
    Record e = Progress::weekly_event_at(events, cache, "", 0, 100.0, 0);
    EXPECT_EQ(get_str(e, "id"), "exp");
    EXPECT_EQ(get_int(e, "ends_in"), week_end_unix(0) - 100);
    // A list entry that is no definition answers with the built-in event.
    EXPECT_EQ(get_str(Progress::weekly_event_at(Record::array({7}), cache, "", 0, 100.0, 0), "id"), "gold");
}

}  // namespace
}  // namespace vt::testing

namespace vt::testing {
namespace {

// The shipped catalog, as the build copies it next to the executable.
class ProgressShipped : public RulesWorld {
protected:
    // Points the fixture at real game data, so a change to the shipped quests can fail these tests
    // without any change in code.
    std::string catalog_dir() const override { return VANTARO_BUILD_DIR; }
};

TEST_F(ProgressShipped, EveryGateIsARegionBossOfTheCatalog) {
    for (const Progress::Feature& f : Progress::FEATURE_STORY) {
        const Record& gate = get_ref(data->quests, f.gate);
        // Stops at a missing gate, because the checks below would only report follow-on errors for
        // it.
        ASSERT_TRUE(gate.is_object()) << f.gate;
        // The index counts from 0, so the quest with 5 in its id has index 4.
        EXPECT_EQ(get_int(gate, "index"), 4) << f.gate;
        // "the story" is the answer fishing gets from the fixture's catalog; here each gate has to
        // lead to a region with a name of its own.
        EXPECT_NE(progress->feature_region(f.key), "the story") << f.key;
        // The teaser depends on this derived id, so a region without a first quest of that name
        // could not show its feature early.
        EXPECT_TRUE(has_key(data->quests, replace_all(f.gate, "_5_normal", "_1_normal"))) << f.gate;
    }
    EXPECT_EQ(progress->feature_lock_text("daily"), "Daily quests unlock after the Verdant Plains boss");
    // The shipped tower climbs floor by floor within a month.
    Record second = get_map(data->quests, "tower_2");
    EXPECT_FALSE(progress->is_unlocked(second));
    progress->_tower_state()["cleared"].push_back(1);
    EXPECT_TRUE(progress->is_unlocked(second));
}

}  // namespace
}  // namespace vt::testing
