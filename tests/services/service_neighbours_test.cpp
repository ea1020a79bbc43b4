// The first forms of the services SaveGame calls: mission counters with their day and week rollover,
// monthly summon points, the deck check, a monster's rune, and the music volume rule.
#include <gtest/gtest.h>

#include "services/endgame.h"
#include "services/gacha.h"
#include "services/missions.h"
#include "services/progress.h"
#include "services/sfx.h"
#include "support/service_world.h"

namespace vt {
namespace {

using testing::ServiceWorld;

// Tests read and edit the save through data() and move fake_clock by hand. start() comes after the
// base SetUp, which prepares the world it works in.
class NeighboursTest : public ServiceWorld {
protected:
    void SetUp() override {
        ServiceWorld::SetUp();
        start();
    }
};

TEST_F(NeighboursTest, TrackCountsTodayThisWeekAndEverWithRollovers) {
    auto* missions = singleton<Missions>();
    missions->track("quest_clear");
    missions->track("quest_clear", 2);
    // st holds the state as it was at this moment, so it is fetched again after each later track.
    Record st = data()["missions"];
    EXPECT_EQ(get_str(st, "day"), "2026-01-01");
    for (const char* group : {"daily", "weekly", "total"}) EXPECT_EQ(get_int(st[group], "quest_clear"), 3);

    fake_clock.advance(86400);  // Friday: a new day, the same week
    missions->track("quest_clear");
    st = data()["missions"];
    // The new day drops the 3 counted yesterday, while the week goes on from them: 3 + 1 = 4.
    EXPECT_EQ(get_int(st["daily"], "quest_clear"), 1);
    EXPECT_EQ(get_int(st["weekly"], "quest_clear"), 4);

    fake_clock.advance(3 * 86400);  // Monday: a new week (2026-01-01 is a Thursday)
    missions->track("summon", 10);
    st = data()["missions"];
    // A new week empties the group instead of setting its counters to 0, so the old key is gone.
    // The total is untouched by the rollover and stays at 4.
    EXPECT_FALSE(has_key(st["weekly"], "quest_clear"));
    EXPECT_EQ(get_int(st["weekly"], "summon"), 10);
    EXPECT_EQ(get_int(st["total"], "quest_clear"), 4);
    EXPECT_TRUE(st["daily_claimed"].is_object());
    EXPECT_FALSE(file_exists(SaveGame::path()));  // counting saves nothing
}

TEST_F(NeighboursTest, TrackRepairsAMisshapenState) {
    // The day is a number and the total a string here. track has to replace such values before it
    // can add to them, and then counts from nothing.
    data()["missions"] = Record{{"day", 5}, {"total", "lots"}};
    singleton<Missions>()->track("fuse");
    EXPECT_EQ(get_int(data()["missions"]["total"], "fuse"), 1);
}

TEST_F(NeighboursTest, MonthlyPointsStartAfreshEachMonth) {
    auto* gacha = singleton<Gacha>();
    gacha->add_monthly_points(100);
    gacha->add_monthly_points(5);
    EXPECT_EQ(data()["gacha"]["monthly"], Record::parse(R"({"month": "2026-01", "points": 105, "claimed": []})"));
    EXPECT_EQ(get_int(data()["gacha"], "pity"), 0);  // the rest of the summon state stays
    // 31 days after 2026-01-01 is 2026-02-01. The 105 points are dropped, so adding 1 gives 1 and
    // not 106.
    fake_clock.advance(31 * 86400);
    gacha->add_monthly_points(1);
    EXPECT_EQ(data()["gacha"]["monthly"], Record::parse(R"({"month": "2026-02", "points": 1, "claimed": []})"));
}

TEST_F(NeighboursTest, InAnyDeckComparesWholeNumbers) {
    // 7.0 counts as the whole number 7, but the text "9" does not match 9. The empty deck in the
    // middle must not end the search.
    data()["decks"] = Record::parse("[[1], [], [7.0, \"9\"]]");
    auto* progress = singleton<Progress>();
    EXPECT_TRUE(progress->in_any_deck(1));
    EXPECT_TRUE(progress->in_any_deck(7));
    EXPECT_FALSE(progress->in_any_deck(9));
    EXPECT_FALSE(progress->in_any_deck(2));
}

TEST_F(NeighboursTest, RuneOfAMonster) {
    // The monster's "rune" value is matched with a rune's uid, and 2 finds 2.0. The monster's own
    // uid 5 plays no part. With no "rune" key, or with a uid that no rune has, the answer is an
    // empty record.
    data()["runes"] = Record::parse(R"([{"uid": 1, "type": "hp", "grade": 0}, {"uid": 2.0, "type": "atk", "grade": 3}])");
    auto* endgame = singleton<Endgame>();
    EXPECT_EQ(get_str(endgame->rune_of(Record{{"uid", 5}, {"rune", 2}}), "type"), "atk");
    EXPECT_TRUE(endgame->rune_of(Record{{"uid", 5}}).empty());
    EXPECT_TRUE(endgame->rune_of(Record{{"uid", 5}, {"rune", 3}}).empty());
}

TEST(SfxVolume, MusicFollowsItsVolume) {
    Sfx sfx;
    sfx.set_music_volume(1.7);
    EXPECT_DOUBLE_EQ(sfx.music_volume, 1.0);
    EXPECT_TRUE(sfx.music_enabled);
    // Music counts as off slightly above zero: 0.0005 already disables it. Values outside 0 to 1
    // are clamped, so 1.7 becomes 1.0 and -1 becomes 0.0.
    sfx.set_music_volume(0.0005);
    EXPECT_FALSE(sfx.music_enabled);
    sfx.set_music_volume(-1);
    EXPECT_DOUBLE_EQ(sfx.music_volume, 0.0);
    sfx.set_music_volume(0.3);
    EXPECT_TRUE(sfx.music_enabled);
}

}  // namespace
}  // namespace vt
