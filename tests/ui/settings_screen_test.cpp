// The settings screen: sliders and switches stored at once, the language rows, the cloud status
// line, and the account actions against the devserver (backup, restore, transfer out and in,
// rename, erase), one at a time however often they are pressed.
#include "ui/settings_screen.h"

#include <gtest/gtest.h>

#include <cmath>

#include "devserver/dev_server_process.h"
#include "engine/core/args.h"
#include "engine/core/strings.h"
#include "engine/platform/fake_notification_scheduler.h"
#include "engine/ui/check_button.h"
#include "engine/ui/h_slider.h"
#include "services/lang.h"
#include "services/net.h"
#include "services/notify.h"
#include "services/sfx.h"
#include "support/screen_world.h"
#include "support/toasts.h"
#include "ui/onboard_screen.h"

namespace vt::testing {
namespace {

// The id is cut to its first 8 characters, and a shorter one stays whole. The time is Unix seconds
// with a fraction that is dropped: 3661.7 s past midnight shows as 01:01:01. A time of 0 stands
// for no backup so far.
TEST(SettingsTexts, CloudStatusShowsTheShortIdAndTheBackupTimeInUtc) {
    struct Case {
        const char* name;
        const char* id;
        double when;
        const char* expect;
    };
    for (const Case& c : {Case{"no account", "", 0, "Not connected yet. Back up once to create your online ID."},
                          Case{"never backed up", "abcdef1234567890", 0, "Online ID abcdef12  |  last backup never"},
                          Case{"backed up", "abcdef1234567890", 1767225600.0 + 3661.7,
                               "Online ID abcdef12  |  last backup 2026-01-01 01:01:01"},
                          Case{"short id", "abc", 1767225600.0, "Online ID abc  |  last backup 2026-01-01 00:00:00"}}) {
        EXPECT_EQ(SettingsScreen::cloud_status(c.id, c.when), c.expect) << c.name;
    }
    EXPECT_EQ(SettingsScreen::site_host(), "api.vantaro.game");
}

// Tests the screen against a devserver process owned by the fixture. googletest makes a new
// fixture object for each test, so each test talks to a server process of its own.
class SettingsTest : public ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        saved_args = user_args();
        // Only the server address: a developer switch here would start its mode under the test.
        set_user_args(Args({"--api=" + server.base()}));
        ASSERT_TRUE(server.running());
        start_world();
    }
    // The world goes down while the test's arguments are still set; the saved ones come back after
    // it.
    void TearDown() override {
        ScreenWorld::TearDown();
        set_user_args(saved_args);
    }
    SettingsScreen* settings(NavArgs args = make_nav_args()) {
        main->go_to("settings", args);
        return current();
    }
    // Null when another kind of screen is open. Tests use that as the sign that the settings were
    // left.
    SettingsScreen* current() { return dynamic_cast<SettingsScreen*>(main->screen()); }
    Net& net() { return *singleton<Net>(); }
    Lang& lang() { return *singleton<Lang>(); }
    // Steps the tree until done holds or the limit of 15.0 runs out, and tells which it was.
    // Answers come from a separate server process, so the number of frames they take is not fixed.
    bool settle(const std::function<bool()>& done) { return pump_until(*tree, done, 15.0); }
    // Presses option i of the open question.
    void answer(int i) {
        // If the question does not open, the assert leaves only this helper and the calling test
        // goes on.
        ASSERT_TRUE(settle([&] { return main->screen()->find_child(format("Option%d", i)) != nullptr; }));
        // emit() calls the handlers without a touch, so the input guard and the position of the
        // button play no part here.
        static_cast<Button*>(main->screen()->find_child(format("Option%d", i)))->pressed.emit();
        frame();
    }
    // Waits for the first toast that is not a "...ing" notice.
    ShownToast outcome(Node* screen) {
        // This stays the result when no final toast appears in time, so the caller's comparison
        // fails with a readable text.
        ShownToast out{"(none)", Color()};
        settle([&] {
            for (const auto& t : toasts_of(screen))
                if (t.text.find("...") == std::string::npos) {
                    out = t;
                    return true;
                }
            return false;
        });
        return out;
    }
    // Runs a Net call to its end, frame by frame.
    template <class T>
    void finish(Task<T> task) {
        bool done = false;
        // The lambda is a temporary and is gone after this statement, so the coroutine may not
        // rely on captures. Task and flag go in as parameters, which the coroutine frame keeps.
        tree->root()->spawn([](Task<T> t, bool* d) -> Task<> {
            co_await t;
            *d = true;
        }(std::move(task), &done));
        EXPECT_TRUE(settle([&] { return done; }));
    }
    Record make_account() {
        finish(net().ensure_account());
        return net().account();
    }
    void back_up_directly() { finish(net().cloud_backup()); }

