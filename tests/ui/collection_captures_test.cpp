// Captures of the collection screens (box, monster, summon) on the shipped catalog and art, in
// English, Chinese and Korean, written to "captures/collection_*" of the build folder for a look
// (the pictures are not compared).
#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "engine/core/strings.h"
#include "engine/render/image.h"
#include "services/coach.h"
#include "services/lang.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "support/screen_world.h"
#include "services/endgame.h"
#include "ui/box_screen.h"
#include "ui/monster_screen.h"
#include "ui/summon_screen.h"
#include "services/gacha.h"

namespace vt {
namespace {

// Fills a save on the shipped catalog, walks the screens through states worth seeing and takes a
// picture of each. A test fails when a capture cannot be written, not when it looks wrong. Each
// test sets up its save once and then repeats its walk per language, so a pass must leave the save
// fit for the next one.
class CollectionCaptures : public testing::ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        start_shipped_world();
        data()["first_home_done"] = true;
        data()["gold"] = 123456;
        data()["gems"] = 2500;
    }
    // One picture stands for the whole generated art set; the tests skip when it is absent.
    bool have_art() const { return file_exists(std::string(VANTARO_BUILD_DIR) + "/assets/ui/gear.png"); }
    // The wait lets the screen settle, or lets an animation reach the moment to be shown. A failed
    // capture is reported by name and the walk goes on.
    void shoot(const std::string& name, double wait = 0.4) {
        run(wait);
        EXPECT_TRUE(save_capture("collection_" + name)) << name;
    }
    // A box of many families, levels and stars, with a full first deck.
    std::vector<int64_t> fill_box(int n) {
        std::vector<int64_t> uids;
        std::vector<std::string> forms;
        for (auto it = gd().forms.begin(); it != gd().forms.end(); ++it) forms.push_back(it.key());
        for (int i = 0; i < n; ++i) {
            // Stepping by 7 through the forms mixes families, and wraps round when the catalog is
            // shorter than the walk. No random numbers are used, so the box is the same on each
            // run.
            const std::string& f = forms[static_cast<size_t>(i * 7) % forms.size()];
            int64_t cap = get_int(gd().form(f), "max_level", 10);
            // The remainder keeps levels between 1 and the form's cap: with a cap of 20, the first
            // four monsters get levels 1, 14, 7 and 20. A cap of 0 would divide by zero.
            uids.push_back(get_int(save().add_monster(f, 1 + (i * 13) % cap), "uid"));
        }
        return uids;
    }
    static const std::vector<const char*>& langs() {
        static const std::vector<const char*> l = {"en", "zh", "ko"};
        return l;
    }
};

TEST_F(CollectionCaptures, BoxScreens) {
    if (!have_art()) GTEST_SKIP() << "no generated art";
    std::vector<int64_t> uids = fill_box(60);
    data()["box_limit"] = 60;
    // find_monster points into the save, so this locks the stored monster itself, the fourth
    // member of the first deck.
    save().find_monster(uids[3])->operator[]("locked") = true;
    data()["constellations"]["slime_fire"] = 2;
    save().add_monster("slime_fire_1", 20);
    save().add_monster("slime_fire_1", 5);
    data()["decks"] = Record::array({Record::array({uids[0], uids[1], uids[2], uids[3]}), Record::array(), Record::array()});
    for (const char* lang : langs()) {
        singleton<Lang>()->apply(lang, false);
        // The pass before ended on the empty second deck, so each language has to go back to the
        // first.
        data()["deck_index"] = 0;
        main->go_to("box");
        shoot("box_full");
        auto* box = static_cast<BoxScreen*>(main->screen());
        box->_on_slot(1);
        // Fields set by hand do not redraw anything, so _refresh must follow them. Order 3 is
        // newest first, the one BoxTest reaches after three taps on the sort button.
        box->_sort = 3;
        box->_filter = "fire";
        box->_refresh();
        shoot("box_slot_fire_newest");
        data()["deck_index"] = 1;
        main->go_to("box");
        shoot("box_empty_deck");
    }
}

