/*
 * Shows how a registry looks messages up in the translators added to it, using a map-backed
 * translator. An answer needs the translator's locale to equal the registry's current one.
 */
#include "engine/core/translation.h"

#include <gtest/gtest.h>

#include <map>

namespace vt {
namespace {

class MapTranslator : public Translator {
public:
    explicit MapTranslator(std::map<std::string, std::string> m) : _m(std::move(m)) {}
    std::string message(std::string_view s) override {
        auto it = _m.find(std::string(s));
        // An empty string means "not known here"; the registry then hands back the source text, as
        // for "Quit".
        return it == _m.end() ? std::string() : it->second;
    }

private:
    std::map<std::string, std::string> _m;
};

TEST(TranslationRegistry, AnswersOnlyForTheCurrentLocaleAndFallsBackToTheSource) {
    TranslationRegistry reg;
    auto zh = std::make_shared<MapTranslator>(std::map<std::string, std::string>{{"Play", "开始"}});
    zh->set_locale("zh");
    reg.add(zh);
    EXPECT_EQ(reg.translate("Play"), "Play");  // locale still "en"
    reg.set_locale("zh");
    EXPECT_EQ(reg.translate("Play"), "开始");
    EXPECT_EQ(reg.translate("Quit"), "Quit");
    reg.remove(zh);
    EXPECT_EQ(reg.translate("Play"), "Play");
    EXPECT_EQ(reg.count(), 0u);
}

}  // namespace
}  // namespace vt
