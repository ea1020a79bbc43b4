// Texts the game builds at run time ("Training 1: First Flight", "Fire Slayer: ...", "1,200 gems")
// found through the shipped tables by the game's own translator, so the tables hold the format
// strings and the pieces that the lookup puts back together, not only whole sentences.
#include <gtest/gtest.h>

#include "content/shipped_catalog.h"
#include "services/lang.h"

namespace vt::content {
namespace {

struct Case {
    const char* source;
    const char* zh;
    const char* ko;
};

class BuiltTexts : public ::testing::Test {
protected:
    void SetUp() override {
        zh.load_table(ShippedCatalog::get().zh);
        ko.load_table(ShippedCatalog::get().ko);
    }
    std::shared_ptr<Lang::MissList> misses = std::make_shared<Lang::MissList>();
    Lang::PatternTranslation zh{"zh", misses};
    Lang::PatternTranslation ko{"ko", misses};
};

TEST_F(BuiltTexts, RunTimeTextsTranslateThroughTheTables) {
    const Case cases[] = {
        {"Training 1: First Flight", "训练1：初次起飞", "훈련 1: 첫 비행"},
        {"Fire Slayer: x2 damage to Fire enemies.", "火杀手：x2伤害，对火属性敌人有效。", "불 슬레이어: x2 대미지, 불 속성 적에게 유효."},
        {"1,200 gems", "1,200宝石", "보석 1,200개"},
        {"Opens on Water days", "水之日开放", "물의 날에 열림"},
        // A name and a description are joined back with ": " before any template is tried.
        {"Today: Wood day", "今天: 木之日", "오늘: 나무의 날"},
        {"Need 5 x Fire Shard", "需要5个火之碎片", "5 x 불의 파편 필요"},
        {"Blaze Slime joined you!", "炎史莱姆加入了队伍！", "불꽃 슬라임 합류!"},
        {"Rune of Might S", "力量符文 S", "힘의 룬 S"},
        {"Story Verdant", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zh.lookup(c.source), c.zh) << c.source;
        EXPECT_EQ(ko.lookup(c.source), c.ko) << c.source;
    }
}

TEST_F(BuiltTexts, EveryCatalogTextIsFoundByTheTranslator) {
    std::vector<std::string> missing;
    for (const auto& text : ShippedCatalog::get().display_texts()) {
        if (zh.lookup(text).empty()) missing.push_back("zh: " + text);
        if (ko.lookup(text).empty()) missing.push_back("ko: " + text);
    }
    EXPECT_TRUE(missing.empty()) << listing(missing);
}

}  // namespace
}  // namespace vt::content