TEST_F(CollectionCaptures, MonsterScreens) {
    if (!have_art()) GTEST_SKIP() << "no generated art";
    // A long-named 5-star with copies, plus bonuses, a rune and materials to choose.
    std::string form = "pup_fire_3";
    int64_t shown = get_int(save().add_monster(form, 60), "uid");
    // A reference into the save. All edits through it are done before more monsters are added,
    // since a growing box could move the record and leave the reference dangling.
    Record& m = *save().find_monster(shown);
    m["luck"] = 42;
    m["plus"] = Record{{"hp", 300}, {"atk", 120}, {"spd", 2.5}};
    m["locked"] = true;
    save().add_monster("pup_fire_1", 12);
    save().add_monster("pup_fire_2", 3);
    data()["constellations"]["pup_fire"] = 2;
    fill_box(12);
    for (const char* id : {"exp_s", "exp_m", "egg_hp", "egg_spd"}) save().add_item(id, 3);
    data()["cleared"]["story_abyss_trench_5_normal"] = true;
    data()["seen_features"]["runes"] = true;
    auto* eg = singleton<Endgame>();
    Record r1 = eg->add_rune("atk", 2);
    // This rune is equipped on nobody, so the rune tab has a free one to offer beside those worn
    // by the two monsters.
    eg->add_rune("hp", 0);
    int64_t starter = get_int(save().add_monster("slime_fire_3", 10), "uid");
    eg->equip(starter, get_int(eg->add_rune("combo", 3), "uid"));
    eg->equip(shown, get_int(r1, "uid"));
    int64_t low = get_int(save().add_monster("slime_water_1", 10), "uid");
    for (const char* lang : langs()) {
        singleton<Lang>()->apply(lang, false);
        for (const char* tab : {"info", "power", "evolve"}) {
            main->go_to("monster", make_nav_args({{"uid", shown}, {"tab", tab}}));
            shoot(std::string("monster_") + tab);
        }
        main->go_to("monster", make_nav_args({{"uid", starter}, {"tab", "rune"}}));
        shoot("monster_rune");
        auto* s = static_cast<MonsterScreen*>(main->screen());
        s->_show_tab("info");
        // The scroll range belongs to the tab being shown, so the tab is switched first and its
        // end is read afterwards.
        s->scroll()->set_scroll_vertical(s->scroll()->max_scroll());
        shoot("monster_info_bottom");
        s->_show_tab("power");
        // Items and a material are chosen but the action button is not pressed, so nothing is
        // spent and the next language finds the same stock.
        s->item_button("exp_m", true)->pressed.emit();
        s->item_button("egg_hp", true)->pressed.emit();
        if (!s->cards().empty()) s->cards()[0]->tapped.emit();
        shoot("monster_power_preview");
        main->go_to("monster", make_nav_args({{"uid", low}, {"tab", "evolve"}}));
        shoot("monster_low_evolve");
    }
    // Prints what the language service recorded as misses during the walk; they do not fail the
    // test.
    for (const std::string& miss : singleton<Lang>()->misses().list()) std::printf("MISS %s\n", miss.c_str());
}

