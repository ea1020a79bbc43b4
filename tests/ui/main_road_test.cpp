// The main road of a new player, headless on the shipped catalog, through the screens' own input:
// onboarding (language, name, starter), the three training quests won by aimed launches with their
// results, home, the quest screen, a story quest's preview with a helper, its battle and results.
// Captures of every screen on the way go to "captures/road_*" of the build folder.
#include <gtest/gtest.h>

#include "battle/battle.h"
#include "battle/enemy.h"
#include "battle/unit.h"
#include "engine/core/files.h"
#include "engine/core/strings.h"
#include "engine/render/image.h"
#include "engine/ui/panel.h"
#include "services/coach.h"
#include "services/save_game.h"
#include "support/screen_world.h"
#include "ui/home_screen.h"
#include "ui/onboard_screen.h"
#include "ui/quest_screen.h"
#include "ui/results_screen.h"

namespace vt {
namespace {

// The helpers look up controls by node name and press them by a tap at their centre, so the walk
// depends on names and layout and not on the screens' inner calls.
class MainRoad : public testing::ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        // Comes after the base set-up so that it has the last word on the data folder. The build
        // folder is also where the test looks for the generated art.
        set_data_dir(VANTARO_BUILD_DIR);
    }
    void shoot(const std::string& name) {
        // Draws the tree as it stands without stepping it, so taking a capture does not move the
        // game on.
        window.draw(tree->root());
        std::string dir = std::string(VANTARO_BUILD_DIR) + "/captures";
        make_dirs(dir);
        window.read_frame().save_png(dir + "/road_" + name + ".png");
    }
    // Null when there is no screen, no child of that name, or a child that is not a button.
    // Callers can use it to probe for optional buttons.
    Button* named(const std::string& n) {
        Node* s = main->screen();
        return s ? dynamic_cast<Button*>(s->find_child(n)) : nullptr;
    }
    void tap_named(const std::string& n) {
        Button* b = named(n);
        ASSERT_NE(b, nullptr) << n;
        tap(b->global_rect().center());
        frame();
    }
    // Presses the open coach dialog's button with a tap.
    void tap_coach() {
        auto* coach = singleton<Coach>();
        // The dialog may open some frames after the step that causes it, so this waits up to 120
        // frames before it fails.
        for (int i = 0; i < 120 && !coach->is_showing(); ++i) frame();
        ASSERT_TRUE(coach->is_showing());
        Button* b = nullptr;
        // There is no break, so with several buttons directly in the panel the last one is taken.
        for (const auto& c : coach->panel()->children())
            if (auto* bb = dynamic_cast<Button*>(c.get())) b = bb;
        ASSERT_NE(b, nullptr);
        tap(b->global_rect().center());
        run(0.2);
    }
    // Plays the battle on screen by aiming every shot at the nearest enemy; true at a win.
    bool win_battle() {
        // A limit of 14400 frames turns a battle that never ends into a failure instead of a hang.
        for (int i = 0; i < 60 * 240; ++i) {
            auto* coach = singleton<Coach>();
            // An open dialog is dismissed directly, without a tap, so it can't hold up the play.
            if (coach->is_showing()) coach->press_button();
            auto* battle = dynamic_cast<Battle*>(main->screen());
            // The battle has given way to another screen: the results count as success, anything
            // else as failure.
            if (!battle) return dynamic_cast<ResultsScreen*>(main->screen()) != nullptr;
            // Shots go out in the aiming state alone; in the other states the loop just lets
            // frames pass.
            if (battle->state == Battle::State::AIM) {
                BattleUnit* u = battle->active_unit();
                BattleEnemy* e = u ? battle->nearest_enemy(u->position()) : nullptr;
                if (u && e) battle->launch((e->position() - u->position()).normalized(), 1.0);
            }
            frame();
        }
        return false;
    }
};

