// The battle HUD's pause menu, hint box, hit counter and counters at the wave's end, on a real battle.
#include <gtest/gtest.h>

#include "battle/battle_views.h"
#include "battle/battle_world.h"
#include "engine/render/image.h"
#include "engine/render/window.h"
#include "engine/ui/button.h"
#include "engine/ui/check_button.h"
#include "engine/ui/label.h"
#include "services/save_game.h"

namespace vt::testing {
namespace {

// On the shipped catalog and fonts, so texts have their real sizes.
class BattleHudDialogs : public BattleWorld {
protected:
    void SetUp() override {
        BattleWorld::SetUp();
        // The base set-up runs first, so the data folder set here is the one in force when a test
        // body builds its battle.
        set_data_dir(VANTARO_BUILD_DIR);
    }
    // Starts a one-wave battle of two fire slimes against a single water slime with 100 hp. The
    // tests mostly drop the returned pointer and reach the same battle through the fixture's
    // battle member.
    Battle* one_slime() {
        Record q = one_wave(Record::array({Record{{"form", "slime_water_1"}, {"x", 180}, {"y", 120}, {"hp", 100}}}));
        return begin(q, party_of({"slime_fire_1", "slime_fire_1"}));
    }
    // Looks the panel up afresh on each call, so it follows the dialog that is open now. Null when
    // no dialog is open or when the child named Panel is not a Control, which is why tests assert
    // it before use.
    Control* panel() const {
        return battle->hud->dialog ? dynamic_cast<Control*>(battle->hud->dialog->find_child("Panel", false))
                                   : nullptr;
    }
    // The dialog's buttons and switches, top to bottom.
    std::vector<Button*> buttons() const {
        // The pointers are borrowed from the panel's children, so the list is good only while that
        // dialog stands.
        std::vector<Button*> out;
        if (Control* p = panel())
            for (auto& c : p->children())
                if (auto* b = dynamic_cast<Button*>(c.get())) out.push_back(b);
        // Sorting by y makes index order the order on screen, whatever order the children were
        // added in. The tests rely on it to find Resume at index 0 and to measure the gap between
        // neighbours.
        std::sort(out.begin(), out.end(), [](Button* a, Button* b) { return a->position().y < b->position().y; });
        return out;
    }
};

TEST_F(BattleHudDialogs, PauseMenuStacksItsButtonsTenApartUnderTheWholeTitle) {
    struct Case {
        const char* name;
        std::string quest;
    };
    // The second name is long enough to need more than one line, so the buttons have to move down
    // with the title instead of standing at a fixed height.
    const Case cases[] = {
        {"short quest name", "Test Quest"},
        {"quest name that wraps", "The Very Long Road Through The Sunken Marsh Of Many Echoes (Expert)"},
    };
    one_slime();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The name is changed before the menu opens, and each case opens its own menu, so one
        // battle serves both cases.
        battle->quest["name"] = c.quest;
        battle->hud->open_pause();
        ASSERT_TRUE(panel());
        auto* title = dynamic_cast<Label*>(panel()->find_child("Subtitle", false));
        ASSERT_TRUE(title) << "the quest name under the heading";
        auto* heading = dynamic_cast<Label*>(panel()->find_child("Title", false));
        ASSERT_TRUE(heading);
        // Position plus text size gives the bottom of the text as laid out, including wrapped
        // lines, not the bottom of the label's box.
        EXPECT_GE(title->position().y, heading->position().y + heading->text_size().y) << "the name stands under the heading";
        std::vector<Button*> list = buttons();
        // An assert, because the checks below read indices 0 and 3 directly.
        ASSERT_EQ(list.size(), 4u);
        EXPECT_EQ(list[0]->text(), "Resume");
        EXPECT_EQ(list[3]->text(), "Retreat");
        EXPECT_GE(list[0]->position().y, title->position().y + title->text_size().y)
            << "the first button stands clear of the title's last line";
        // Measures from the bottom of one button to the top of the next, so buttons of different
        // heights still have to stand exactly 10 px apart. It starts at 1 because the first button
        // has no neighbour above.
        for (size_t i = 1; i < list.size(); ++i)
            EXPECT_DOUBLE_EQ(list[i]->position().y - list[i - 1]->rect().end().y, 10.0) << list[i]->text();
        // The panel must reach at least to the bottom of the last button, so a wrapped title makes
        // the panel taller too.
        EXPECT_GE(panel()->size().y, list.back()->rect().end().y);
        list[0]->pressed.emit();  // resume
        // The condition is never true, so run_until serves as a plain wait, here of two frames.
        // The dialog has to be gone by then, which leaves the next case a clean start.
        run_until([] { return false; }, 2);
        EXPECT_EQ(battle->hud->dialog, nullptr);
    }
}

TEST_F(BattleHudDialogs, SoundSwitchesShowAndSetTheSettings) {
    one_slime();
    // One setting is on and the other off, so a single menu shows both states side by side. They
    // are set before the menu opens, since the switches are expected to show the stored values
    // from the start.
    save().set_setting("music", Record(true));
    save().set_setting("sfx", Record(false));
    Window window;
    WindowConfig cfg;
    cfg.headless = true;
    ASSERT_TRUE(window.open(cfg));
    battle->hud->open_pause();
    auto* music = dynamic_cast<CheckButton*>(panel()->find_child("music", false));
    auto* sound = dynamic_cast<CheckButton*>(panel()->find_child("sfx", false));
    ASSERT_TRUE(music && sound) << "both are on/off switches";
    EXPECT_TRUE(music->is_button_pressed());
    EXPECT_FALSE(sound->is_button_pressed());

    // On and off look different where the switch is drawn; the faces beside it look the same.
    window.draw(tree->root());
    Image img = window.read_frame();
    // Takes a point in the button's own coordinates through the button's global transform and then
    // to window pixels. The result is truncated to whole pixels, and the colour comes from the
    // frame read above, not from a live screen.
    auto at = [&](CheckButton* b, Vec2 local) {
        Vec2 p = window.to_window(b->get_global_transform().xform(local));
        return img.get_pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    // The rectangle comes from the music switch, yet its points are sampled on both buttons. That
    // works because the two are expected to have the same layout inside their own coordinates.
    Rect2 sw = music->switch_rect();
    Vec2 track_left = sw.position + Vec2(sw.size.x * 0.75, sw.size.y / 2);  // the knob's side when off
    EXPECT_NE(at(music, track_left).to_hex(), at(sound, track_left).to_hex());
    EXPECT_EQ(at(music, Vec2(6, 6)).to_hex(), at(sound, Vec2(6, 6)).to_hex()) << "one face for on and off";
    window.close();

    // Each press flips its switch: sfx goes from off to on, music from on to off. The checks read
    // the settings in the save data, so a switch that changed its looks without storing the value
    // would fail.
    sound->press();
    EXPECT_TRUE(get_bool(get_map(data(), "settings"), "sfx"));
    music->press();
    EXPECT_FALSE(get_bool(get_map(data(), "settings"), "music"));
}

TEST_F(BattleHudDialogs, HintBoxGrowsWithItsWrappedLines) {
    one_slime();
    BattleHud* hud = battle->hud;
    // The box is reached as the label's parent, so the label has to stay a direct child of the
    // bordered box.
    Control* box = dynamic_cast<Control*>(hud->hint_label->parent());
    ASSERT_TRUE(box);
    const std::pair<const char*, std::string> cases[] = {
        {"one line", "Waiting for Ann..."},
        {"several lines",
         "Waiting for Bartholomew-the-Unhurried, who has gone to make tea and will surely be back any moment now..."},
    };
    // Zero means not measured yet. The first case stores its height here and the second leaves it
    // alone, so after the loop the box's current height can be compared with the one-line height.
    double one_line = 0;
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        hud->hint(text);
        ASSERT_TRUE(box->is_visible());
        Rect2 label = hud->hint_label->rect();
        EXPECT_GE(label.size.y, hud->hint_label->text_size().y);
        EXPECT_LE(label.end().y, box->size().y - 2) << "the text ends inside the border";
        // The width stays at 320 px for short and long texts, so a longer hint can only make the
        // box taller.
        EXPECT_DOUBLE_EQ(box->size().x, 320.0);
        if (one_line == 0) one_line = box->size().y;
    }
    EXPECT_GT(box->size().y, one_line);
    // An empty text is the way to put the hint away: it hides the whole box, not just the label.
    hud->hint("");
    EXPECT_FALSE(box->is_visible());
}

TEST_F(BattleHudDialogs, AnEarlierShotsWaitLeavesTheNextCounter) {
    one_slime();
    BattleHud* hud = battle->hud;
    // At 60 frames a second the first wait of 0.6 s starts with hide_hits and would end at frame
    // 36. The new counter appears at frame 18 and is read at frame 18 + 24 = 42, or 0.7 s, so the
    // old wait has run out and must not have cleared it.
    hud->show_hits(3);
    hud->hide_hits();
    run_until([] { return false; }, 18);  // 0.3 s into the first wait
    hud->show_hits(2);                    // the next shot's second hit
    run_until([] { return false; }, 24);  // the first wait has ended
    EXPECT_EQ(hud->hit_label->text(), "2 HITS!");
    hud->hide_hits();
    // Nothing interrupts this second wait: 40 frames are about 0.67 s, past the 0.6 s, so the
    // counter empties.
    run_until([] { return false; }, 40);
    EXPECT_EQ(hud->hit_label->text(), "");
}

TEST_F(BattleHudDialogs, StageClearShowsTheTurnThatCleared) {
    one_slime();
    BattleHud* hud = battle->hud;
    EXPECT_EQ(hud->turn_label->text(), "TURN 0");
    // Each enemy takes exactly its remaining hp before the shot is launched, so the launched turn
    // is certain to be the one that clears the stage, whatever the ball hits.
    for (BattleEnemy* e : battle->alive_enemies()) e->take_damage(e->hp, false);
    battle->launch(Vec2(0.2, -1).normalized(), 0.5);
    // Waits for the banner and reads the turn label while it is up. The label must already count
    // the turn just played, 1 and not the 0 it showed before the launch.
    ASSERT_TRUE(run_until([&] { return hud->banner_label->text() == "STAGE CLEAR!"; }));
    EXPECT_EQ(hud->turn_label->text(), "TURN 1");
}

TEST_F(BattleHudDialogs, FallenLinkMemberBlinksRevivesAndTheLivingWearTheChainBadge) {
    Record a{{"form", "slime_water_1"}, {"x", 90}, {"y", 140}, {"hp", 100}, {"link", "pair"}};
    // The copy carries the link name "pair" along, so changing x alone gives a second member of
    // the same group. The third enemy has a link name nobody shares, which makes a group of one.
    Record b = a;
    b["x"] = 270;
    Record alone{{"form", "slime_water_1"}, {"x", 180}, {"y", 60}, {"hp", 100}, {"link", "solo"}};
    begin(one_wave(Record::array({a, b, alone})), party_of({"slime_fire_1"}));
    auto* links = dynamic_cast<BattleLinks*>(battle->find_child("Links"));
    ASSERT_TRUE(links);
    BattleEnemy* fallen = battle->enemies[0].get();
    BattleEnemy* standing = battle->enemies[1].get();
    fallen->take_damage(1000, false);
    ASSERT_TRUE(fallen->dead);

    // Shown and hidden in turns of a third of a second, over the fallen member only.
    links->t = 0.0;
    run_until([] { return false; }, 1);
    ASSERT_EQ(links->revive_labels().size(), 1u) << "the living and a group of one get no label";
    Label* label = links->revive_labels()[0];
    EXPECT_EQ(label->text(), "REVIVES!");
    EXPECT_TRUE(label->is_visible());
    EXPECT_NEAR(label->rect().center().x, fallen->position().x, 1.0);
    EXPECT_NEAR(label->rect().center().y, fallen->position().y, 1.0);
    run_until([] { return false; }, 20);
    EXPECT_FALSE(label->is_visible());
    run_until([] { return false; }, 20);
    EXPECT_TRUE(label->is_visible());

    // The chain badge stands by the living member, in the group's colour.
    Window window;
    WindowConfig cfg;
    cfg.headless = true;
    ASSERT_TRUE(window.open(cfg));
    window.draw(tree->root());
    Image img = window.read_frame();
    window.close();
    // The badge's place depends on the enemy's radius, so the offset is asked of BattleLinks
    // instead of being written here. The sum is in the links node's coordinates and is then taken
    // to global ones.
    Vec2 badge = links->get_global_transform().xform(standing->position() + BattleLinks::badge_offset(standing->radius));
    Color group = BattleLinks::COLS[0];
    // Searches the 3 by 3 pixels round a point and accepts a colour within 0.1 of the group's on
    // each channel, so rounding to whole pixels or a softened ring edge does not fail the test.
    auto near_group = [&](Vec2 local) {
        int hits = 0;  // the pixel or one of its neighbours (rings are 2 px wide)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                Vec2 p = window.to_window(badge + local + Vec2(dx, dy));
                Color c = img.get_pixel(static_cast<int>(p.x), static_cast<int>(p.y));
                if (std::abs(c.r - group.r) < 0.1 && std::abs(c.g - group.g) < 0.1 && std::abs(c.b - group.b) < 0.1)
                    ++hits;
            }
        return hits > 0;
    };
    // The two linked rings' outer edges, left and right of the badge's centre.
    EXPECT_TRUE(near_group(Vec2(-5, 0)));
    EXPECT_TRUE(near_group(Vec2(5, 0)));

    fallen->revive(0.5);
    run_until([] { return false; }, 1);
    // Passes both when the labels are kept but hidden and when the list is empty, so it fixes what
    // the player sees and not how labels are reused.
    for (Label* l : links->revive_labels()) EXPECT_FALSE(l->is_visible()) << "no label once it stands again";
}

}  // namespace
}  // namespace vt::testing