// The questions that name the monster, whose Korean particles follow the name.
TEST_F(CollectionCaptures, MonsterQuestions) {
    if (!have_art()) GTEST_SKIP() << "no generated art";
    // Option1 is the second choice, the refusal. Refusing keeps the monster and closes the
    // question before the next navigation. A failed assertion here leaves the lambda, not the
    // test.
    auto answer_no = [&] {
        auto* no = dynamic_cast<Button*>(main->screen()->find_child("Option1"));
        ASSERT_NE(no, nullptr) << "no dialog open";
        no->pressed.emit();
        run(0.3);
    };
    for (const char* lang : langs()) {
        singleton<Lang>()->apply(lang, false);
        int64_t spare = get_int(save().add_monster("slime_water_1", 4), "uid");
        main->go_to("monster", make_nav_args({{"uid", spare}, {"tab", "info"}}));
        run(0.3);
        auto* s = static_cast<MonsterScreen*>(main->screen());
        s->action_button()->pressed.emit();
        shoot("monster_sell_question");
        answer_no();
        int64_t grown = get_int(save().add_monster("drake_fire_1", 60), "uid");
        Record cost = singleton<Progress>()->evolve_cost(save().monster(grown));
        // Grants exactly the items this evolution asks for, so that the button leads to the
        // question.
        for (const auto& [id, n] : cost["items"].items()) save().add_item(id, to_int(n));
        main->go_to("monster", make_nav_args({{"uid", grown}, {"tab", "evolve"}}));
        run(0.3);
        static_cast<MonsterScreen*>(main->screen())->action_button()->pressed.emit();
        shoot("monster_evolve_question");
        answer_no();
    }
}

TEST_F(CollectionCaptures, SummonScreens) {
    if (!have_art()) GTEST_SKIP() << "no generated art";
    data()["friend_points"] = 1234567;
    save().add_item("summon_ticket", 3);
    auto* gacha = singleton<Gacha>();
    // One summonable form of each rarity, and a copy at C6 for the longest tag.
    std::map<int, std::string> by_rarity;
    // A rarity with an empty pool gets no entry, so the loops below pass over it.
    for (int r = 2; r <= 5; ++r)
        if (Record pool = gacha->pool(r); !pool.empty()) by_rarity[r] = pool.back().get<std::string>();
    for (const char* lang : langs()) {
        singleton<Lang>()->apply(lang, false);
        main->go_to("summon");
        shoot("summon_standard");
        auto* s = static_cast<SummonScreen*>(main->screen());
        s->_switch(1);
        shoot("summon_friend");
        s->rates_button()->pressed.emit();
        shoot("summon_rates_friend");
        main->go_to("summon");
        s = static_cast<SummonScreen*>(main->screen());
        run(0.3);
        s->rates_button()->pressed.emit();
        shoot("summon_rates_standard");
        for (const auto& [rarity, form] : by_rarity) {
            main->go_to("summon");
            run(0.3);
            s = static_cast<SummonScreen*>(main->screen());
            // The animation runs as a task on the screen while shoot lets time pass, so the 1.9
            // seconds decide which moment is caught. The further second lets it play on before the
            // result is drawn.
            s->spawn(s->_drop_animation(rarity));
            shoot(format("summon_capsule_%d", rarity), 1.9);
            run(1.0);
            // Even rarities are shown as new and odd ones as copies. Rarity 5 gets 6 for the
            // longest tag, and the others use their own number.
            Record r{{"form", form}, {"rarity", rarity}, {"new", rarity % 2 == 0}, {"const", rarity == 5 ? 6 : rarity}};
            s->spawn(s->_single_result(r));
            shoot(format("summon_reveal_%d", rarity), 0.6);
        }
        main->go_to("summon");
        run(0.3);
        s = static_cast<SummonScreen*>(main->screen());
        Record results = Record::array();
        for (int i = 0; i < 10; ++i) {
            // Ten results cycle through the rarities 2, 3, 4, 5, giving three each of 2 and 3 and
            // two each of 4 and 5.
            int rarity = 2 + i % 4;
            // Checked with count because reading an absent rarity with [] would insert an empty
            // form into the map.
            if (!by_rarity.count(rarity)) continue;
            results.push_back(Record{{"form", by_rarity[rarity]}, {"rarity", rarity}, {"new", i % 3 == 0}, {"const", 1}});
        }
        s->spawn(s->_grid_results(results));
        shoot("summon_grid", 1.0);
    }
    for (const std::string& miss : singleton<Lang>()->misses().list()) std::printf("MISS %s\n", miss.c_str());
}

}  // namespace
}  // namespace vt