TEST_F(MainRoad, ANewPlayerReachesAStoryBattleThroughTheScreens) {
    // Without the generated pictures the test is skipped, not failed.
    if (!file_exists(std::string(VANTARO_BUILD_DIR) + "/assets/ui/gear.png")) GTEST_SKIP() << "no generated art";
    start_world();
    tree->set_time_scale(8.0);
    run(0.3);
    ASSERT_NE(dynamic_cast<OnboardScreen*>(main->screen()), nullptr);
    shoot("onboard_lang");
    tap_named("Lang_en");
    shoot("onboard_welcome");
    tap_named("Start");
    auto* ob = static_cast<OnboardScreen*>(main->screen());
    // Typed text goes to the focused control, so the field needs the focus before the text is
    // pushed.
    ob->name_field()->grab_focus();
    EventPump::push_text("Mika");
    frame();
    shoot("onboard_name");
    tap_named("Continue");
    tap(ob->card(0)->global_rect().center());
    shoot("onboard_starter");
    tap_named("Choose");
    tap_named("Option0");
    tap_coach();
    EXPECT_EQ(get_str(get_ref(data(), "player"), "name"), "Mika");

    // The "Tutorial" button on the results leads to the next training battle, which the assertion
    // at the top of the next round expects. After the third it brings a coach dialog and then
    // home.
    for (int n = 1; n <= 3; ++n) {
        ASSERT_NE(dynamic_cast<Battle*>(main->screen()), nullptr) << n;
        ASSERT_TRUE(win_battle()) << "training " << n;
        run(1.0);
        singleton<Coach>()->auto_dismiss = true;  // the ally reveal closes itself
        run(2.0);
        shoot("results_training_" + std::to_string(n));
        tap_named("Tutorial");
        if (n == 3) tap_coach();
    }
    ASSERT_NE(dynamic_cast<HomeScreen*>(main->screen()), nullptr);
    run(2.0);
    // Optional: without a "Collect" button on the home screen the walk simply goes on.
    if (Button* collect = named("Collect")) tap(collect->global_rect().center());
    run(0.5);
    shoot("home");
    tap_named("Quest");
    auto* qs = dynamic_cast<QuestScreen*>(main->screen());
    ASSERT_NE(qs, nullptr);
    run(0.5);
    if (singleton<Coach>()->is_showing()) tap_coach();
    shoot("quests");
    Button* region = nullptr;
    // Takes the last enabled region, as the loop has no break. The row search further down stops
    // at the first enabled one.
    for (const auto& c : qs->list()->children())
        if (auto* b = dynamic_cast<Button*>(c.get()); b && starts_with(b->name(), "Region_") && !b->is_disabled()) region = b;
    ASSERT_NE(region, nullptr);
    tap(region->global_rect().center());
    frame();
    Button* row = nullptr;
    for (const auto& c : qs->list()->children())
        if (auto* b = dynamic_cast<Button*>(c.get()); b && starts_with(b->name(), "Row_") && !b->is_disabled()) {
            row = b;
            break;
        }
    ASSERT_NE(row, nullptr);
    run(0.5);
    if (singleton<Coach>()->is_showing()) tap_coach();
    shoot("quest_region");
    tap(row->global_rect().center());
    run(0.3);
    shoot("quest_preview");
    Button* go = named("StartQuest");
    ASSERT_NE(go, nullptr);
    // `rfind` with position 0 can match at the start alone, so this tests for a prefix.
    EXPECT_EQ(go->text().rfind("Start with ", 0), 0u);
    tap(go->global_rect().center());
    frame();
    auto* battle = dynamic_cast<Battle*>(main->screen());
    ASSERT_NE(battle, nullptr);
    // The deck's monsters and the helper make four, with the helper in the last place.
    EXPECT_EQ(battle->party_defs.size(), 4u);
    EXPECT_TRUE(get_bool(battle->party_defs.back(), "helper"));
    run(0.5);
    shoot("story_battle");
    // The outcome is settled by the check for a results screen below, so the returned value is not
    // used.
    win_battle();
    run(1.0);
    auto* results = dynamic_cast<ResultsScreen*>(main->screen());
    ASSERT_NE(results, nullptr);
    shoot("story_results");
}

}  // namespace
}  // namespace vt
