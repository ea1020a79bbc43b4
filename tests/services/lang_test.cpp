/*
 * Checks how English texts become Chinese or Korean ones, from a bare table up to the running
 * service. The first half loads JSON tables straight into a PatternTranslation and asks it through
 * lookup, message and message_in, with untranslated texts collecting in a MissList that both sides
 * hold by shared pointer. Building and matching of format templates are also tried alone, through
 * make_template and match. The second half starts Lang on a data folder written by the fixture and
 * reads the results through tr and tr_in. There the files and the command-line switches are put in
 * place before start(), and apply then changes the language.
 */
#include "services/lang.h"

#include <gtest/gtest.h>

#include "engine/core/args.h"
#include "engine/core/files.h"
#include "engine/core/translation.h"
#include "services/game_data.h"
#include "services/singleton.h"
#include "services/ui_theme.h"
#include "support/service_world.h"

namespace vt {
namespace {

using PT = Lang::PatternTranslation;

// The entries are chosen so that the rules compete: "Blocks one hit" is a key of its own and also
// the second half of the "Shield" pair, with a different translation in each. "Stamina" stands
// twice, once plain and once behind a context and the character U+0004, the separator gettext
// uses. The last two entries give a value that is no string and an empty one.
Record zh_table() {
    return parse_object(R"({
        "Play": "开始",
        "Quests": "任务",
        "Hit the wall.": "撞墙。",
        "Bump an ally.": "碰撞队友。",
        "%d gems": "%d 宝石",
        "Lv%d": "等级%d",
        "Waiting for %s...": "正在等待%s……",
        "%s joined you!": "%s 加入了你！",
        "Gold: ": "金币：",
        "Slime": "史莱姆",
        "Attack": "攻击",
        "Rank": "等级",
        "Fire": "火",
        "Water": "水",
        "Wood": "木",
        "Shield: Blocks one hit": "护盾: 抵挡一次攻击",
        "Anti-Wall: Immune to walls": "反伤墙：免疫伤害墙",
        "Blocks one hit": "挡一次",
        "Win rate %.1f%%": "胜率 %.1f%%",
        "Reward {v}": "奖励 {v}",
        " left": "剩余",
        "Stamina": "体力",
        "monster type\u0004Stamina": "耐力型",
        "Broken": 7,
        "Empty": ""
    })");
}

class PatternTranslationTest : public ::testing::Test {
protected:
    void SetUp() override { pt.load_table(zh_table()); }
    // Declared before pt, because members are initialised in the order of declaration and pt's
    // initialiser takes this pointer.
    std::shared_ptr<Lang::MissList> misses = std::make_shared<Lang::MissList>();
    PT pt{"zh", misses};
};

// One call per rule, with the source text as the failure message. The wanted texts also fix what
// stays untouched: blanks, bullets, Latin punctuation between list items and the spelling of
// numbers. "1,200 gems", for example, fits "%d gems" with the comma inside the captured number, so
// it comes back as "1,200 宝石" and not as 1200.
TEST_F(PatternTranslationTest, TextsThroughTheTranslator) {
    struct Case {
        const char* source;
        const char* want;  // "" for no translation
    } cases[] = {
        {"Play", "开始"},
        {"play", "开始"},                          // letter case
        {"  Play ", "  开始 "},                    // blanks kept
        {"- Quests", "- 任务"},
        {"- Nothing known", ""},
        {"Hit the wall. Bump an ally.", "撞墙。碰撞队友"},  // sentences, each without its stop
        {"Hit the wall", "撞墙"},                  // the key with a full stop
        {"Slime: Attack", "史莱姆: 攻击"},          // name and description
        {"Fire, Water, Wood", "火, 水, 木"},        // list
        {"Fire, Lava", ""},                        // a list translates whole or not at all
        {"3 Slime", "3 史莱姆"},                   // leading number
        {"x2 Slime", ""},                          // "x" leads no number
        {"Attack   1,200", "攻击   1,200"},        // trailing number, spaces kept
        {"Attack x3", "攻击 x3"},
        {"Rank S", "等级 S"},
        {"Slime (12)", "史莱姆 (12)"},
        {"Play!!", ""},                            // a token needs its spaces
        {"Play !!", "开始 !!"},
        {"1,200 gems", "1,200 宝石"},              // format string, number as written
        {"-5 gems", "-5 宝石"},
        {"Lv12", "等级12"},
        {"Waiting for Slime...", "正在等待史莱姆……"},  // "s" captures are translated
        {"Waiting for Bob...", "正在等待Bob……"},
        {"Gold: 500", "金币：500"},                // a label followed by any value
        {"Win rate 55.5%", "胜率 55.5%"},
        {"Reward 50%", "奖励 50%"},                // "{v}" and a literal percent
        {"3 left", "3剩余"},                       // a key beginning with a blank
        {"Play\nUnknown line", "开始\nUnknown line"},  // lines
        {"Blocks one hit", "挡一次"},              // the file's own key wins over the split
        {"Shield", "护盾"},                        // the name taught by "Shield: Blocks one hit"
        {"Anti-Wall", "反伤墙"},                   // and by a pair with a full-width colon
        {"Immune to walls", "免疫伤害墙"},
        {"1234", ""},                              // no Latin letter
        {"Broken", ""},                            // non-string values are ignored
        {"Empty", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(pt.lookup(c.source), c.want) << c.source;
}

// Asking twice for "Unknown" leaves one miss, and "12,000" leaves none although it too has no
// translation. The cache counts differently: "Unknown", "12,000" and "Play" make its three
// entries, the repeated question adding nothing.
TEST_F(PatternTranslationTest, MissesAreRecordedOnceAndOnlyForTextsWithLetters) {
    EXPECT_EQ(pt.message("Unknown"), "");
    EXPECT_EQ(pt.message("Unknown"), "");
    EXPECT_EQ(pt.message("12,000"), "");
    EXPECT_EQ(pt.message("Play"), "开始");
    ASSERT_EQ(misses->size(), 1u);
    EXPECT_EQ(misses->list()[0], "Unknown");
    EXPECT_EQ(pt.cache_size(), 3u);  // empty answers are cached too
}

// message_in answers for the exact pair of context and text or gives an empty string. The plain
// entry for "Fire" is not used here, and the failed questions do not count as misses; falling back
// to the plain text is what tr_in is tested for further down.
TEST_F(PatternTranslationTest, AContextPicksItsOwnEntryAndNothingElse) {
    EXPECT_EQ(pt.message_in("monster type", "Stamina"), "耐力型");
    EXPECT_EQ(pt.message("Stamina"), "体力");
    EXPECT_EQ(pt.message_in("lesson", "Stamina"), "");  // no entry of that context
    EXPECT_EQ(pt.message_in("monster type", "Fire"), "");  // nor of that text: no patterns either
    EXPECT_EQ(misses->size(), 0u);
}

// Both sentences are found by their keys with the stop, lose it, and are joined again by ". " with
// a space, where the Chinese table above joins with "。" and no space. The last sentence ends
// without a stop, as the zh case does.
TEST_F(PatternTranslationTest, SentencesJoinWithAFullStopOutsideChinese) {
    PT ko("ko", misses);
    ko.load_table(parse_object(R"({"Hit the wall.": "벽에 부딪혀요.", "Bump an ally.": "동료와 부딪혀요."})"));
    EXPECT_EQ(ko.lookup("Hit the wall. Bump an ally."), "벽에 부딪혀요. 동료와 부딪혀요");
}

// A Korean particle has two forms, chosen by whether the syllable before it ends in a consonant,
// so a template writes both, as in "은(는)". The choice can be made only after the value is
// translated and filled in.
TEST_F(PatternTranslationTest, KoreanParticlesFollowTheValueFilledBeforeThem) {
    PT ko("ko", misses);
    ko.load_table(parse_object(R"({
        "%s unlocks after the %s boss": "%s은(는) %s 보스를 쓰러뜨리면 열립니다",
        "Start with %s": "%s와(과) 함께 출발",
        "Runes": "룬",
        "Daily": "일일 퀘스트"
    })"));
    // "Runes" becomes "룬", which ends in a consonant and takes "은"; "일일 퀘스트" in the next check
    // ends in a vowel and takes "는". "Verdant" has no entry and is filled in as it stands.
    EXPECT_EQ(ko.lookup("Runes unlocks after the Verdant boss"), "룬은 Verdant 보스를 쓰러뜨리면 열립니다");
    EXPECT_EQ(ko.lookup("Daily unlocks after the Verdant boss"), "일일 퀘스트는 Verdant 보스를 쓰러뜨리면 열립니다");
    EXPECT_EQ(ko.lookup("Start with Bob"), "Bob와(과) 함께 출발");  // a name left in English keeps both forms
}

// make_template answers with an empty optional for a key that would match too much or has nothing
// to fill in. "%d%%" leaves a single fixed character, the percent sign, while "%s: %s" has two but
// neither is a letter. "HP %d/%d" keeps enough fixed text to be recognised.
TEST(PatternTemplate, UselessTemplatesAreDropped) {
    struct Case {
        const char* english;
        bool kept;
    } cases[] = {
        {"%d gems", true}, {"%d", false},   {"%d%%", false},  // under 2 fixed characters
        {"%s: %s", false},                                      // no Latin letter
        {"Plain", false},                                       // no placeholder
        {"HP %d/%d", true},
    };
    for (const auto& c : cases) EXPECT_EQ(PT::make_template(c.english, "x").has_value(), c.kept) << c.english;
}

// The fixed text of the first key is contained in that of the second, and the letters A and B in
// the translations show which template answered. The shorter key is listed first in the JSON, so
// the result must not follow from that order.
TEST(PatternTemplate, LongestFixedTextIsTriedFirst) {
    auto misses = std::make_shared<Lang::MissList>();
    PT pt("zh", misses);
    pt.load_table(parse_object(R"({"%s gems": "A%s", "%s gems today": "B%s"})"));
    EXPECT_EQ(pt.lookup("5 gems today"), "B5");
    EXPECT_EQ(pt.lookup("5 gems"), "A5");
}

// Captures come out as a backtracking pattern would give them: numbers longest first, "%s" shortest
// first, whole characters only.
struct MatchCase {
    // Becomes the last part of the test's name, where GoogleTest takes only letters, digits and
    // underscores, and it must be unique in the list.
    std::string name;
    std::string english;
    std::string text;
    bool matches;
    // Compared only when matches is true; a failed match may leave anything in the vector.
    std::vector<std::string> captures;
};

class PatternMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(PatternMatch, CapturesAsABacktrackingPatternWould) {
    const MatchCase& c = GetParam();
    // The translation "x" plays no part in matching. The next line has to stop the test on an
    // empty optional, since it is dereferenced right after.
    auto t = PT::make_template(c.english, "x");
    ASSERT_TRUE(t.has_value());
    std::vector<std::string> caps;
    ASSERT_EQ(PT::match(*t, c.text, caps), c.matches);
    if (c.matches) {
        EXPECT_EQ(caps, c.captures);
    }
}

// In the third case the first %d would take all of 1234, but the second needs a digit too, so one
// is given back: 123 and 4. In the fourth, "Ann" is followed by the wanted " (", yet x is no
// number, so the capture grows to "Ann (x)" and 12 fits. The Korean case would go wrong if
// captures were cut at bytes, as each syllable takes three in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Templates, PatternMatch,
    ::testing::Values(MatchCase{"ShortestFirstBeforeRepeatedText", "%s vs %s", "a vs b vs c", true, {"a", "b vs c"}},
                      MatchCase{"LastPlaceholderTakesTheRest", "Hi %s", "Hi a b", true, {"a b"}},
                      MatchCase{"NumbersLongestFirst", "%d%d gems", "1234 gems", true, {"123", "4"}},
                      MatchCase{"TextMustFollowAtOnce", "Lv %s (%d)", "Lv Ann (x) (12)", true, {"Ann (x)", "12"}},
                      MatchCase{"WholeCharactersOnly", "%s된 %s HP", "강화된 슬라임 HP", true, {"강화", "슬라임"}},
                      MatchCase{"AnEmptyCaptureDoesNotMatch", "%s vs %s", " vs b", false, {}},
                      MatchCase{"AMissingPieceDoesNotMatch", "%s vs %s (%s)", "a vs b (c", false, {}}),
    [](const auto& info) { return info.param.name; });

// Texts that once took the translator minutes: numbers around a word, and a long text against the
// template with the most placeholders. Each now ends, with the same answer.
class ShippedTableTranslation : public ::testing::Test {
protected:
    void SetUp() override {
        // An unreadable file turns into an empty table instead of an empty optional being used.
        pt.load_table(parse_object(read_file(std::string(VANTARO_BUILD_DIR) + "/data/i18n/zh.json").value_or("{}")));
        // Keeps the tests from passing on an empty or tiny table, where finding nothing would be
        // no feat. A fatal failure in SetUp makes GoogleTest skip the test body.
        ASSERT_GT(pt.templates().size(), 100u);
    }
    std::shared_ptr<Lang::MissList> misses = std::make_shared<Lang::MissList>();
    PT pt{"zh", misses};
};

TEST_F(ShippedTableTranslation, NumbersAroundAWordFindNothing) {
    std::string ones;
    // Sixty numbers stand before the word and sixty-one after it. Since a leading and a trailing
    // number can each be split off, there is a vast number of orders in which to take them away,
    // and all end at "A", which has no translation.
    for (int i = 0; i < 60; ++i) ones += "1 ";
    EXPECT_EQ(pt.lookup(ones + "A " + ones + "1"), "");
}

TEST_F(ShippedTableTranslation, ALongTextAgainstManyPlaceholdersFindsItsMatch) {
    std::string filler;
    while (filler.size() < 2000) filler += "a - b (c) ";
    // The filler is ten characters repeated 200 times, full of the dashes and brackets that
    // templates use as fixed text, so there are very many places where a capture could end.
    EXPECT_EQ(pt.lookup(filler + "\n" + filler), "");
    // Of the captured values only "Fire" changes, to "火"; the names, the middle line and the whole
    // filler at the end come back as they were.
    EXPECT_EQ(pt.lookup("Ann - Fire (S)\nHits hard\nStrike Shot: Blaze - " + filler),
              "Ann - 火（S）\nHits hard\n必杀技：Blaze - " + filler);
}

// Lang itself on a packaged data folder of its own.
class LangTest : public testing::ServiceWorld {
protected:
    void SetUp() override {
        // The base fixture comes first, and its TearDown last, so that the folder is made and the
        // switches are reset inside its world.
        testing::ServiceWorld::SetUp();
        folder = user_path("lang_data");
        make_dirs(folder + "/data/i18n");
        write_file_atomic(folder + "/data/i18n/zh.json", dump_json(zh_table()));
        write_file_atomic(folder + "/data/i18n/ko.json", R"({"Play": "시작"})");
        // Each usable entry is an array with Chinese first and Korean second. "X" for "Slime"
        // would show up if the glossary beat the language table, "Odd" is no array, and "Half" has
        // no Korean column.
        write_file_atomic(folder + "/data/i18n/glossary.json",
                          R"({"Slime": ["X", "슬라임"], "Golem": ["魔像", "골렘"], "Odd": "no", "Half": ["半"]})");
        set_data_dir(folder);
    }
    void TearDown() override {
        // The switches are global, so a --lang left behind would choose the language of the next
        // test.
        set_user_args(Args());
        testing::ServiceWorld::TearDown();
    }
    // Dereferenced unchecked, so the tests call it after start().
    Lang& lang() { return *singleton<Lang>(); }
    std::string folder;
};

// The save says Korean and the first switch says Chinese: the switch wins for this run, the stored
// setting stays "ko", and the theme's script follows the language in use. The second switch, with
// a further "=" in its value, does not disturb the result.
TEST_F(LangTest, StartsInTheSavedLanguageAndTheSwitchDoesNotStoreIt) {
    write_save(R"({"settings": {"lang": "ko"}})");
    set_user_args(Args({"--lang=zh", "--lang=zh=extra"}));
    start();
    EXPECT_EQ(lang().code, "zh");
    EXPECT_EQ(tr("Play"), "开始");
    EXPECT_EQ(get_str(data()["settings"], "lang"), "ko");
    EXPECT_EQ(singleton<UiTheme>()->script_code(), "zh");
}

// English needs no table, so no translator is registered and tr hands back its argument. An
// unusable switch also does not count as the player having chosen a language.
TEST_F(LangTest, UnknownCodeFallsBackToEnglishWithoutATranslator) {
    set_user_args(Args({"--lang=fr"}));
    start();
    EXPECT_EQ(lang().code, "en");
    EXPECT_EQ(lang().translation(), nullptr);
    EXPECT_EQ(translations().count(), 0u);
    EXPECT_EQ(tr("Play"), "Play");
    EXPECT_FALSE(lang().chosen());
}

TEST_F(LangTest, ApplyReplacesTheTranslatorAndSavesTheChoice) {
    start();
    lang().apply("ko");
    EXPECT_EQ(tr("Play"), "시작");
    EXPECT_EQ(tr("Golem"), "골렘");  // glossary, Korean column
    EXPECT_EQ(tr("Slime"), "슬라임");
    lang().apply("zh");
    // The Korean translator has to be gone and not merely outranked, or it could still answer for
    // texts the Chinese one lacks.
    EXPECT_EQ(translations().count(), 1u);
    EXPECT_EQ(tr("Play"), "开始");
    EXPECT_EQ(tr("Golem"), "魔像");
    EXPECT_EQ(tr("Slime"), "史莱姆");  // the table's own key beats the glossary
    EXPECT_EQ(tr("Half"), "半");
    EXPECT_TRUE(lang().chosen());
    EXPECT_EQ(get_str(saved()["settings"], "lang"), "zh");
}

// tr_in asks for the context's own entry, then for the plain text, and at last returns the
// English. "Stamina" stops at the first step, "Fire" at the second and "Unknown" at the third. In
// English the context must not show up in the result.
TEST_F(LangTest, AContextWithoutItsOwnEntryTranslatesAsThePlainText) {
    start();
    lang().apply("zh", false);
    EXPECT_EQ(tr_in("monster type", "Stamina"), "耐力型");
    EXPECT_EQ(tr_in("monster type", "Fire"), "火");
    EXPECT_EQ(tr_in("monster type", "Unknown"), "Unknown");
    lang().apply("en", false);
    EXPECT_EQ(tr_in("monster type", "Stamina"), "Stamina");
}

// The shipped tables and glossary: the resource and the monster type are different words.
TEST_F(LangTest, ShippedTablesTellTheStaminaResourceFromTheStaminaType) {
    // Replaces the folder from SetUp before start(), so the services read the shipped data.
    set_data_dir(VANTARO_BUILD_DIR);
    start();
    struct Case {
        const char* code;
        const char* resource;
        const char* type;
    } cases[] = {{"zh", "体力", "耐力型"}, {"ko", "스태미나", "체력형"}};
    for (const auto& c : cases) {
        lang().apply(c.code, false);
        EXPECT_EQ(tr("Stamina"), c.resource) << c.code;
        EXPECT_EQ(tr_in(GameData::TYPE_CONTEXT, "Stamina"), c.type) << c.code;
        // Any translation will do here; the check is that monster types other than "Stamina" are
        // not left in English.
        EXPECT_NE(tr_in(GameData::TYPE_CONTEXT, "Speed"), "Speed") << c.code;
    }
}

// The table holds valid JSON that is an array and not an object, and the glossary is gone
// altogether. Both count as having no entries, so the language can still be applied and texts stay
// English.
TEST_F(LangTest, MissingTablesAndGlossaryReadAsEmpty) {
    remove_file(folder + "/data/i18n/glossary.json");
    write_file_atomic(folder + "/data/i18n/ko.json", "[1, 2]");
    start();
    lang().apply("ko", false);
    EXPECT_EQ(tr("Play"), "Play");
    EXPECT_TRUE(logged("missing data file"));
}

// The repeated question yields one line, and the lines follow the order in which the texts were
// first asked. Writing them as JSON strings escapes the quotes, which keeps one text to one line.
// The test does not create the "out" folder itself.
TEST_F(LangTest, DumpMissesWritesOneJsonStringPerLine) {
    start();
    lang().apply("zh", false);
    tr("Say \"hi\"");
    tr("Unknown");
    tr("Say \"hi\"");
    std::string path = user_path("out/lang_misses_zh.txt");
    ::testing::internal::CaptureStdout();
    lang().dump_misses(path);
    // Ends the capture as well, so it comes before the checks, whose own messages would otherwise
    // be swallowed.
    std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(read_file(path).value_or(""), "\"Say \\\"hi\\\"\"\n\"Unknown\"\n");
    EXPECT_EQ(printed, "LANG misses=2 -> " + path + "\n");
}

}  // namespace
}  // namespace vt
