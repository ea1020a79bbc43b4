#include "engine/core/korean_particles.h"

#include <array>
#include <cstdint>

#include "engine/core/strings.h"

namespace vt {

namespace {

struct ParticlePair {
    std::string_view pair;
    std::string_view after_consonant;
    std::string_view after_vowel;
};

// Both orders, as translators write them. "(으)로" also takes the vowel form after ㄹ.
constexpr std::string_view TOWARD_PAIR = "(으)로";
constexpr std::array<ParticlePair, 12> PAIRS = {{
    {"을(를)", "을", "를"},
    {"를(을)", "을", "를"},
    {"은(는)", "은", "는"},
    {"는(은)", "은", "는"},
    {"이(가)", "이", "가"},
    {"가(이)", "이", "가"},
    {"과(와)", "과", "와"},
    {"와(과)", "과", "와"},
    {"아(야)", "아", "야"},
    {"야(아)", "아", "야"},
    {"(이)", "이", ""},
    {TOWARD_PAIR, "으로", "로"},
}};

enum class Final { None, Rieul, Other, Unknown };

constexpr uint32_t HANGUL_FIRST = 0xAC00, HANGUL_LAST = 0xD7A3;
constexpr uint32_t FINALS = 28, RIEUL = 8;

// How each digit is read on its own: 영 일 이 삼 사 오 육 칠 팔 구.
constexpr std::array<Final, 10> DIGIT_FINALS = {Final::Other, Final::Rieul, Final::None,  Final::Other,
                                                Final::None,  Final::None,  Final::Other, Final::Rieul,
                                                Final::Rieul, Final::None};

// Whole numbers ending in zeros end in a unit: 십 백 천, then 만 and 억 (every one with a final
// consonant other than ㄹ), then 조 from twelve zeros on, which has none: not worth telling apart.
constexpr size_t MOST_ZEROS_KNOWN = 11;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The final sound of the number that ends word (its last character is a digit).
Final number_final(std::string_view word) {
    size_t start = word.size();
    while (start > 0 && (is_digit(word[start - 1]) || word[start - 1] == ',' || word[start - 1] == '.'))
        --start;
    std::string_view number = word.substr(start);
    int last = number.back() - '0';
    // Decimals are read digit by digit ("이 점 영"), and so is a last digit that is not zero.
    if (last != 0 || number.find('.') != std::string_view::npos)
        return DIGIT_FINALS[static_cast<size_t>(last)];
    size_t zeros = 0, digits = 0;
    bool trailing = true;
    for (size_t i = number.size(); i > 0; --i) {
        if (number[i - 1] == ',') continue;
        ++digits;
        if (number[i - 1] != '0') trailing = false;
        if (trailing) ++zeros;
    }
    if (zeros == digits) return Final::Other;  // zero itself: "영"
    return zeros <= MOST_ZEROS_KNOWN ? Final::Other : Final::Unknown;
}

// The code point that ends s, or 0 when s is empty or does not end in a whole UTF-8 character.
uint32_t last_code_point(std::string_view s) {
    if (s.empty()) return 0;
    size_t start = s.size() - 1;
    while (start > 0 && s.size() - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80)
        --start;
    size_t i = start;
    uint32_t cp = utf8_next(s, i);
    return i == s.size() ? cp : 0;
}

Final word_final(std::string_view word) {
    if (word.empty()) return Final::Unknown;
    if (is_digit(word.back())) return number_final(word);
    uint32_t cp = last_code_point(word);
    if (cp < HANGUL_FIRST || cp > HANGUL_LAST) return Final::Unknown;
    uint32_t final_consonant = (cp - HANGUL_FIRST) % FINALS;
    if (final_consonant == 0) return Final::None;
    return final_consonant == RIEUL ? Final::Rieul : Final::Other;
}

const ParticlePair* pair_at(std::string_view text) {
    for (const auto& p : PAIRS)
        if (text.substr(0, p.pair.size()) == p.pair) return &p;
    return nullptr;
}

// Every pair holds one Hangul syllable in brackets ("(를)", "(으)"): most patterns, and those with
// other brackets ("(Lv %d)"), stop here.
bool holds_bracketed_syllable(std::string_view s) {
    constexpr size_t SYLLABLE_BYTES = 3;
    for (size_t close = s.find(')'); close != std::string_view::npos; close = s.find(')', close + 1)) {
        if (close < SYLLABLE_BYTES + 1 || s[close - SYLLABLE_BYTES - 1] != '(') continue;
        uint32_t cp = last_code_point(s.substr(0, close));
        if (cp >= HANGUL_FIRST && cp <= HANGUL_LAST) return true;
    }
    return false;
}

// The end of the printf conversion that starts with the "%" at i, or npos for none ("%%", an
// unknown conversion). numbered is set for "%1$s".
size_t conversion_end(std::string_view s, size_t i, bool& numbered) {
    auto skip = [&](size_t j, std::string_view chars) {
        while (j < s.size() && chars.find(s[j]) != std::string_view::npos) ++j;
        return j;
    };
    size_t j = skip(i + 1, "0123456789");
    if (j < s.size() && s[j] == '$' && j > i + 1) {
        numbered = true;
        return std::string_view::npos;
    }
    j = skip(skip(i + 1, "-+ #0'"), "0123456789*");
    if (j < s.size() && s[j] == '.') j = skip(j + 1, "0123456789*");
    j = skip(j, "hlLqjzt");
    if (j < s.size() && std::string_view("diouxXeEfFgGaAcsp").find(s[j]) != std::string_view::npos)
        return j + 1;
    return std::string_view::npos;
}

}  // namespace

std::string korean_particle(std::string_view word, std::string_view pair) {
    const ParticlePair* p = pair_at(pair);
    if (!p || p->pair.size() != pair.size()) return std::string(pair);
    switch (word_final(word)) {
        case Final::None: return std::string(p->after_vowel);
        case Final::Rieul: return std::string(p->pair == TOWARD_PAIR ? p->after_vowel : p->after_consonant);
        case Final::Other: return std::string(p->after_consonant);
        case Final::Unknown: break;
    }
    return std::string(pair);
}

void settle_korean_particle(std::string& text, size_t begin, size_t end) {
    if (begin >= end || end > text.size()) return;
    const ParticlePair* p = pair_at(std::string_view(text).substr(end));
    if (!p) return;
    text.replace(end, p->pair.size(),
                 korean_particle(std::string_view(text).substr(begin, end - begin), p->pair));
}

std::vector<PlaceholderSpan> placeholders_before_korean_pairs(std::string_view pattern) {
    std::vector<PlaceholderSpan> out;
    if (!holds_bracketed_syllable(pattern)) return out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            ++i;
            continue;
        }
        bool numbered = false;
        size_t end = conversion_end(pattern, i, numbered);
        if (numbered) return {};
        if (end == std::string_view::npos) continue;
        if (pair_at(pattern.substr(end))) out.push_back({i, end});
        i = end - 1;
    }
    return out;
}

}  // namespace vt
