// A scripted run of the collection screens on the shipped catalog, driven only by synthetic pointer
// input through the platform queue: summon ten, open the box, put a new monster in deck 2, power it
// up, evolve one, equip and remove a rune, merge a copy and sell a monster. After each step the save
// file on disk holds what the screen showed.
#include <gtest/gtest.h>

#include "engine/core/strings.h"
#include "services/coach.h"
#include "services/endgame.h"
#include "services/game_data.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "support/screen_world.h"
#include "ui/box_screen.h"
#include "ui/monster_screen.h"
#include "ui/result_tile.h"
#include "ui/summon_screen.h"

namespace vt {
namespace {

class CollectionRun : public testing::ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        start_shipped_world();
        save().debug_setup();
        data()["gems"] = 200;
        data()["gold"] = 500000;
        data()["box_limit"] = 100;
        data()["cleared"]["story_abyss_trench_5_normal"] = true;
        data()["seen_features"]["runes"] = true;
        // The developer save's extras: a monster ready to evolve with its price, a 5-star with a copy
        // to merge, and a rune.
        evolver = get_int(save().add_monster("pup_fire_1", 20), "uid");
        Record cost = singleton<Progress>()->evolve_cost(save().monster(evolver));
        for (const auto& [id, n] : cost["items"].items()) save().add_item(id, to_int(n));
        king = get_int(save().add_monster("slime_fire_3", 10), "uid");
        copy = get_int(save().add_monster("slime_fire_1", 4), "uid");
        rune = get_int(singleton<Endgame>()->add_rune("atk", 2), "uid");
        save().save();
        main->go_to("home");
        run(0.5);
    }
    template <class S>
    S* screen() {
        return dynamic_cast<S*>(main->screen());
    }
    void tap_on(Control* c) {
        ASSERT_NE(c, nullptr);
        tap(c->global_rect().center());
        run(0.3);  // past a new screen's input guard
    }
    Control* named(const std::string& name) { return dynamic_cast<Control*>(main->screen()->find_child(name)); }
    // Drags a list up with the finger until the control stands inside it.
    void bring_into_view(TouchScroll* list, Control* c) {
        ASSERT_NE(list, nullptr);
        ASSERT_NE(c, nullptr);
        for (int i = 0; i < 10 && c->global_rect().end().y > list->global_rect().end().y - 4; ++i) {
            Vec2 from = list->global_rect().center();
            press(from);
            frame();
            Vec2 at = from;
            for (int s = 0; s < 8; ++s) {
                Vec2 next = at - Vec2(0, 20);
                move(at, next);
                frame();
                at = next;
            }
            run(0.2);  // hold still so the release does not fling
            release(at);
            run(0.3);
        }
    }
    // Presses option i of the open dialog.
    void answer(int i) {
        run(0.1);
        tap_on(named(format("Option%d", i)));
        run(0.2);
    }
    Record disk_monster(int64_t uid) {
        for (const Record& m : get_list(saved(), "box"))
            if (get_int(m, "uid") == uid) return m;
        return Record::object();
    }
    int64_t evolver = 0, king = 0, copy = 0, rune = 0;
};