    DevServerProcess server;
    Args saved_args;
};

// A null Record in a case means the key is left out, which is how the defaults of 60 and 80 are
// reached. The slider combines two keys: a flag that is off shows 0 even with 0.6 stored, moving
// up to 15 turns the flag on, and moving to 0 turns it off.
TEST_F(SettingsTest, SlidersStartFromTheStoredVolumeAndTheirFlagAndStoreEachChange) {
    struct Case {
        const char* name;
        const char* key;
        const char* flag;
        Record stored_value, stored_flag;
        double start;
        double move_to;
        bool flag_after;
    };
    const Case cases[] = {
        {"music off with 0.6 stored", "music_vol", "music", 0.6, false, 0, 15, true},
        {"music on, nothing stored", "music_vol", "music", Record(), Record(), 60, 0, false},
        {"effects on at 0.35", "sfx_vol", "sfx", 0.35, true, 35, 100, true},
        {"effects, nothing stored", "sfx_vol", "sfx", Record(), Record(), 80, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data()["settings"] = Record::object();
        if (!c.stored_value.is_null()) data()["settings"][c.key] = c.stored_value;
        if (!c.stored_flag.is_null()) data()["settings"][c.flag] = c.stored_flag;
        SettingsScreen* s = settings();
        ASSERT_NE(s->slider(c.key), nullptr);
        EXPECT_DOUBLE_EQ(s->slider(c.key)->value(), c.start);
        EXPECT_EQ(s->percent(c.key)->text(), format("%d%%", static_cast<int>(c.start)));
        s->slider(c.key)->set_value(c.move_to);
        EXPECT_EQ(s->percent(c.key)->text(), format("%d%%", static_cast<int>(c.move_to)));
        // No frame runs between set_value() and these reads, so the change has to be stored and
        // applied within the call.
        Record stored = get_ref(saved(), "settings");
        EXPECT_DOUBLE_EQ(get_real(stored, c.key, -1), c.move_to / 100.0);
        // The fallback is the opposite of the expected value, so a missing key fails the check
        // too.
        EXPECT_EQ(get_bool(stored, c.flag, !c.flag_after), c.flag_after);
        Sfx* sfx = singleton<Sfx>();
        double applied = std::string(c.flag) == "music" ? sfx->music_volume : sfx->sfx_volume;
        EXPECT_DOUBLE_EQ(applied, c.move_to / 100.0);
    }
}

TEST_F(SettingsTest, AFingerDragOnASliderInTheListMovesItInStepsOfFive) {
    data()["settings"] = Record::object();
    SettingsScreen* s = settings();
    run(0.3);
    HSlider* music = s->slider("music_vol");
    Rect2 r = music->global_rect();
    Vec2 from(r.position.x + r.size.x * 0.6, r.position.y + r.size.y * 0.5);
    // 21.5 % of the width falls between two steps, so the slider has to snap. The checks below
    // accept a multiple of 5 between 10 and 30, not one exact value.
    Vec2 to(r.position.x + r.size.x * 0.215, from.y + 3);  // a little vertical wobble stays a slide
    press(from);
    frame();
    move(from, to);
    frame();
    release(to);
    frame();
    EXPECT_DOUBLE_EQ(std::fmod(music->value(), 5.0), 0.0);
    EXPECT_LT(music->value(), 30);
    EXPECT_GT(music->value(), 10);
    EXPECT_DOUBLE_EQ(get_real(get_ref(saved(), "settings"), "music_vol"), music->value() / 100.0);
    EXPECT_EQ(s->list()->exact_offset(), 0.0);  // the list did not scroll
}

TEST_F(SettingsTest, AnUpwardDragThatStartsOnASliderScrollsTheListAndLeavesTheVolume) {
    data()["settings"] = Record::object();
    SettingsScreen* s = settings();
    run(0.3);
    HSlider* sfx = s->slider("sfx_vol");
    ASSERT_DOUBLE_EQ(sfx->value(), 80);
    Rect2 r = sfx->global_rect();
    Vec2 from(r.position.x + r.size.x * 0.3, r.position.y + r.size.y * 0.5);  // the press alone says 30 %
    press(from);
    frame();
    Vec2 at = from;
    // Eight steps of 12 px make 96 px upward with no sideways part, so the gesture belongs to the
    // list. The slider has to keep its 80 although the press was on it.
    for (int i = 0; i < 8; ++i) {
        move(at, at + Vec2(0, -12));
        at += Vec2(0, -12);
        frame();
    }
    release(at);
    frame();
    EXPECT_GT(s->list()->scroll_vertical(), 0);
    EXPECT_DOUBLE_EQ(sfx->value(), 80);
    ASSERT_NE(s->percent("sfx_vol"), nullptr);
    EXPECT_EQ(s->percent("sfx_vol")->text(), "80%");
    EXPECT_DOUBLE_EQ(get_real(get_ref(saved(), "settings"), "sfx_vol", 0.8), 0.8);
}

TEST_F(SettingsTest, SwitchesCountAMissingKeyAsOnAndRemindersShowOnlyWhereTheyWork) {
    data()["settings"] = Record::object();
    SettingsScreen* s = settings();
    ASSERT_NE(s->toggle("reduced"), nullptr);
    EXPECT_TRUE(s->toggle("reduced")->is_button_pressed());
    EXPECT_EQ(s->toggle("notify"), nullptr);  // no scheduler on the desktop
    run(0.3);
    tap(s->toggle("reduced")->global_rect().center());  // a player's tap flips it
    EXPECT_FALSE(s->toggle("reduced")->is_button_pressed());
    EXPECT_FALSE(get_bool(get_ref(saved(), "settings"), "reduced", true));

    auto fake = std::make_unique<FakeNotificationScheduler>();
    singleton<Notify>()->set_scheduler(std::move(fake));
    // The screen is opened again because the reminder switch is made, or left out, when the screen
    // is built. The other switch must come back off, read from the save.
    s = settings();
    EXPECT_FALSE(s->toggle("reduced")->is_button_pressed());
    ASSERT_NE(s->toggle("notify"), nullptr);
    EXPECT_TRUE(s->toggle("notify")->is_button_pressed());
    s->toggle("notify")->set_button_pressed(false);
    EXPECT_FALSE(get_bool(get_ref(saved(), "settings"), "notify", true));
    EXPECT_FALSE(singleton<Notify>()->enabled());
}

TEST_F(SettingsTest, ChoosingAnotherLanguageRebuildsTheScreenWithItsBackButtonLeadingHome) {
    lang().apply("en");
    SettingsScreen* s = settings(make_nav_args({{"back", "more"}}));
    EXPECT_EQ(s->language_button("zh")->text(), "简体中文");
    EXPECT_EQ(s->language_button("ko")->text(), "한국어");
    s->language_button("en")->pressed.emit();
    frame();
    EXPECT_EQ(current(), s);  // the language in use: nothing happens
    s->language_button("zh")->pressed.emit();
    frame();
    EXPECT_EQ(lang().code, "zh");
    EXPECT_EQ(get_str(get_ref(saved(), "settings"), "lang"), "zh");
    ASSERT_NE(current(), s);
    // The screen was opened with back set to "more". The rebuilt one must not carry that on and
    // leads home instead.
    EXPECT_EQ(get_str(*current()->args, "back", "home"), "home");
}

TEST_F(SettingsTest, BackUpPressedTwiceMakesOneAccountAndOneBackup) {
    SettingsScreen* s = settings();
    Button* b = s->action_button("Back up now");
    b->pressed.emit();
    // The second press comes before a frame has run and without touch input, so the action itself
    // has to refuse it while it is busy.
    b->pressed.emit();
    EXPECT_TRUE(s->busy());
    for (const char* label : SettingsScreen::ACTIONS) EXPECT_TRUE(s->action_button(label)->is_disabled()) << label;
    ShownToast done = outcome(s);
    EXPECT_EQ(done.text, "Backed up to the cloud");
    EXPECT_EQ(done.color, UiTheme::GOOD);
    EXPECT_FALSE(s->busy());
    EXPECT_FALSE(b->is_disabled());
    // The backup first needs an account, so one press makes one request to each path. A second run
    // would show up as a second entry.
    EXPECT_EQ(server.requests("/api/player").size(), 1u);
    EXPECT_EQ(server.requests("/api/save").size(), 1u);
    std::string id = get_str(net().account(), "id");
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(s->status_line()->text(), SettingsScreen::cloud_status(id, get_real(data(), "cloud_backup")));
    // The expected text above comes from cloud_status() itself, so this check adds that a date
    // starting with 20 stands in the line and not the word never.
    EXPECT_NE(s->status_line()->text().find("last backup 20"), std::string::npos);
}

TEST_F(SettingsTest, FailedAccountActionsSayWhyInTheErrorColour) {
    struct Case {
        const char* name;
        const char* button;
        const char* fault_path;
        const char* expect;
    };
    for (const Case& c : {Case{"backup offline", "Back up now", "/api/save", "Offline: backup failed"},
                          Case{"transfer code offline", "Transfer code", "/api/transfer", "Offline: try again later"}}) {
        SCOPED_TRACE(c.name);
        // The account exists before the fault is set, so the failure comes from the path named in
        // the case and not from creating an account.
        make_account();
        server.fault(c.fault_path, 500, R"({"error":"down"})");
        SettingsScreen* s = settings();
        s->action_button(c.button)->pressed.emit();
        ShownToast done = outcome(s);
        EXPECT_EQ(done.text, c.expect);
        EXPECT_EQ(done.color, UiTheme::BAD);
        EXPECT_FALSE(s->busy());
    }
    // No backup on the server: nothing restored, the screen stays.
    data().erase("account");
    SettingsScreen* s = settings();
    s->action_button("Restore backup")->pressed.emit();
    answer(0);
    EXPECT_EQ(outcome(s).text, "No backup found");
    EXPECT_EQ(current(), s);
}

TEST_F(SettingsTest, RestoreAsksFirstThenAppliesTheDownloadedLanguageAndGoesHome) {
    make_account();
    data()["settings"]["lang"] = "ko";
    data()["gems"] = 777;
    back_up_directly();
    lang().apply("en");
    // The server now holds 777 gems and Korean, the device 1 gem and English. The different values
    // show which side won: 1 after Cancel, 777 after Restore.
    data()["gems"] = 1;

    SettingsScreen* s = settings();
    s->action_button("Restore backup")->pressed.emit();
    answer(1);  // Cancel
    EXPECT_EQ(get_int(data(), "gems"), 1);
    EXPECT_FALSE(s->busy());

    s->action_button("Restore backup")->pressed.emit();
    answer(0);  // Restore
    ASSERT_TRUE(settle([&] { return current() == nullptr; }));
    EXPECT_EQ(main->screen()->name(), "HomeScreen");
    EXPECT_EQ(get_int(data(), "gems"), 777);
    EXPECT_EQ(lang().code, "ko");  // at once, not at the next start
}

// One server serves both devices: the test plays the old one, replaces the save with the default
// one and then plays the new one. The old id and the 4321 gems can therefore come back only
// through the claim.
TEST_F(SettingsTest, TransferCodeOutAndInMovesTheAccountToThisDevice) {
    // The old device: an account with progress in Chinese asks for a code.
    make_account();
    const std::string old_id = get_str(net().account(), "id");
    data()["settings"]["lang"] = "zh";
    data()["gems"] = 4321;
    SettingsScreen* s = settings();
    s->action_button("Transfer code")->pressed.emit();
    std::string code;
    // Polls until the box holds the five-line text; the checks inside run once, in the pass that
    // returns true. The code is the third line, lines[2].
    ASSERT_TRUE(settle([&] {
        Node* box = s->find_child("ConfirmBox");
        auto* l = box ? dynamic_cast<Label*>(box->children().front().get()) : nullptr;
        if (!l) return false;
        std::vector<std::string> lines = split(l->text(), "\n");
        if (lines.size() != 5) return false;
        EXPECT_EQ(lines[0], "Transfer code (valid 24 h):");
        EXPECT_EQ(lines[4], "Enter it on your new device. This device will be signed out once it is used.");
        code = lines[2];
        return true;
    }));
    answer(0);

    // The new device: a fresh save in English.
    data() = SaveGame::_default();
    lang().apply("en");
    s = settings();
    s->action_button("Enter code")->pressed.emit();
    ASSERT_NE(s->code_layer(), nullptr);
    s->code_field()->set_text("WRONG123");
    s->claim_button()->pressed.emit();
    ShownToast refused = outcome(s);
    EXPECT_EQ(refused.text, "That transfer code is not valid");
    EXPECT_EQ(refused.color, UiTheme::BAD);
    EXPECT_NE(s->code_layer(), nullptr);
    // The refusal shows above the layer, not dimmed under it.
    for (const auto& c : s->children())
        if (c->name() == "Toast") {
            EXPECT_GT(static_cast<Control*>(c.get())->z_index(), s->code_layer()->z_index());
        }

    s->code_field()->set_text(code);
    s->claim_button()->pressed.emit();
    s->submit_field(s->code_field());  // Enter while the claim flies: no second claim
    EXPECT_TRUE(s->claim_button()->is_disabled());
    ASSERT_TRUE(settle([&] { return current() == nullptr; }));
    EXPECT_EQ(main->screen()->name(), "HomeScreen");
    // Two claims: the refused WRONG123 and the real code. A claim sent by the submit_field() call
    // would make it three.
    EXPECT_EQ(server.requests("/api/transfer/claim").size(), 2u);
    EXPECT_EQ(get_str(net().account(), "id"), old_id);
    EXPECT_EQ(get_int(data(), "gems"), 4321);
    EXPECT_EQ(lang().code, "zh");
}

TEST_F(SettingsTest, CancelClosesTheCodeLayer) {
    SettingsScreen* s = settings();
    s->action_button("Enter code")->pressed.emit();
    ASSERT_NE(s->code_layer(), nullptr);
    EXPECT_EQ(s->submit_label(s->code_field()), "Transfer");
    static_cast<Button*>(s->code_layer()->find_child("Cancel"))->pressed.emit();
    frame();
    EXPECT_EQ(s->code_layer(), nullptr);
}

// Names are trimmed at both ends and cut: the 24 characters of "Kestrel the Bold Striker" are kept
// as the first 16, "Kestrel the Bold". The name is stored on the device, so a failing server still
// ends in "Name saved".
TEST_F(SettingsTest, RenameStoresTheTrimmedNameEvenOffline) {
    struct Case {
        const char* name;
        const char* typed;
        const char* kept;
        bool online;
    };
    for (const Case& c : {Case{"online", "  Mira  ", "Mira", true},
                          Case{"offline", "Kestrel the Bold Striker", "Kestrel the Bold", false}}) {
        SCOPED_TRACE(c.name);
        // Dropping the account makes the server's player path matter again in each case. The
        // online case comes first, before the fault is set.
        data().erase("account");
        if (!c.online) server.fault("/api/player", 500, R"({"error":"down"})");
        SettingsScreen* s = settings();
        EXPECT_EQ(s->submit_label(s->name_field()), "Rename");
        s->name_field()->set_text(c.typed);
        s->rename_button()->pressed.emit();
        ShownToast done = outcome(s);
        EXPECT_EQ(done.text, "Name saved");
        EXPECT_EQ(done.color, UiTheme::GOOD);
        EXPECT_EQ(get_str(get_ref(saved(), "player"), "name"), c.kept);
    }
}

TEST_F(SettingsTest, EraseStartsOverAtTheLanguageStepWithoutTheOldAccount) {
    make_account();
    data()["settings"]["lang"] = "ko";
    save().save();
    SettingsScreen* s = settings();
    s->reset_button()->pressed.emit();
    answer(1);  // Cancel
    EXPECT_EQ(current(), s);
    EXPECT_FALSE(net().account().empty());
    s->reset_button()->pressed.emit();
    answer(0);  // Erase
    // answer() runs a single frame after the press and the next screen is read straight away, so
    // erasing must not wait for the server.
    auto* ob = dynamic_cast<OnboardScreen*>(main->screen());
    ASSERT_NE(ob, nullptr);
    EXPECT_EQ(ob->step(), "lang");
    EXPECT_TRUE(net().account().empty());
    // The language key must be absent, not just changed, to match a start at the language step.
    EXPECT_TRUE(save().setting("lang").is_null());
}

}  // namespace
}  // namespace vt::testing
