// Captures of battle states on the shipped catalog and art in English, Chinese and Korean, written to
// "captures/" of the build folder for a look (the pictures are not compared): a skinned boss with its
// panel, the pause menu over a long quest name, a wrapped hint, a linked pair with one member fallen,
// and the hit counter; every lesson's dialog, checked to fit the screen.
#include <gtest/gtest.h>

#include "battle/shipped_battle_world.h"
#include "engine/core/files.h"
#include "engine/render/image.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "battle/battle_views.h"
#include "services/coach.h"
#include "services/lang.h"
#include "services/ui_theme.h"

namespace vt::testing {
namespace {

class BattleStateCaptures : public ShippedBattleWorld {
protected:
    void shoot(const std::string& name) {
        run_until([] { return false; }, 6);
        window.draw(tree->root());
        std::string dir = std::string(VANTARO_BUILD_DIR) + "/captures";
        make_dirs(dir);
        EXPECT_TRUE(window.read_frame().save_png(dir + "/battle_" + name + "_" + singleton<Lang>()->code + ".png"));
    }
};

TEST_F(BattleStateCaptures, HudStatesInThreeLanguages) {
    if (!file_exists(std::string(VANTARO_BUILD_DIR) + "/assets/bosses/dragonlord_fire_idle.png"))
        GTEST_SKIP() << "no generated art";
    Record boss{{"form", "harpy_fire_3"}, {"x", 180}, {"y", 130}, {"hp", Record::array({5000, 5000, 5000})},
                {"boss", true},          {"timer", 9}, {"skin", "dragonlord"}};
    Record linked{{"form", "slime_water_1"}, {"x", 60}, {"y", 290}, {"hp", 100}, {"link", "pair"}, {"timer", 9}};
    Record partner = linked;
    partner["x"] = 300;
    Record quest = one_wave(Record::array({boss, linked, partner}));
    quest["name"] = "Ember Peaks 5: The Dragonlord Wakes (Hard)";
    for (const char* code : {"en", "zh", "ko"}) {
        SCOPED_TRACE(code);
        // A fresh battle in each language, as a player meets it (texts translate when they are set).
        start();
        singleton<Lang>()->apply(code, false);
        singleton<Coach>()->enabled = false;
        results.clear();
        auto fresh = std::make_unique<Battle>();
        fresh->configure(quest, party_of({"pup_water_3", "frog_water_3", "chick_wood_3", "beetle_fire_3"}, 30),
                         Record::object(), 11);
        battle = tree->root()->add_child(std::move(fresh));
        ASSERT_TRUE(run_until([&] { return battle->state == Battle::State::AIM; }));
        battle->hud->refresh();
        battle->hud->show_hits(7);
        BattleEnemy* fallen = battle->enemies[1].get();
        if (!fallen->dead) fallen->take_damage(1000, false);
        if (auto* links = dynamic_cast<BattleLinks*>(battle->find_child("Links"))) links->t = 0.0;
        run_until([] { return false; }, 40);  // the death fade ends
        if (auto* links = dynamic_cast<BattleLinks*>(battle->find_child("Links"))) links->t = 0.0;
        shoot("boss_links_hits");
        battle->hud->hint("Waiting for the host to continue...");
        shoot("hint");
        battle->hud->hint("");
        battle->hud->open_pause();
        shoot("pause");
        // The heading's glyphs and the quest name's never touch: a row without gold lies between.
        {
            Control* panel = dynamic_cast<Control*>(battle->hud->dialog->find_child("Panel", false));
            ASSERT_TRUE(panel);
            auto* head = dynamic_cast<Label*>(panel->find_child("Title", false));
            auto* name = dynamic_cast<Label*>(panel->find_child("Subtitle", false));
            ASSERT_TRUE(head && name);
            window.draw(tree->root());
            Image img = window.read_frame();
            auto gold_row = [&](double y) {
                for (double x = panel->global_rect().position.x; x < panel->global_rect().end().x; x += 1) {
                    Vec2 p = window.to_window(Vec2(x, y));
                    Color c = img.get_pixel(static_cast<int>(p.x), static_cast<int>(p.y));
                    if (std::abs(c.r - UiTheme::GOLD.r) < 0.08 && std::abs(c.g - UiTheme::GOLD.g) < 0.08 &&
                        std::abs(c.b - UiTheme::GOLD.b) < 0.08)
                        return true;
                }
                return false;
            };
            int runs = 0;
            bool in = false;
            for (double y = head->global_rect().position.y - 4; y < name->global_rect().position.y + 14; y += 1) {
                bool g = gold_row(y);
                if (g && !in) ++runs;
                in = g;
            }
            EXPECT_GE(runs, 2) << "the heading and the name are apart";
        }
        if (Control* d = battle->hud->dialog)
            for (auto& c : d->find_child("Panel", false)->children())
                if (auto* b = dynamic_cast<Button*>(c.get()); b && b->text() == "Resume") b->pressed.emit();
        run_until([] { return false; }, 2);
    }
}

// Every lesson's dialog over a battle, in each language: inside the screen, its title within the
// title row beside the icon; the longest ones captured for a look.
TEST_F(BattleStateCaptures, LessonsFitTheScreenInThreeLanguages) {
    if (!file_exists(std::string(VANTARO_BUILD_DIR) + "/assets/ui/sword.png")) GTEST_SKIP() << "no generated art";
    Record quest = one_wave(Record::array({Record{{"form", "slime_water_1"}, {"x", 180}, {"y", 150}, {"hp", 100}}}));
    for (const char* code : {"en", "zh", "ko"}) {
        SCOPED_TRACE(code);
        start();
        singleton<Lang>()->apply(code, false);
        Coach* coach = singleton<Coach>();
        coach->enabled = false;
        auto fresh = std::make_unique<Battle>();
        fresh->configure(quest, party_of({"pup_water_3", "frog_water_3"}, 30), Record::object(), 3);
        battle = tree->root()->add_child(std::move(fresh));
        ASSERT_TRUE(run_until([&] { return battle->state == Battle::State::AIM; }));
        for (const Coach::Lesson& l : Coach::LESSONS) {
            SCOPED_TRACE(l.key);
            battle->spawn(coach->say(l.title, l.text, l.icon));
            run_until([&] { return coach->panel() != nullptr; }, 2);
            run_until([] { return false; }, 12);  // the pop-in ends
            Panel* panel = coach->panel();
            ASSERT_TRUE(panel);
            Rect2 r = panel->global_rect();
            EXPECT_TRUE(r.left() >= 0 && r.top() >= 0 && r.right() <= 360 && r.bottom() <= 640)
                << r.left() << "," << r.top() << " " << r.size.x << "x" << r.size.y;
            for (auto& c : panel->children()) {
                if (auto* label = dynamic_cast<Label*>(c.get()); label && label->text() == l.title) {
                    EXPECT_LE(label->text_size().y, Coach::ICON_SIZE) << label->text();
                }
            }
            for (const char* shown : {"element", "hexed", "luck_skill", "mine"}) {
                if (std::string(l.key) == shown) shoot(std::string("lesson_") + shown);
            }
            coach->press_button();
            run_until([] { return false; }, 2);
        }
    }
}

}  // namespace
}  // namespace vt::testing