TEST_F(CollectionRun, EveryStepIsOnDiskAsShown) {
    // Summon ten from the dock.
    ASSERT_NE(named("Nav_summon"), nullptr) << main->screen()->name();
    tap_on(named("Nav_summon"));
    auto* summon = screen<SummonScreen>();
    ASSERT_NE(summon, nullptr) << main->screen()->name();
    size_t box_before = get_list(saved(), "box").size();
    tap_on(summon->ten_button());
    for (int i = 0; i < 600 && !summon->ok_button(); ++i) frame();
    ASSERT_NE(summon->ok_button(), nullptr);
    run(0.6);
    std::vector<std::string> shown;
    for (int i = 0; i < 10; ++i) {
        auto* tile = dynamic_cast<ResultTile*>(summon->overlay()->find_child(format("Tile_%d", i)));
        ASSERT_NE(tile, nullptr) << i;
        shown.push_back(tile->form_id);
    }
    Record disk = saved();
    Record box = get_list(disk, "box");
    ASSERT_EQ(box.size(), box_before + 10);
    EXPECT_EQ(get_int(disk, "gems"), 150);
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(get_str(box[box_before + i], "form"), shown[i]) << i;
    int64_t fresh = get_int(box[box_before], "uid");
    tap_on(summon->ok_button());
    run(0.4);
    ASSERT_NE(screen<SummonScreen>(), nullptr);

    // The box: deck 2, its first slot, the new monster.
    tap_on(screen<Screen>()->back_button());
    run(0.3);
    tap_on(named("Nav_box"));
    auto* box_screen = screen<BoxScreen>();
    ASSERT_NE(box_screen, nullptr);
    tap_on(box_screen->deck_tab(1));
    EXPECT_EQ(get_int(saved(), "deck_index"), 1);
    tap_on(box_screen->party_card(0));
    MonCard* card = nullptr;
    for (const auto& ref : box_screen->grid_cards())
        if (ref && ref->uid() == fresh) card = ref.get();
    bring_into_view(box_screen->scroll(), card);
    tap_on(card);
    EXPECT_EQ(box_screen->party_card(0)->uid(), fresh);
    Record decks = get_list(saved(), "decks");
    ASSERT_EQ(decks.size(), 3u);
    ASSERT_EQ(decks[1].size(), 1u);
    EXPECT_EQ(to_int(decks[1][0]), fresh);

    // Its monster screen: power it up with a spare monster.
    ASSERT_EQ(box_screen->_slot, -1);  // no slot selected: a grid tap opens the monster
    for (const auto& ref : box_screen->grid_cards())
        if (ref && ref->uid() == fresh) card = ref.get();
    bring_into_view(box_screen->scroll(), card);
    tap_on(card);
    auto* mon = screen<MonsterScreen>();
    ASSERT_NE(mon, nullptr);
    ASSERT_EQ(mon->uid, fresh);
    tap_on(mon->tab_button("power"));
    ASSERT_FALSE(mon->cards().empty());
    MonCard* material = mon->cards().back().get();  // the last summoned
    int64_t eaten = material->uid();
    bring_into_view(mon->scroll(), material);
    tap_on(material);
    bring_into_view(mon->scroll(), mon->action_button());
    tap_on(mon->action_button());
    Record fed = disk_monster(fresh);
    EXPECT_TRUE(disk_monster(eaten).empty());
    EXPECT_EQ(get_int(fed, "level"), get_int(mon->hero()->mon, "level"));
    EXPECT_EQ(get_int(fed, "exp"), get_int(mon->hero()->mon, "exp"));
    EXPECT_GT(get_int(fed, "exp") + get_int(fed, "level"), 1);

    // Evolve the one at its maximum level.
    main->go_to("monster", make_nav_args({{"uid", evolver}, {"back", "box"}}));
    run(0.4);
    mon = screen<MonsterScreen>();
    tap_on(mon->tab_button("evolve"));
    bring_into_view(mon->scroll(), mon->action_button());
    tap_on(mon->action_button());
    answer(0);
    run(0.5);
    EXPECT_EQ(get_str(disk_monster(evolver), "form"), "pup_fire_2");
    EXPECT_EQ(get_str(mon->hero()->mon, "form"), "pup_fire_2");
    EXPECT_EQ(mon->_tab, "info");

    // Equip the rune on the 5-star, then take it off.
    main->go_to("monster", make_nav_args({{"uid", king}, {"back", "box"}}));
    run(0.4);
    mon = screen<MonsterScreen>();
    tap_on(mon->tab_button("rune"));
    ASSERT_EQ(mon->rune_buttons().size(), 1u);
    tap_on(mon->rune_buttons()[0].get());
    EXPECT_EQ(get_int(disk_monster(king), "rune", -1), rune);
    ASSERT_NE(mon->body()->find_child("Equipped"), nullptr);
    tap_on(dynamic_cast<Control*>(mon->body()->find_child("RemoveRune")));
    EXPECT_EQ(get_int(disk_monster(king), "rune", -1), -1);
    EXPECT_EQ(mon->body()->find_child("Equipped"), nullptr);

    // Merge its copy.
    tap_on(mon->tab_button("info"));
    MonCard* copy_card = dynamic_cast<MonCard*>(mon->body()->find_child(format("Copy_%d", static_cast<int>(copy))));
    tap_on(copy_card);
    answer(0);
    EXPECT_TRUE(disk_monster(copy).empty());
    EXPECT_EQ(get_int(get_ref(saved(), "constellations"), "slime_fire"), 1);
    EXPECT_EQ(get_int(disk_monster(king), "luck"), get_int(mon->hero()->mon, "luck"));

    // Sell a summoned monster that stands in no deck.
    int64_t sold = get_int(box[box_before + 8], "uid");
    main->go_to("monster", make_nav_args({{"uid", sold}, {"back", "box"}}));
    run(0.4);
    mon = screen<MonsterScreen>();
    int64_t gold = get_int(saved(), "gold");
    std::string label = mon->action_button()->text();
    bring_into_view(mon->scroll(), mon->action_button());
    tap_on(mon->action_button());
    answer(0);
    run(0.3);
    EXPECT_TRUE(disk_monster(sold).empty());
    EXPECT_EQ(label, format("Sell for %d gold", static_cast<int>(get_int(saved(), "gold") - gold)));
    EXPECT_NE(screen<BoxScreen>(), nullptr);
}

}  // namespace
}  // namespace vt
