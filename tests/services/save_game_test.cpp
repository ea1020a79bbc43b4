/*
 * Loads documents from stored files or from nothing, then checks what SaveGame makes of them and
 * how saving, settings, currencies, rank and stamina change them. start() does the loading, so
 * write_save must come before it, and a second start() plays the next run of the game. data() is
 * the live document and saved() what the file holds; comparing the two shows whether a change was
 * written at once. Time comes from fake_clock and moves only when a test advances it, so sums over
 * seconds come out exact.
 */
#include "services/save_game.h"

#include <gtest/gtest.h>

#include <limits>
#include <sys/stat.h>

#include "services/fx.h"
#include "services/gacha.h"
#include "services/missions.h"
#include "services/sfx.h"
#include "support/service_world.h"

namespace vt {
namespace {

using testing::ServiceWorld;

// Does not start the service, so that each test can choose what is on disk before the load.
class SaveGameTest : public ServiceWorld {};

// Both the set of keys and their order are fixed here, so a new default has to be entered in this
// list at its place.
TEST_F(SaveGameTest, ANewDocumentHasEveryDefaultInOrder) {
    start();
    const std::vector<std::string> keys = {
        "version", "created", "player", "stamina",  "stamina_ts", "gems",     "gold",  "friend_points",
        "box",     "next_uid", "box_limit", "decks", "deck_index", "items",   "cleared", "dex",
        "missions", "login",   "mail",   "gacha",  "settings", "stats"};
    std::vector<std::string> got;
    for (auto it = data().begin(); it != data().end(); ++it) got.push_back(it.key());
    // The load-time repairs add their own mark after the defaults.
    ASSERT_GE(got.size(), keys.size());
    // Only as many keys as the list has are compared, which leaves room for marks added behind
    // them.
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + keys.size()), keys);
    EXPECT_EQ(get_str(data()["player"], "name"), "Striker");
    EXPECT_EQ(get_int(data(), "gems"), 60);
    EXPECT_EQ(get_int(data(), "gold"), 5000);
    EXPECT_EQ(data()["decks"], Record::parse("[[], [], []]"));
    EXPECT_DOUBLE_EQ(get_real(data(), "created"), fake_clock.unix_time());
    EXPECT_DOUBLE_EQ(get_real(data()["settings"], "sfx_vol"), 0.8);
    EXPECT_TRUE(get_bool(data(), "const_migrated"));
    EXPECT_FALSE(file_exists(SaveGame::path()));  // nothing is written until something saves
}

// What a stored file turns into, as seen through a few keys of the loaded document.
TEST_F(SaveGameTest, LoadMergesTheStoredFileOverTheDefaults) {
    // Each row is one file and one key to look at afterwards. The rule behind them: a stored value
    // replaces a default only if its type fits, and objects are merged key by key while lists are
    // taken whole.
    struct Case {
        const char* name;
        const char* stored;  // nullptr: no file
        const char* key;
        const char* expect;  // the key's value after loading, as JSON
    };
    const Case cases[] = {
        {"missing file", nullptr, "gems", "60"},
        {"stored value wins", R"({"gems": 7})", "gems", "7"},
        {"partial settings keep the other defaults", R"({"settings": {"music": false}})", "settings",
         R"({"music": false, "sfx": true, "music_vol": 0.6, "sfx_vol": 0.8, "reduced": false, "speed": 1.0,
             "notify": true})"},
        {"unknown keys are kept", R"({"future_feature": {"a": 1}})", "future_feature", R"({"a": 1})"},
        {"lists are replaced whole", R"({"mail": [{"title": "hi"}]})", "mail", R"([{"title": "hi"}])"},
        {"a real stands for a whole number", R"({"gold": 12.0})", "gold", "12.0"},
        {"null settings keep the defaults", R"({"settings": null})", "settings",
         R"({"music": true, "sfx": true, "music_vol": 0.6, "sfx_vol": 0.8, "reduced": false, "speed": 1.0,
             "notify": true})"},
        {"a box that is an object keeps the list", R"({"box": {"uid": 1}})", "box", "[]"},
        {"a string where a number belongs", R"({"gems": "lots"})", "gems", "60"},
        {"a wrong-typed setting", R"({"settings": {"music_vol": "loud"}})", "settings",
         R"({"music": true, "sfx": true, "music_vol": 0.6, "sfx_vol": 0.8, "reduced": false, "speed": 1.0,
             "notify": true})"},
        {"unparseable", R"({"gems": 7)", "gems", "60"},
        {"not an object", R"([1, 2])", "gems", "60"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a world of its own, or the file of one row would be loaded by the next.
        // The framework calls SetUp and TearDown around the test as well, so SetUp also runs on a
        // world that is already set up, and TearDown on one already taken down.
        SetUp();
        if (c.stored) write_save(c.stored);
        start();
        // The expected text is parsed, so the layout of the JSON in the table does not matter.
        EXPECT_EQ(data()[c.key], Record::parse(c.expect));
        TearDown();
    }
}

