// The translation tables as shipped: their shape, an entry in Chinese and Korean for every text the
// catalog shows, and translations that keep the English text's placeholders, so a filled-in template
// never loses a number or swaps a name for a count. A failing check lists every text still missing.
#include <gtest/gtest.h>

#include <regex>

#include "content/shipped_catalog.h"
#include "engine/core/strings.h"

namespace vt::content {
namespace {

// The kinds of a text's printf placeholders in order ("%%" is a literal percent), plus its "{v}" count.
std::string placeholder_kinds(const std::string& text) {
    static const std::regex ph("%[-+0-9.]*[dsf]");
    std::string plain = replace_all(text, "%%", "");
    std::string kinds;
    for (auto it = std::sregex_iterator(plain.begin(), plain.end(), ph); it != std::sregex_iterator(); ++it)
        kinds += it->str().back();
    size_t v = 0;
    for (size_t at = text.find("{v}"); at != std::string::npos; at = text.find("{v}", at + 1)) ++v;
    return kinds + "/" + std::to_string(v);
}

class Translations : public ::testing::TestWithParam<const char*> {
protected:
    const ShippedCatalog& cat = ShippedCatalog::get();
    const Record& table() const { return std::string(GetParam()) == "zh" ? cat.zh : cat.ko; }
};

TEST_P(Translations, EveryEntryIsANonEmptyStringWithTheSamePlaceholders) {
    ASSERT_TRUE(table().is_object());
    std::vector<std::string> bad;
    for (const auto& [en, tr] : table().items()) {
        if (!tr.is_string() || tr.get<std::string>().empty()) {
            bad.push_back(en + ": not a non-empty string");
            continue;
        }
        if (placeholder_kinds(en) != placeholder_kinds(tr.get<std::string>()))
            bad.push_back(en + " -> " + tr.get<std::string>());
    }
    EXPECT_TRUE(bad.empty()) << join(bad, "\n  ");
}

TEST_P(Translations, EveryCatalogTextHasAnEntry) {
    std::vector<std::string> missing;
    for (const auto& text : cat.display_texts())
        if (!has_key(table(), text)) missing.push_back(text);
    EXPECT_TRUE(missing.empty()) << missing.size() << " catalog texts have no " << GetParam()
                                 << " translation:\n  " << join(missing, "\n  ");
}

TEST_P(Translations, TranslationsAreInTheTargetScript) {
    // A Chinese or Korean entry that is the English text again is a forgotten translation; names of
    // the game itself and pure numbers or stat labels may stay as they are.
    std::vector<std::string> same;
    for (const auto& [en, tr] : table().items()) {
        if (!tr.is_string() || tr.get<std::string>() != en) continue;
        bool latin_word = std::regex_search(en, std::regex("[a-z]{3,}"));
        if (latin_word && en.rfind("Google Play", 0) != 0 && en.rfind("Vantaro", 0) != 0) same.push_back(en);
    }
    EXPECT_TRUE(same.empty()) << join(same, "\n  ");
}

INSTANTIATE_TEST_SUITE_P(Languages, Translations, ::testing::Values("zh", "ko"));

TEST(Glossary, EveryTermHasAChineseAndAKoreanColumn) {
    const Record& g = ShippedCatalog::get().glossary;
    ASSERT_TRUE(g.is_object());
    EXPECT_GE(g.size(), 20u);
    for (const auto& [term, cols] : g.items()) {
        ASSERT_TRUE(cols.is_array()) << term;
        ASSERT_EQ(cols.size(), 2u) << term;
        for (const auto& c : cols) EXPECT_TRUE(c.is_string() && !c.get<std::string>().empty()) << term;
    }
}

}  // namespace
}  // namespace vt::content
