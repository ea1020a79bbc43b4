/*
 * Checks that format() picks the Korean particle that fits the value before it. Many particles
 * have two forms, one after a consonant and one after a vowel, and texts carry both as a pair such
 * as 을(를). Two tables feed a single parameterized test: the first puts one word before one pair,
 * the second uses whole sentences with two values. A last test covers numeric conversions, which
 * have to be read as the digits appear in the output.
 */
#include "engine/core/korean_particles.h"

#include <gtest/gtest.h>

#include "engine/core/strings.h"

namespace vt {
namespace {

// Formatting settles each pair written right after a placeholder, by the value that filled it.
struct FormatCase {
    std::string name;
    std::string pattern;
    std::string first;
    std::string second;
    // The complete expected text, so a pair that must stay unsettled is spelled out here too.
    std::string want;
};

class KoreanFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(KoreanFormat, SettlesPairsAfterFilledWords) {
    const FormatCase& c = GetParam();
    // Both values are passed for every pattern, even when it has one placeholder. The spare one is
    // then an empty string that goes unused.
    EXPECT_EQ(format(c.pattern, c.first, c.second), c.want)
        << c.pattern << " <- " << c.first << ", " << c.second;
}

// One word and the pair after it: the form the word takes.
FormatCase ParticleCase(std::string name, std::string word, std::string pair, std::string form) {
    // The word 골렘 with the pair 을(를) and the form 을 gives the pattern %s을(를) and the expected text
    // 골렘을. A form equal to the pair means that nothing is settled.
    return {std::move(name), "%s" + pair, word, "", word + form};
}

// In Unicode the composed syllables start at U+AC00 in runs of 28, one for each final consonant
// and the first for none. U+D7A3 is 11171 places in, and 11171 mod 28 is 27, so it ends in a
// consonant. The final ㄹ is special for (으)로 alone: 시길 takes 로 there but 을 elsewhere. Digits
// follow their Korean reading: 1,000 is read 천 and takes 으로, while 7 is read 칠 and ends in ㄹ, so
// it takes 로. The first argument names the test and must be unique, with letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(
    Words, KoreanFormat,
    ::testing::Values(
        // Hangul: the final consonant of the last syllable.
        ParticleCase("ObjectAfterConsonant", "골렘", "을(를)", "을"),
        ParticleCase("ObjectAfterVowel", "피코", "을(를)", "를"),
        ParticleCase("ObjectWrittenTheOtherWay", "골렘", "를(을)", "을"),
        ParticleCase("TopicAfterConsonant", "룬", "은(는)", "은"),
        ParticleCase("TopicWrittenTheOtherWay", "시길", "는(은)", "은"),
        ParticleCase("TopicAfterVowel", "이벤트", "은(는)", "는"),
        ParticleCase("SubjectAfterConsonant", "드래곤", "이(가)", "이"),
        ParticleCase("SubjectAfterVowel", "고블리나", "이(가)", "가"),
        ParticleCase("WithAfterConsonant", "불꽃곰", "와(과)", "과"),
        ParticleCase("WithAfterVowel", "피코", "와(과)", "와"),
        ParticleCase("CallAfterConsonant", "민준", "아(야)", "아"),
        ParticleCase("CallAfterVowel", "지수", "야(아)", "야"),
        ParticleCase("CopulaAfterConsonant", "골렘", "(이)", "이"),
        ParticleCase("CopulaDroppedAfterVowel", "피코", "(이)", ""),
        ParticleCase("TowardAfterConsonant", "드래곤", "(으)로", "으로"),
        ParticleCase("TowardAfterVowel", "피코", "(으)로", "로"),
        ParticleCase("TowardAfterRieulAsAfterVowel", "시길", "(으)로", "로"),
        ParticleCase("RieulIsAConsonantForOtherPairs", "시길", "을(를)", "을"),
        ParticleCase("LastSyllableOfTheBlock", "\xED\x9E\xA3", "은(는)", "은"),  // U+D7A3 힣
        // Numbers: as they are read aloud.
        ParticleCase("OneReadIl", "1", "을(를)", "을"), ParticleCase("OneReadIlTakesRo", "1", "(으)로", "로"),
        ParticleCase("TwoReadI", "2", "을(를)", "를"), ParticleCase("ThreeReadSam", "3", "(으)로", "으로"),
        ParticleCase("FourReadSa", "4", "은(는)", "는"), ParticleCase("FiveReadO", "5", "이(가)", "가"),
        ParticleCase("SixReadYuk", "6", "(으)로", "으로"), ParticleCase("SevenReadChil", "7", "(으)로", "로"),
        ParticleCase("EightReadPal", "8", "와(과)", "과"), ParticleCase("NineReadGu", "9", "와(과)", "와"),
        ParticleCase("ZeroReadYeong", "0", "(으)로", "으로"),
        ParticleCase("TenReadSip", "10", "을(를)", "을"),
        ParticleCase("ThousandsWithCommas", "1,000", "(으)로", "으로"),
        ParticleCase("LastDigitOfALongNumber", "1,205", "을(를)", "를"),
        ParticleCase("NegativeNumber", "-7", "(으)로", "로"),
        ParticleCase("DecimalZeroReadYeong", "2.0", "을(를)", "을"),
        ParticleCase("DecimalReadDigitByDigit", "2.5", "을(를)", "를"),
        ParticleCase("NumberAfterAHangulWord", "레벨 12", "(으)로", "로"),
        ParticleCase("TrillionsAreLeftAsWritten", "1000000000000", "을(를)", "을(를)"),
        // Where the last character does not tell, the pair stays.
        ParticleCase("PercentSign", "50%", "을(를)", "을(를)"),
        ParticleCase("UnitLetter", "3K", "을(를)", "을(를)"),
        ParticleCase("LatinName", "Bob", "와(과)", "와(과)"),
        ParticleCase("ClosingBracket", "슬라임 (Lv 3)", "을(를)", "을(를)"),
        ParticleCase("Emoji", "\xF0\x9F\x94\xA5", "은(는)", "은(는)"),
        ParticleCase("Punctuation", "골렘!", "이(가)", "이(가)"),
        ParticleCase("LoneJamo", "ㄱ", "을(를)", "을(를)"), ParticleCase("EmptyWord", "", "을(를)", "을(를)"),
        ParticleCase("CutUtf8Character", "\xEA\xB3", "을(를)", "을(를)"),
        ParticleCase("NotAPair", "골렘", "을", "을")),
    [](const auto& info) { return info.param.name; });

// A pair is settled just when it directly follows a placeholder. Fixed text, a closing bracket or
// a literal percent sign in between leaves it as written, and so does a pair that arrives inside a
// value. Widths count bytes: 골렘 takes 6 in UTF-8, so %8s adds two spaces. Numbered arguments are
// still put in their places, but their pairs stay. The two (이)나 cases show each value deciding for
// itself: 피코 drops the 이 and 골렘 keeps it.
INSTANTIATE_TEST_SUITE_P(
    Patterns, KoreanFormat,
    ::testing::Values(
        FormatCase{"OnePair", "%s을(를) 골드 %s에 팔까요?", "슬라임", "50", "슬라임을 골드 50에 팔까요?"},
        FormatCase{"TwoPairsInOneLine", "%s은(는) %s(으)로 진화했습니다", "피코", "불꽃골렘",
                   "피코는 불꽃골렘으로 진화했습니다"},
        FormatCase{"TwoPairsDifferentEnds", "%s와(과) %s이(가) 합류!", "골렘", "피코", "골렘과 피코가 합류!"},
        FormatCase{"PairAfterTheLastPlaceholder", "%s, %s(으)로", "x", "7", "x, 7로"},
        FormatCase{"FallbackKeptBesideASettledOne", "%s을(를) %s와(과)", "Bob", "골렘", "Bob을(를) 골렘과"},
        FormatCase{"PairAfterFixedTextKept", "%s 보상을(를) 받기: %s", "골렘", "피코",
                   "골렘 보상을(를) 받기: 피코"},
        FormatCase{"PairAfterABracketInThePatternKept", "%s (Lv %s)을(를) 합칠까요?", "골렘", "3",
                   "골렘 (Lv 3)을(를) 합칠까요?"},
        FormatCase{"PairInsideTheValueKept", "%s %s", "상자을(를)", "골렘", "상자을(를) 골렘"},
        FormatCase{"PairAfterALiteralPercentKept", "%s%%을(를) %s", "50", "x", "50%을(를) x"},
        FormatCase{"EmptyValueKeepsThePair", "보상 %s을(를) %s", "", "x", "보상 을(를) x"},
        FormatCase{"ShorterFormBeforeAnotherPair", "%s(이)나 %s(이)나", "피코", "골렘", "피코나 골렘이나"},
        FormatCase{"WidthPadsBeforeTheWord", "%8s을(를)%s", "골렘", "", "  골렘을"},
        FormatCase{"NumberedArgumentsLeftAsWritten", "%2$s을(를) %1$s", "x", "골렘", "골렘을(를) x"},
        FormatCase{"OtherBracketBeforeAPair", "%s (Lv 3) %s을(를)", "x", "골렘", "x (Lv 3) 골렘을"},
        FormatCase{"BracketedSyllableThatIsNoPair", "%s(궁) %s", "골렘", "x", "골렘(궁) x"},
        FormatCase{"OtherLanguagesUnchanged", "%s (%s)", "史莱姆", "Lv 3", "史莱姆 (Lv 3)"}),
    [](const auto& info) { return info.param.name; });

TEST(KoreanFormat, NumbersFromConversionsAreReadAsShown) {
    EXPECT_EQ(format("%d을(를) 얻었다", 3), "3을 얻었다");
    // 17 ends in 칠, whose ㄹ takes 로, and 20 ends in 십, whose consonant takes 을.
    EXPECT_EQ(format("%d(으)로 %d을(를)", 17, 20), "17로 20을");
    EXPECT_EQ(format("%.1f(으)로", 2.5), "2.5로");
    EXPECT_EQ(format("%*d(으)로", 4, 3), "   3으로");  // a star width takes its own argument
    // The percent sign stands between the number and the pair, so the pair stays.
    EXPECT_EQ(format("%d%%(으)로", 3), "3%(으)로");
}

}  // namespace
}  // namespace vt