TEST_F(SaveGameTest, AnUnreadableSaveIsKeptAsideBeforeTheDefaultsStand) {
    write_save("{\"gems\": 9000, \"box\": [");  // a torn file from some other writer
    // An older copy is already there, and the newer unreadable save must replace it.
    write_file_atomic(user_path(SaveGame::BAD_FILE_NAME), "older bad copy");
    start();
    EXPECT_EQ(get_int(data(), "gems"), 60);
    EXPECT_EQ(read_file(user_path(SaveGame::BAD_FILE_NAME)).value_or(""), "{\"gems\": 9000, \"box\": [");
    EXPECT_TRUE(logged("not valid JSON"));
    // Saving the defaults now cannot destroy the player's old data.
    ASSERT_TRUE(save().save());
    EXPECT_EQ(read_file(user_path(SaveGame::BAD_FILE_NAME)).value_or(""), "{\"gems\": 9000, \"box\": [");
}

TEST_F(SaveGameTest, ASaveNestedPastTheCapIsKeptAsideLikeAnyUnreadableSave) {
    // The brackets all match, so only the depth of 5000 lists makes the load refuse it. It then
    // has to take the same path as torn text, with the same log line and the same copy.
    const std::string deep = "{\"gems\": 9000, \"stats\": " + std::string(5000, '[') + std::string(5000, ']') + "}";
    write_save(deep);
    start();
    EXPECT_EQ(get_int(data(), "gems"), 60);
    EXPECT_EQ(read_file(user_path(SaveGame::BAD_FILE_NAME)).value_or(""), deep);
    EXPECT_TRUE(logged("not valid JSON"));
}

TEST_F(SaveGameTest, SaveWritesTheWholeDocumentForTheUserOnlyAndEmitsChanged) {
    start();
    int emitted = 0;
    save().changed.connect([&] { ++emitted; });
    // A token in the document is the kind of content that makes the file's permissions matter.
    data()["account"] = Record{{"id", "a1"}, {"token", "secret"}};
    ASSERT_TRUE(save().save());
    EXPECT_EQ(emitted, 1);
    EXPECT_EQ(saved(), data());
    struct stat st {};
    ASSERT_EQ(::stat(SaveGame::path().c_str(), &st), 0);
    // The mask strips the file type bits; 0600 means the owner can read and write and nobody else
    // can do either.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A second run reads it back as it was.
    Record before = data();
    start();
    EXPECT_EQ(data(), before);
}

TEST_F(SaveGameTest, AnInterruptedWriteLeavesTheOldSaveLoadable) {
    start();
    data()["gems"] = 123;
    ASSERT_TRUE(save().save());
    int emitted = 0;
    save().changed.connect([&] { ++emitted; });
    data()["gems"] = 999;
    // The fault makes the next save fail partway. The old file must survive whole, so the new text
    // cannot be written straight over it.
    file_faults::fail_writes_after(10);
    EXPECT_FALSE(save().save());
    // Listeners follow the live document, which did change, so they are told even when the file
    // was not written.
    EXPECT_EQ(emitted, 1);  // changed still goes out
    EXPECT_TRUE(logged("could not write"));
    // The 999 lived in memory only, so the reload brings back the last value saved.
    start();
    EXPECT_EQ(get_int(data(), "gems"), 123);
}

TEST_F(SaveGameTest, ALegacyBoxIsMarkedOnboardedAndTheFileRewritten) {
    // A box with a monster but no "onboarded" key is what marks a document as legacy.
    write_save(R"({"box": [{"uid": 1, "form": "slime_fire_1", "level": 3}], "next_uid": 2})");
    start();
    EXPECT_TRUE(get_bool(data(), "onboarded"));
    EXPECT_TRUE(get_bool(data(), "legacy"));
    // No test code has saved here, so the marks reached the file through the load.
    Record file = saved();
    EXPECT_TRUE(get_bool(file, "onboarded"));
    EXPECT_TRUE(get_bool(file, "legacy"));
    EXPECT_EQ(get_int(file, "gems"), 60);  // the defaults went into the rewritten file too
}

