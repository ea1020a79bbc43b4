// The texts a fight shows beyond the catalog's own names: the combo names, the hazard and panel
// names, what a hazard, panel, item, strike shot or party bonus calls out as it acts, and every
// lesson's title and text, each found in Chinese and Korean by the game's own translator (texts
// with a count in them are checked filled in, as the battle builds them).
#include <gtest/gtest.h>

#include "battle/combos.h"
#include "battle/gimmick.h"
#include "content/shipped_catalog.h"
#include "services/coach.h"
#include "services/lang.h"

namespace vt::content {
namespace {

class BattleTexts : public ::testing::Test {
protected:
    void SetUp() override {
        zh.load_table(ShippedCatalog::get().zh);
        ko.load_table(ShippedCatalog::get().ko);
    }
    // Each text the translators cannot find, marked with the language.
    std::vector<std::string> untranslated(const std::vector<std::string>& texts) {
        std::vector<std::string> missing;
        for (const auto& t : texts) {
            if (zh.lookup(t).empty()) missing.push_back("zh: " + t);
            if (ko.lookup(t).empty()) missing.push_back("ko: " + t);
        }
        return missing;
    }
    std::shared_ptr<Lang::MissList> misses = std::make_shared<Lang::MissList>();
    Lang::PatternTranslation zh{"zh", misses};
    Lang::PatternTranslation ko{"ko", misses};
};

TEST_F(BattleTexts, ComboAndHazardNames) {
    std::vector<std::string> texts;
    for (const auto& [kind, text] : get_ref(ShippedCatalog::get().items, "combos").items())
        texts.push_back(Combos::name_of(kind));
    ASSERT_EQ(texts.size(), 16u);
    for (const char* key : {"gravity", "warp", "mine", "hex", "speed_up", "slow", "heal_panel", "block", "bounce_block",
                            "pierce_block", "wind", "laser_barrier"}) {
        const BattleGimmick::Kind* k = BattleGimmick::kind(key);
        ASSERT_TRUE(k) << key;
        texts.push_back(k->name);
    }
    EXPECT_TRUE(untranslated(texts).empty()) << listing(untranslated(texts));
}

TEST_F(BattleTexts, EveryLessonTitleAndText) {
    std::vector<std::string> texts;
    for (const auto& l : Coach::LESSONS) {
        texts.push_back(l.title);
        texts.push_back(l.text);
    }
    EXPECT_TRUE(untranslated(texts).empty()) << listing(untranslated(texts));
}

TEST_F(BattleTexts, CallOutsOfHazardsItemsCombosAndBonuses) {
    const std::vector<std::string> texts = {
        // Hazards, panels and items as a shot meets them.
        "BOOM!", "BURN!", "HEXED!", "SPEED UP!", "SLOW", "SLOWED", "ANTI-GRAVITY", "WIND!", "SWORD!", "SS -3",
        "GUIDE!", "MINE x2", "MINE x4", "ANTI-WALL x1.3", "SWORD x1.5",
        // Combos and the allies they set off.
        "FRIEND x2", "FRIEND x3", "ATK UP", "SS -1",
        // Strike shots and the shot itself.
        "STRIKE SHOT!", "Strike Shot cancelled", "POWER MODE", "BASH!", "Speed up!", "CRITICAL!", "WEAK SPOT BREAK!",
        "12 HITS!",
        // Party bonuses and the enemies' side of the fight.
        "CONNECT!", "LAST STAND!", "ARMOR BREAK!", "LINK REVIVE", "LINK BROKEN", "REVIVES!", "PARALYZED",
        "POISON", "HEX", "STUN",
    };
    EXPECT_TRUE(untranslated(texts).empty()) << listing(untranslated(texts));
}

}  // namespace
}  // namespace vt::content
