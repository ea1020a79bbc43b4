/*
 * Checks the summon screen from its text helpers up to whole pulls on the shipped catalog. A tap
 * on a pull button pays and writes the save at once; the drop then plays, and the results appear
 * in an overlay whose OK button leads to a fresh summon screen. Tests therefore read the save
 * right after the tap, and step frames until the OK button exists before they look at the results.
 * Sounds go to an audio layer that only records them, through a list shared with the fixture.
 */
#include "ui/summon_screen.h"

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/core/strings.h"
#include "services/coach.h"
#include "services/gacha.h"
#include "services/save_game.h"
#include "services/sfx.h"
#include "support/screen_world.h"
#include "ui/reveal_card.h"

namespace vt {
namespace {

using testing::ScreenWorld;

// The number of decimals depends on the size: none from 10% up, one below that and two for very
// small chances. The choice is made before rounding, so 0.0999, which is 9.99%, gives "10.0%"
// while 0.1 gives "10%".
TEST(SummonTexts, Percentages) {
    const std::pair<double, const char*> cases[] = {
        {0.01, "1.0%"}, {0.1, "10%"}, {0.4, "40%"}, {0.49, "49%"},
        {0.0001, "0.01%"}, {0.8899, "89%"}, {0.0005, "0.05%"}, {0.0999, "10.0%"}, {0.099, "9.9%"}};
    for (const auto& [x, text] : cases) EXPECT_EQ(SummonScreen::_pct(x), text) << x;
}

// Groups are counted from the right and the sign stays outside them: -4500 gives "-4,500", and 999
// gets no comma.
TEST(SummonTexts, GroupedNumbers) {
    const std::pair<int64_t, const char*> cases[] = {
        {12345, "12,345"}, {999, "999"}, {1000000, "1,000,000"}, {0, "0"}, {1000, "1,000"}, {-4500, "-4,500"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(SummonScreen::_grouped(n), text) << n;
}

// A copy names the next step, const + 1, so 2 gives C3. At 6 there is no further step and the tag
// names luck and gold instead. A new monster gets "NEW!" whatever its const.
TEST(SummonTexts, ResultTags) {
    struct Case {
        const char* name;
        Record r;
        const char* tag;
    };
    const Case cases[] = {
        {"New", Record{{"new", true}, {"const", 0}}, "NEW!"},
        {"CopyAtC2", Record{{"new", false}, {"const", 2}}, "COPY: MERGE FOR C3"},
        {"CopyAtNone", Record{{"new", false}, {"const", 0}}, "COPY: MERGE FOR C1"},
        {"CopyAtC6", Record{{"new", false}, {"const", 6}}, "COPY: MERGE FOR LUCK + GOLD"},
    };
    for (const Case& c : cases) EXPECT_EQ(SummonScreen::_result_tag(c.r), c.tag) << c.name;
}

TEST(SummonLooks, EachRarityHasItsCapsule) {
    EXPECT_STREQ(SummonScreen::look_of(2).sound, "cap_plain");
    EXPECT_STREQ(SummonScreen::look_of(3).sound, "cap_bronze");
    EXPECT_STREQ(SummonScreen::look_of(4).sound, "cap_silver");
    EXPECT_STREQ(SummonScreen::look_of(5).sound, "cap_gold");
    EXPECT_STREQ(SummonScreen::look_of(6).sound, "cap_gold");  // above the table: the gold one
    EXPECT_EQ(SummonScreen::glow_of(7), Color(1, 1, 1));       // a tile outside the table: white
}

// Counts the sounds asked of the audio layer by file.
struct HeardSound : Sfx::Sound {
    std::string path;
};
// Held by shared pointer from the audio layer, its players and the fixture, because the audio
// layer itself is moved into Sfx and the test still has to read what was heard.
struct Ear {
    std::vector<std::pair<std::string, double>> heard;  // path, pitch
};
struct EarPlayer : Sfx::Player {
    std::shared_ptr<Ear> ear;
    bool on = false;
    void play(std::shared_ptr<Sfx::Sound> s, double, double pitch, bool) override {
        // The cast relies on EarAudio::load, which makes nothing but HeardSound objects.
        ear->heard.emplace_back(static_cast<HeardSound&>(*s).path, pitch);
    }
    void stop() override {}
    void set_paused(bool) override {}
    bool paused() const override { return false; }
    bool playing() const override { return false; }
    void set_volume_db(double) override {}
};
// Loading succeeds for every path and opens no file, so a test can tell which sound was asked for
// without the sound being present or played.
struct EarAudio : Sfx::Audio {
    std::shared_ptr<Ear> ear = std::make_shared<Ear>();
    std::shared_ptr<Sfx::Sound> load(const std::string& path, bool) override {
        auto s = std::make_shared<HeardSound>();
        s->path = path;
        return s;
    }
    std::unique_ptr<Sfx::Player> make_player(Sfx::Role, int) override {
        auto p = std::make_unique<EarPlayer>();
        p->ear = ear;
        return p;
    }
};

class SummonTest : public ScreenWorld {
protected:
    // The amounts are set after the world has started and saved at the end, so the record in
    // memory and the one on disk agree before a test begins.
    void SetUp() override {
        ScreenWorld::SetUp();
        start_shipped_world();
        data()["gems"] = 500;
        data()["box_limit"] = 200;
        data()["friend_points"] = 12345;
        auto audio = std::make_unique<EarAudio>();
        // The list is taken before the move; afterwards the local pointer is empty.
        ear = audio->ear;
        singleton<Sfx>()->set_audio(std::move(audio));
        save().save();
    }
    SummonScreen* open() {
        main->go_to("summon");
        run(0.3);
        return dynamic_cast<SummonScreen*>(main->screen());
    }
    // Sends a real tap to the control's centre, so position, overlays and the disabled state
    // count, unlike emitting the signal. The ASSERT leaves only this helper: the test goes on,
    // marked as failed.
    void tap_at(Control* c) {
        ASSERT_NE(c, nullptr);
        tap(c->global_rect().center());
        frame();
    }
    // A sound's file name: its 8-bit alias where it has one.
    static std::string file_of(const std::string& name) {
        const char* alias = Sfx::alias_of(name);
        // The slash and the dot make the search match a whole file name in any folder and with any
        // extension: "/select." does not match "/preselect.ogg".
        return "/" + std::string(alias ? alias : name) + ".";
    }
    bool heard(const std::string& name) const {
        return std::any_of(ear->heard.begin(), ear->heard.end(),
                           [&](const auto& h) { return h.first.find(file_of(name)) != std::string::npos; });
    }
    // Gives the pitch of the first time the sound was heard, or -1 when it was not, which no
    // expected pitch equals.
    double pitch_of(const std::string& name) const {
        for (const auto& h : ear->heard)
            if (h.first.find(file_of(name)) != std::string::npos) return h.second;
        return -1;
    }
    // Runs until the pull's show reaches its results (or the time runs out).
    void run_to_results(SummonScreen* s, double limit = 5.0) {
        // At 1/60 second a step the default limit allows about 300 frames. Running out of time is
        // not reported here, so callers check the button or overlay themselves.
        for (double t = 0; t < limit && s->ok_button() == nullptr; t += 1.0 / 60) frame();
    }
    std::shared_ptr<Ear> ear;
};

// The two banners form a ring: Next from "friend" returns to "standard", and Prev from "standard"
// goes to "friend". Button prices, friend point line and machine tint must all change together
// with the banner.
TEST_F(SummonTest, BannerSwitchingWrapsAndPricesFollowTheCurrency) {
    SummonScreen* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(get_str(s->shown_banner(), "id"), "standard");
    EXPECT_EQ(s->single_button()->text(), "x1  5 gems");
    EXPECT_EQ(s->ten_button()->text(), "x10  50 gems");
    EXPECT_FALSE(s->friend_line()->is_visible());
    EXPECT_EQ(s->machine()->tint, UiTheme::ACCENT);
    tap_at(dynamic_cast<Control*>(s->find_child("Next")));
    EXPECT_EQ(get_str(s->shown_banner(), "id"), "friend");
    EXPECT_EQ(s->single_button()->text(), "x1  200 FP");
    EXPECT_EQ(s->ten_button()->text(), "x10  2000 FP");
    EXPECT_TRUE(s->friend_line()->is_visible());
    EXPECT_EQ(s->friend_line()->text(), "Your friend points: 12,345");
    EXPECT_EQ(s->machine()->tint, UiTheme::GEM);
    EXPECT_TRUE(heard("select"));
    tap_at(dynamic_cast<Control*>(s->find_child("Next")));
    EXPECT_EQ(get_str(s->shown_banner(), "id"), "standard");  // past the last: the first
    tap_at(dynamic_cast<Control*>(s->find_child("Prev")));
    EXPECT_EQ(get_str(s->shown_banner(), "id"), "friend");
}

TEST_F(SummonTest, RatesDialogByBanner) {
    auto* gacha = singleton<Gacha>();
    std::string standard = SummonScreen::rates_text(gacha->banner("standard"));
    for (const char* part : {"5-star  1.0%", "4-star  10%", "3-star  40%", "2-star  49%", "Pity: after 50 summons",
                             "up to 20% on the 99th. The 100th", "Next summon: 1.0% for a 5-star (100 to the guarantee).",
                             "+10 luck."})
        EXPECT_NE(standard.find(part), std::string::npos) << part << "\n" << standard;
    // The count is taken from the loaded pool, so adding monsters to the catalog does not break
    // the test.
    EXPECT_NE(standard.find(format("(%d monsters)", static_cast<int>(gacha->pool(5).size()))), std::string::npos);
    std::string friends = SummonScreen::rates_text(gacha->banner("friend"));
    for (const char* part : {"5-star  0.01%", "4-star  1.0%", "3-star  10%", "2-star  89%"})
        EXPECT_NE(friends.find(part), std::string::npos) << part;
    // Only the standard banner has the guarantee, so the friend banner's text must not mention it.
    EXPECT_EQ(friends.find("Pity"), std::string::npos);
    SummonScreen* s = open();
    tap_at(s->rates_button());
    frame();
    EXPECT_NE(s->find_child("ConfirmBox"), nullptr);
}

TEST_F(SummonTest, ARefusedPullChangesNothing) {
    data()["gems"] = 3;
    // The three gems, too few for the price of 5, are written first; otherwise the comparison with
    // the file below would start from a save that still says 500.
    save().save();
    std::string before = read_save();
    SummonScreen* s = open();
    tap_at(s->single_button());
    run(0.2);
    // The whole save text is compared, so a refused pull may not alter any field, not just the
    // gems.
    EXPECT_EQ(read_save(), before);
    EXPECT_FALSE(s->_busy);
    EXPECT_FALSE(s->single_button()->is_disabled());
    EXPECT_EQ(s->capsule(), nullptr);
    EXPECT_TRUE(heard("error"));
    EXPECT_EQ(main->screen(), s);
}

TEST_F(SummonTest, ADoubleTapPaysOnceAndButtonsWaitForTheResults) {
    SummonScreen* s = open();
    double_tap(s->single_button()->global_rect().center());
    // One pull costs 5: 500 - 5 = 495. A second payment would show as 490, and the ten-pull tapped
    // during the drop would take 50 more.
    EXPECT_EQ(get_int(saved(), "gems"), 495);
    EXPECT_TRUE(s->_busy);
    EXPECT_TRUE(s->ten_button()->is_disabled());
    tap_at(s->ten_button());
    EXPECT_EQ(get_int(saved(), "gems"), 495);
    // The banner arrows still work during the drop; the fresh screen shows the first banner again.
    tap_at(dynamic_cast<Control*>(s->find_child("Next")));
    EXPECT_EQ(get_str(s->shown_banner(), "id"), "friend");
    run_to_results(s);
    ASSERT_NE(s->ok_button(), nullptr);
    EXPECT_NE(s->overlay()->find_child("RevealCard"), nullptr);  // a single reveal
    tap_at(s->ok_button());
    run(0.3);
    auto* fresh = dynamic_cast<SummonScreen*>(main->screen());
    ASSERT_NE(fresh, nullptr);
    // Together with the banner check below this shows that OK builds a new screen: the old one had
    // been switched to "friend".
    EXPECT_NE(fresh, s);
    EXPECT_EQ(get_str(fresh->shown_banner(), "id"), "standard");
}

TEST_F(SummonTest, TicketPullUsesTheShownBannerAndShowsOneReveal) {
    save().add_item("summon_ticket", 2);
    save().save();
    SummonScreen* s = open();
    EXPECT_EQ(s->ticket_button()->text(), "Use ticket (2)");
    // Shows the friend banner, so a ticket pull that also charged the banner's price would lower
    // the friend points.
    s->_switch(1);
    size_t box = get_list(data(), "box").size();
    tap_at(s->ticket_button());
    // Read before the show has run to its results, so the pull must already be complete on disk:
    // one ticket left of two and one more monster in the box.
    Record disk = saved();
    EXPECT_EQ(get_int(get_ref(disk, "items"), "summon_ticket"), 1);
    EXPECT_EQ(get_int(disk, "friend_points"), 12345);  // the ticket paid, not the banner's currency
    EXPECT_EQ(get_int(disk, "gems"), 500);
    EXPECT_EQ(get_list(disk, "box").size(), box + 1);
    run_to_results(s);
    ASSERT_NE(s->overlay(), nullptr);
    EXPECT_NE(s->overlay()->find_child("RevealCard"), nullptr);
    tap_at(s->ok_button());
    run(0.3);
    EXPECT_EQ(dynamic_cast<SummonScreen*>(main->screen())->ticket_button()->text(), "Use ticket (1)");
}

struct DropCase {
    const char* name;
    int best;
    const char* capsule_sound;
    const char* pull_sound;  // "" for none
    bool gold;
};

// Cases print as their names, so the listed test names stay readable and the same from build to build.
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

// Joins the summon fixture with the case parameter, so each rarity runs in a world of its own.
class SummonDrop : public SummonTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(SummonDrop, CapsuleAndSoundsFollowTheBestRarity) {
    const DropCase& c = GetParam();
    SummonScreen* s = open();
    // Forgets the sounds made while the screen opened, so the checks below hear only the drop.
    ear->heard.clear();
    // Plays the animation alone with a given best rarity: no pull is made, so chance has no part
    // in the result.
    s->spawn(s->_drop_animation(c.best));
    bool gold_seen = false, dropped = false;
    for (int i = 0; i < 200; ++i) {
        frame();
        // The capsule exists for only part of the show, so the pointer is fetched anew each frame
        // and not kept. Gold is remembered once seen, since the capsule is gone by the time it is
        // checked.
        if (SummonCapsule* cap = s->capsule()) {
            dropped = true;
            gold_seen = gold_seen || cap->gold;
            EXPECT_EQ(cap->color, SummonScreen::look_of(c.best).glow);
        }
    }
    EXPECT_TRUE(dropped);
    EXPECT_EQ(gold_seen, c.gold);
    EXPECT_EQ(s->capsule(), nullptr);  // removed under the flash
    EXPECT_TRUE(heard("portal"));
    EXPECT_TRUE(heard(c.capsule_sound));
    EXPECT_DOUBLE_EQ(pitch_of(c.capsule_sound), 1.0);  // no pitch variation
    // Both pull sounds are checked in every case, so the wrong one also fails. For Plain and
    // Bronze the empty name equals neither, and both must be silent.
    for (const char* pull : {"pull_gold", "pull_silver"}) EXPECT_EQ(heard(pull), std::string(pull) == c.pull_sound) << pull;
}

INSTANTIATE_TEST_SUITE_P(Rarities, SummonDrop,
                         ::testing::Values(DropCase{"Plain", 2, "cap_plain", "", false},
                                           DropCase{"Bronze", 3, "cap_bronze", "", false},
                                           DropCase{"Silver", 4, "cap_silver", "pull_silver", false},
                                           DropCase{"Gold", 5, "cap_gold", "pull_gold", true}),
                         [](const ::testing::TestParamInfo<DropCase>& i) { return std::string(i.param.name); });

// Leaving the screen must end its show for good. The ten monsters and the 50 gems, 500 - 50 = 450,
// were settled at the tap and do not depend on the animation finishing.
TEST_F(SummonTest, LeavingMidDropKeepsThePullAndNeverResumes) {
    SummonScreen* s = open();
    size_t box = get_list(data(), "box").size();
    tap_at(s->ten_button());
    run(0.5);  // cranking
    ASSERT_TRUE(s->_busy);
    main->go_to("home");  // the back button
    // Long enough for a drop that was still going to reach its end and bring up its results, if
    // leaving had not stopped it.
    run(4.0);
    EXPECT_EQ(dynamic_cast<SummonScreen*>(main->screen()), nullptr);  // nothing came back to "summon"
    Record disk = saved();
    EXPECT_EQ(get_list(disk, "box").size(), box + 10);
    EXPECT_EQ(get_int(disk, "gems"), 450);
}

// Ten results are shown as tiles in a grid, without the reveal card that a single pull gets.
TEST_F(SummonTest, TheGridShowsTenTilesAndTheCoachMayPressOk) {
    singleton<Coach>()->auto_dismiss = true;
    SummonScreen* s = open();
    tap_at(s->ten_button());
    run_to_results(s);
    ASSERT_NE(s->overlay(), nullptr);
    for (int i = 0; i < 10; ++i) EXPECT_NE(s->overlay()->find_child(format("Tile_%d", i)), nullptr) << i;
    EXPECT_EQ(s->overlay()->find_child("RevealCard"), nullptr);
    // Nothing is tapped here: with auto_dismiss on, the coach has to press OK within this time.
    run(2.3);
    EXPECT_NE(dynamic_cast<SummonScreen*>(main->screen()), s);  // dismissed by itself, a fresh screen
}

}  // namespace
}  // namespace vt