TEST_F(SaveGameTest, AFreshOrEmptyBoxIsNotMarked) {
    write_save(R"({"gems": 5})");
    start();
    // The key is absent, not false: without monsters the load leaves it out.
    EXPECT_FALSE(has_key(data(), "onboarded"));
    // Compared as text, so even a rewrite with equal content would fail.
    EXPECT_EQ(read_save(), R"({"gems": 5})");  // nothing rewritten
}

TEST_F(SaveGameTest, ResetDeletesTheFileAndLoadsDefaultsWithoutWriting) {
    write_save(R"({"gems": 5})");
    start();
    save().reset();
    EXPECT_EQ(get_int(data(), "gems"), 60);
    EXPECT_FALSE(file_exists(SaveGame::path()));
}

TEST_F(SaveGameTest, SettingsReachTimeScaleSoundAndEffects) {
    // Speed 12 lies above the range and is held at 8; the 0.2 further down is raised to 1.
    write_save(R"({"settings": {"music": false, "speed": 12, "reduced": true}})");
    start();
    auto* sfx = singleton<Sfx>();
    auto* fx = singleton<Fx>();
    EXPECT_DOUBLE_EQ(tree->time_scale(), 8.0);
    EXPECT_DOUBLE_EQ(sfx->sfx_volume, 0.8);
    // Switching music off silences it but leaves the stored music_vol alone, which is why 0.6
    // returns when it is switched on again.
    EXPECT_DOUBLE_EQ(sfx->music_volume, 0.0);
    EXPECT_FALSE(sfx->music_enabled);
    EXPECT_TRUE(fx->reduced);
    EXPECT_TRUE(fx->big_numbers);

    // set_setting does both steps in one call: the sound changes now and the file is written.
    save().set_setting("sfx", false);
    EXPECT_DOUBLE_EQ(sfx->sfx_volume, 0.0);
    EXPECT_FALSE(get_bool(saved()["settings"], "sfx", true));
    save().set_setting("music", true);
    EXPECT_DOUBLE_EQ(sfx->music_volume, 0.6);
    EXPECT_TRUE(sfx->music_enabled);

    // The command line's speed wins over the setting for the whole run.
    save().speed_override = 3.0;
    save().set_setting("speed", 5.0);
    EXPECT_DOUBLE_EQ(tree->time_scale(), 3.0);
    // Zero means no override, so the setting counts again.
    save().speed_override = 0.0;
    save().set_setting("speed", 0.2);
    EXPECT_DOUBLE_EQ(tree->time_scale(), 1.0);
}

TEST_F(SaveGameTest, Currencies) {
    start();
    // One more than the 60 a new document starts with.
    EXPECT_FALSE(save().spend_gems(61));
    EXPECT_FALSE(file_exists(SaveGame::path()));  // a refusal changes and saves nothing
    // Spending the exact balance is allowed and leaves 0.
    EXPECT_TRUE(save().spend_gems(60));
    EXPECT_EQ(get_int(saved(), "gems"), 0);
    EXPECT_TRUE(save().spend_gold(5000));
    EXPECT_FALSE(save().spend_gold(1));
    save().add_currency("friend_points", 5);
    save().add_currency("medals", 2);  // absent counts as 0
    // 200 from the defaults plus 5.
    EXPECT_EQ(get_int(saved(), "friend_points"), 205);
    EXPECT_EQ(get_int(saved(), "medals"), 2);
    // "player" holds an object; adding to it as if it were a number would wipe the name and rank.
    save().add_currency("player", 1);  // not a count: refused, the map stays
    EXPECT_TRUE(data()["player"].is_object());
}

// Amounts from a file or a server may sit at the ends of the number range: sums hold there.
struct HugeAmountCase {
    std::string name;
    // A Record and not an integer, so that a case can also store a real or an unsigned number, as
    // a parsed file can.
    Record stored;
    int64_t added;
    int64_t expect;
};

class SaveGameHugeAmounts : public SaveGameTest, public ::testing::WithParamInterface<HugeAmountCase> {};

TEST_P(SaveGameHugeAmounts, CurrencySumsSaturate) {
    const HugeAmountCase& c = GetParam();
    start();
    // Written straight into the live document, so the sum is tested without the checks made on
    // loading.
    data()["gems"] = c.stored;
    save().add_currency("gems", c.added);
    EXPECT_EQ(get_int(saved(), "gems"), c.expect);
}

