// The monster roster as shipped: shape of every family and form, the vocabulary of its keys, the
// forms the rules name, and the roster-wide promises (tier 3 of every arch in every element, pools).
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "content/shipped_catalog.h"
#include "content/vocabulary.h"
#include "engine/core/strings.h"

namespace vt::content {
namespace {

// A key passes if ABILITIES holds it outright, or if it splits into exactly three parts: "slayer",
// a known element and a known grade. "slayer_race" splits into only two parts, so it can pass only
// through ABILITIES.
bool known_ability(const std::string& key) {
    if (ABILITIES.count(key)) return true;
    // slayer_<element>_<grade>
    auto parts = split(key, "_");
    // The size test comes first, so short-circuiting keeps parts[1] and parts[2] from being read
    // when the key has fewer parts.
    return parts.size() == 3 && parts[0] == "slayer" &&
           std::find(ELEMENTS.begin(), ELEMENTS.end(), parts[1]) != ELEMENTS.end() && SLAYER_GRADES.count(parts[2]);
}

class Roster : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, but this reference points at one shared
    // catalog, so the files are not parsed again.
    const ShippedCatalog& cat = ShippedCatalog::get();
};

TEST_F(Roster, EveryCatalogFileParses) {
    EXPECT_TRUE(cat.all_parsed);
    EXPECT_TRUE(cat.monsters.is_object());
    EXPECT_TRUE(get_ref(cat.monsters, "families").is_array());
    // The loops in the tests below pass when there is nothing to visit. This floor keeps a nearly
    // empty roster from passing unnoticed. Families are counted by distinct id, since the map
    // keeps one entry per id.
    EXPECT_GT(cat.families.size(), 50u);
}

TEST_F(Roster, FamiliesFollowTheIdRuleAndVocabulary) {
    std::vector<std::string> bad;
    // Walks the raw list and not cat.families, because the map sorts by id and merges families
    // that share one.
    for (const auto& fam : get_list(cat.monsters, "families")) {
        std::string id = get_str(fam, "id"), el = get_str(fam, "element"), arch = get_str(fam, "arch");
        // Arch "slime" with element "wood" must have the id "slime_wood". Other tests rebuild
        // family and form ids from these parts.
        if (id != arch + "_" + el) bad.push_back(id + ": id is not arch_element");
        if (std::find(ELEMENTS.begin(), ELEMENTS.end(), el) == ELEMENTS.end()) bad.push_back(id + ": element " + el);
        if (get_str(fam, "race").empty()) bad.push_back(id + ": no race");
        if (get_str(fam, "source").empty()) bad.push_back(id + ": no source");
        auto forms = get_list(fam, "forms");
        if (forms.empty()) bad.push_back(id + ": no forms");
        // The expected tier comes from the position in the list, so a gap, a repeat or a swapped
        // pair shows up. The second form of "slime_wood" must be "slime_wood_2" and carry tier 2.
        int tier = 0;
        for (const auto& f : forms) {
            ++tier;
            std::string fid = get_str(f, "id");
            if (fid != id + "_" + std::to_string(tier)) bad.push_back(fid + ": not in tier order");
            if (get_int(f, "tier") != tier) bad.push_back(fid + ": tier " + std::to_string(get_int(f, "tier")));
        }
    }
    EXPECT_TRUE(bad.empty()) << listing(bad);
}

TEST_F(Roster, FormsHaveTheKeysTheRulesRead) {
    // Problems are collected and checked once at the end, so a single run reports faulty forms
    // together instead of stopping at the first.
    std::vector<std::string> bad;
    for (const auto& [id, f] : cat.forms) {
        // clang 14 cannot capture a structured binding; the lambda takes a named copy.
        auto fail = [&bad, name = id](const std::string& why) { bad.push_back(name + ": " + why); };
        if (get_str(f, "name").empty()) fail("no name");
        int64_t rarity = get_int(f, "rarity");
        if (rarity < 1 || rarity > 6) fail("rarity out of 1..6");
        if (get_int(f, "max_level") < 1) fail("no max_level");
        if (get_real(f, "hp") <= 0 || get_real(f, "atk") <= 0 || get_real(f, "spd") <= 0) fail("stats not positive");
        if (get_str(f, "sprite") != "assets/monsters/" + id + ".png") fail("sprite path " + get_str(f, "sprite"));
        if (!MOVES.count(get_str(f, "move"))) fail("move " + get_str(f, "move"));
        if (get_str(f, "type").empty()) fail("no type");
        if (!has_key(f, "abilities") || !get_ref(f, "abilities").is_array()) fail("abilities not a list");
        for (const auto& a : get_list(f, "abilities"))
            if (!a.is_string() || !known_ability(a.get<std::string>())) fail("ability " + a.dump());
        // A gauge list is optional: nothing here demands one, but an entry it does hold must be a
        // known ability key.
        for (const auto& a : get_list(f, "gauge"))
            if (!a.is_string() || !known_ability(a.get<std::string>())) fail("gauge ability " + a.dump());
        for (const char* key : {"combo", "sub_combo"}) {
            // Skipping an absent key makes sub_combo optional. A missing combo is reported
            // separately after this loop.
            if (!has_key(f, key)) continue;
            auto c = get_map(f, key);
            if (!COMBOS.count(get_str(c, "type"))) fail(std::string(key) + " type " + get_str(c, "type"));
            // The default of -1 makes a missing power fail, while an explicit 0 is accepted.
            if (get_real(c, "power", -1) < 0) fail(std::string(key) + " power");
        }
        if (!has_key(f, "combo")) fail("no combo");
        auto ss = get_map(f, "ss");
        if (!STRIKE_SHOTS.count(get_str(ss, "type"))) fail("strike shot " + get_str(ss, "type"));
        if (get_str(ss, "name").empty() || get_int(ss, "turns") < 1) fail("strike shot name or turns");
        // A second stage is never required, but a form of tier 1 or 2 must not have one.
        if (has_key(ss, "stage2") && get_int(f, "tier") < 3) fail("stage2 below tier 3");
        if (has_key(f, "luck_skill") && !LUCK_SKILLS.count(get_str(f, "luck_skill"))) fail("luck skill");
        if (has_key(f, "connect")) {
            auto c = get_map(f, "connect");
            if (!CONNECT_CONDS.count(get_str(c, "cond"))) fail("connect cond " + get_str(c, "cond"));
            if (get_list(c, "abilities").empty() || get_str(c, "text").empty()) fail("connect abilities or text");
            for (const auto& a : get_list(c, "abilities"))
                if (!a.is_string() || !known_ability(a.get<std::string>())) fail("connect ability " + a.dump());
        }
        // The ability and the key must come as a pair. Comparing the two flags catches both
        // directions: the ability without a race to apply it to, and a race without the ability.
        bool race_slayer = false;
        for (const auto& a : get_list(f, "abilities")) race_slayer |= a == "slayer_race";
        if (race_slayer != has_key(f, "slayer_race")) fail("slayer_race ability and key disagree");
    }
    EXPECT_TRUE(bad.empty()) << listing(bad);
}

TEST_F(Roster, RaceSlayersNameARaceOfTheRoster) {
    std::set<std::string> races;
    // The allowed races are those the families themselves carry, so a misspelled race on a slayer
    // form fails here.
    for (const auto& [id, fam] : cat.families) races.insert(get_str(fam, "race"));
    for (const auto& [id, f] : cat.forms) {
        if (has_key(f, "slayer_race")) {
            EXPECT_TRUE(races.count(get_str(f, "slayer_race"))) << id;
        }
    }
}

TEST_F(Roster, EveryFormTheRulesNameExists) {
    for (const auto& id : NAMED_FORMS) EXPECT_TRUE(cat.has_form(id)) << id;
}

TEST_F(Roster, EveryArchHasATierThreeFormInAllFiveElements) {
    std::map<std::string, std::set<std::string>> tier3;
    for (const auto& [id, f] : cat.forms) {
        // A form id minus its last "_" part is its family id: "slime_wood_3" gives "slime_wood".
        // at() throws if that family is absent, which fails the test, so this step depends on the
        // id rule checked above.
        auto fam = cat.families.at(id.substr(0, id.rfind('_')));
        if (get_int(f, "tier") == 3) tier3[get_str(fam, "arch")].insert(get_str(fam, "element"));
    }
    for (const auto& [id, fam] : cat.families) {
        std::string arch = get_str(fam, "arch");
        // The set counts distinct elements, so two tier 3 forms of one element count once. For an
        // arch with no tier 3 form, operator[] adds an empty set and the check fails with size 0.
        EXPECT_EQ(tier3[arch].size(), 5u) << arch;
    }
}

// Each template is filled with each element, so "slime_%s_1" with "wood" asks for "slime_wood_1".
// Six templates and three elements make 18 ids.
TEST_F(Roster, TutorialEnemiesExistInEveryElementAStarterBeats) {
    // Starters are fire, water and wood, so tutorial enemies are wood, fire and water forms.
    for (const char* el : {"wood", "fire", "water"})
        for (const char* form : {"slime_%s_1", "beetle_%s_1", "beast_%s_1", "beast_%s_2", "bird_%s_1", "treant_%s_3"})
            EXPECT_TRUE(cat.has_form(vt::format(form, el))) << vt::format(form, el);
}

TEST_F(Roster, StartersAreNotSummonableAndEvolveIntoTheirPitchedForms) {
    const std::map<std::string, std::string> pitched = {
        {"partner_fire", "Infernal Wyrm"}, {"partner_water", "Abyssal Warden"}, {"partner_wood", "Elder Guardian"}};
    for (const auto& [fam, name] : pitched) {
        // Must be an ASSERT: at() below would throw for a missing family, whereas this stops the
        // test with the family's name.
        ASSERT_TRUE(cat.families.count(fam)) << fam;
        EXPECT_EQ(get_str(cat.families.at(fam), "source"), "starter");
        bool found = false;
        // The name may belong to any form of the family, since the loop does not look at the tier.
        for (const auto& f : get_list(cat.families.at(fam), "forms")) found |= get_str(f, "name") == name;
        EXPECT_TRUE(found) << fam << " never becomes " << name;
    }
    EXPECT_EQ(get_str(cat.forms.at("partner_fire_1"), "move"), "bounce");
    EXPECT_EQ(get_str(get_map(cat.forms.at("partner_fire_1"), "combo"), "type"), "blast");
    EXPECT_EQ(get_str(cat.forms.at("partner_water_1"), "move"), "pierce");
    EXPECT_EQ(get_str(get_map(cat.forms.at("partner_water_1"), "combo"), "type"), "laser_cross");
    EXPECT_EQ(get_str(get_map(cat.forms.at("partner_wood_1"), "combo"), "type"), "heal_bullet");
}

TEST_F(Roster, SummonPoolsCoverTwoToFiveStars) {
    std::map<int64_t, int> pool;
    for (const auto& [id, fam] : cat.families) {
        if (SOURCES_DROP_ONLY.count(get_str(fam, "source"))) continue;
        // A family counts once, under the rarity of its first form; the rarities of its later
        // forms do not fill a pool.
        pool[get_int(get_list(fam, "forms")[0], "rarity")]++;
    }
    for (int stars = 2; stars <= 5; ++stars) EXPECT_GT(pool[stars], 0) << stars << "-star pool is empty";
}

TEST_F(Roster, DropOnlyFamiliesCoverTheCollectionMissions) {
    // Pirates in five colours with a tier-3 captain, three adventurer classes, six boss beasts in every element.
    std::map<std::string, std::set<std::string>> drop_arch_elements;
    for (const auto& [id, fam] : cat.families) {
        // Only the exact source "boss_drop" is looked at here, unlike the summon test, which uses
        // the whole SOURCES_DROP_ONLY set.
        if (get_str(fam, "source") != "boss_drop") continue;
        drop_arch_elements[get_str(fam, "arch")].insert(get_str(fam, "element"));
        auto first = get_list(fam, "forms")[0];
        EXPECT_GE(get_int(first, "rarity"), 2) << id << " would be missing from the dex";
    }
    EXPECT_EQ(drop_arch_elements["pirate"].size(), 5u);
    for (const char* adv : {"warrior", "wizard", "ranger"}) EXPECT_EQ(drop_arch_elements[adv].size(), 5u) << adv;
    // Whatever is neither pirate nor adventurer counts as a beast. A new boss_drop arch therefore
    // raises the total to 7 and fails until this test is updated with it.
    int beasts = 0;
    for (const auto& [arch, els] : drop_arch_elements)
        if (arch != "pirate" && arch != "warrior" && arch != "wizard" && arch != "ranger") {
            ++beasts;
            EXPECT_EQ(els.size(), 5u) << arch;
        }
    EXPECT_EQ(beasts, 6);
}

TEST_F(Roster, EvolutionRaisesStatsAndNeverLowersRarity) {
    for (const auto& [id, fam] : cat.families) {
        auto forms = get_list(fam, "forms");
        // Starting at 1 pairs each form with the one before it, so a family with a single form has
        // nothing to compare. Rarity may stay equal between steps, but atk and hp must strictly
        // rise; spd is not compared.
        for (size_t i = 1; i < forms.size(); ++i) {
            EXPECT_GE(get_int(forms[i], "rarity"), get_int(forms[i - 1], "rarity")) << get_str(forms[i], "id");
            EXPECT_GT(get_real(forms[i], "atk"), get_real(forms[i - 1], "atk")) << get_str(forms[i], "id");
            EXPECT_GT(get_real(forms[i], "hp"), get_real(forms[i - 1], "hp")) << get_str(forms[i], "id");
        }
    }
}

}  // namespace
}  // namespace vt::content