constexpr int64_t MAX64 = std::numeric_limits<int64_t>::max();
constexpr int64_t MIN64 = std::numeric_limits<int64_t>::min();

// MAX64 - 10 + 11 would be one past the top and is held at MAX64; MIN64 + 3 - 4 would be one below
// the bottom and is held at MIN64. The real 1e300 and the unsigned top do not fit a signed 64-bit
// number, so they read as MAX64 before anything is added.
INSTANTIATE_TEST_SUITE_P(
    Amounts, SaveGameHugeAmounts,
    ::testing::Values(HugeAmountCase{"JustUnderTheTop", MAX64 - 10, 10, MAX64},
                      HugeAmountCase{"PastTheTop", MAX64 - 10, 11, MAX64},
                      HugeAmountCase{"TopPlusTop", MAX64, MAX64, MAX64},
                      HugeAmountCase{"StoredRealBeyondRange", 1e300, 5, MAX64},
                      HugeAmountCase{"PastTheBottom", MIN64 + 3, -4, MIN64},
                      HugeAmountCase{"UnsignedTop", std::numeric_limits<uint64_t>::max(), 1, MAX64}),
    [](const auto& info) { return info.param.name; });

TEST_F(SaveGameTest, HugeExperienceRanksUpWithoutOverflowOrEndlessLoop) {
    start();
    // The stored amount plus the added one is about twice the top of the range, so a plain sum
    // would wrap.
    data()["player"] = Record{{"name", "Striker"}, {"rank", 1}, {"exp", MAX64 - 1}};
    int ups = save().add_exp(MAX64);
    // A loose bound: what counts is that the loop ranks up many times and still ends.
    EXPECT_GT(ups, 1000);
    EXPECT_GE(get_int(data()["player"], "exp"), 0);
    // After the last rank-up, the rest must be less than the next rank costs, or the loop stopped
    // too early.
    EXPECT_LT(get_int(data()["player"], "exp"), SaveGame::exp_to_next(get_int(data()["player"], "rank")));
}

TEST_F(SaveGameTest, RankTables) {
    start();
    // The values fit 30 plus three fifths of a point for each rank above 1, rounded down: rank 3
    // gives 30 + 1.2 = 31, and rank 11 gives 30 + 6 = 36.
    const std::pair<int, int> max_by_rank[] = {{1, 30}, {2, 30}, {3, 31}, {6, 33}, {11, 36}, {101, 90}};
    for (auto [rank, max] : max_by_rank) {
        data()["player"]["rank"] = rank;
        EXPECT_EQ(save().max_stamina(), max) << rank;
    }
    const std::pair<int, int> exp_by_rank[] = {{1, 50}, {2, 127}, {10, 1119}};
    for (auto [rank, exp] : exp_by_rank) EXPECT_EQ(SaveGame::exp_to_next(rank), exp) << rank;
}

// The bar fills only on a rank-up, and to the maximum of the rank reached, not of the one left.
TEST_F(SaveGameTest, AddExpRanksUpAndFillsStamina) {
    struct Case {
        int rank, exp, stamina, add;
        int ups, rank_after, exp_after, stamina_after;
    };
    const Case cases[] = {
        {1, 0, 10, 49, 0, 1, 49, 10},     // short of a rank
        {1, 0, 10, 50, 1, 2, 0, 30},      // exactly one rank: the bar fills
        {1, 40, 5, 200, 2, 3, 63, 31},    // 240 - 50 - 127 = 63, rank 3 holds 31
        {1, 0, 45, 60, 1, 2, 10, 45},     // an overfull bar is never lowered
    };
    start();
    for (const auto& c : cases) {
        // Each row overwrites rank, experience and stamina, so one started service serves them
        // all. The clock stands still, so no stamina comes back between rows.
        data()["player"] = Record{{"name", "Striker"}, {"rank", c.rank}, {"exp", c.exp}};
        data()["stamina"] = c.stamina;
        EXPECT_EQ(save().add_exp(c.add), c.ups);
        EXPECT_EQ(get_int(data()["player"], "rank"), c.rank_after);
        EXPECT_EQ(get_int(data()["player"], "exp"), c.exp_after);
        EXPECT_EQ(get_int(data(), "stamina"), c.stamina_after);
        EXPECT_EQ(get_int(saved()["player"], "exp"), c.exp_after);  // saved at once
    }
}

TEST_F(SaveGameTest, StaminaClock) {
    start();
    double now = fake_clock.unix_time();
    data()["stamina"] = 10;
    data()["stamina_ts"] = now - 400;
    // One point takes 180 s, so 400 s bring 2 points. Reading the value also books them: stamina
    // and its time stamp are updated in the document.
    EXPECT_EQ(save().stamina(), 12);
    EXPECT_DOUBLE_EQ(get_real(data(), "stamina_ts"), now - 40);  // 360 s banked, 40 s carried over
    // 40 s of the next step have passed, and 180 - 40 = 140 remain.
    EXPECT_EQ(save().seconds_to_next_stamina(), 140);
    EXPECT_FALSE(file_exists(SaveGame::path()));  // the clock alone saves nothing

    data()["stamina"] = 29;
    data()["stamina_ts"] = now - 3600;
    // An hour is worth 20 points, but 29 + 20 stops at 30.
    EXPECT_EQ(save().stamina(), 30);  // capped at the maximum
    EXPECT_EQ(save().seconds_to_next_stamina(), 0);

    data()["stamina"] = 35;  // overfull after a refill: no time is banked
    data()["stamina_ts"] = now - 5000;
    EXPECT_EQ(save().stamina(), 35);
    // The stamp moves to now although nothing is gained; otherwise the 5000 s would pay out as
    // soon as the bar dropped below its maximum.
    EXPECT_DOUBLE_EQ(get_real(data(), "stamina_ts"), now);
    fake_clock.advance(50);
    EXPECT_TRUE(save().spend_stamina(10));
    EXPECT_EQ(get_int(saved(), "stamina"), 25);
    // The 50 s passed while the bar was overfull do not count, so a full 180 s remain and not 130.
    EXPECT_EQ(save().seconds_to_next_stamina(), 180);  // the step starts at the spend
    fake_clock.advance(180);
    EXPECT_EQ(save().stamina(), 26);
}

TEST_F(SaveGameTest, AbsurdNumbersInADamagedFileStayInRange) {
    // The stamp lies so far back that the elapsed time fits no integer; the result still has to be
    // a full bar.
    write_save(R"({"stamina": 3, "stamina_ts": -1e300, "player": {"rank": 1e300, "exp": 5}})");
    start();
    EXPECT_EQ(save().stamina(), save().max_stamina());
    EXPECT_EQ(save().seconds_to_next_stamina(), 0);
    EXPECT_GT(SaveGame::exp_to_next(get_int(data()["player"], "rank")), 0);
    // At such a rank 5 + 10 experience is far from enough for another one.
    EXPECT_EQ(save().add_exp(10), 0);
    data()["stamina"] = 0;
    data()["stamina_ts"] = 1e300;  // a clock far ahead: no point yet, and no wrap-around
    EXPECT_EQ(save().stamina(), 0);
    // The wait is longer than one step because the stamp has to be reached first.
    EXPECT_GT(save().seconds_to_next_stamina(), 180);
}

TEST_F(SaveGameTest, SpendingStaminaCountsForMissionsAndMonthlyPoints) {
    start();
    // One more than the full bar of 30 is refused and takes nothing.
    EXPECT_FALSE(save().spend_stamina(31));
    EXPECT_EQ(get_int(data(), "stamina"), 30);
    EXPECT_TRUE(save().spend_stamina(12));
    EXPECT_TRUE(save().spend_stamina(3));
    Record missions = saved()["missions"];
    // Both spends, 12 + 3, count in each of the three groups; the refused 31 counts in none.
    for (const char* group : {"daily", "weekly", "total"}) EXPECT_EQ(get_int(missions[group], "stamina"), 15);
    EXPECT_EQ(get_int(saved()["gacha"]["monthly"], "points"), 15);
    // The month is taken from the fake clock, which stands at the start of 2026.
    EXPECT_EQ(get_str(saved()["gacha"]["monthly"], "month"), "2026-01");
}

TEST_F(SaveGameTest, RefillAddsAFullBarToWhatIsStored) {
    start();
    // A full bar of 30 is added and not just filled up: 12 becomes 42, and 40 becomes 70, past the
    // maximum. A negative amount counts as 0, so -5 gives 30 and not 25.
    const std::pair<int, int> cases[] = {{12, 42}, {-5, 30}, {40, 70}};
    for (auto [before, after] : cases) {
        data()["stamina"] = before;
        save().refill_stamina();
        EXPECT_EQ(get_int(saved(), "stamina"), after) << before;
    }
}

}  // namespace
}  // namespace vt
