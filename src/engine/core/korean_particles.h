// Korean particles after a word known only at run time. A Korean text writes both forms of a
// particle after a placeholder ("%s을(를)", "%s(으)로") because the right one depends on whether the
// filled word ends in a final consonant. Once the word is in, the pair becomes the one form it takes
// ("슬라임을", "골렘을", "드래곤으로", "마을로"). Where the last character does not tell (a Latin
// letter, a sign, a bracket, an emoji) the pair stays as written, which is still correct Korean.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

// The form of the paired particle pair ("을(를)", "(으)로", ...) that follows word, by the
// word's last character: a Hangul syllable by its final consonant, a number by how it is read
// (3 "삼", 10 "십", 2.5 "이 점 오"). Anything else gives the pair back unchanged.
std::string korean_particle(std::string_view word, std::string_view pair);

// Replaces the paired particle at text[end] by the form the word text[begin, end) takes; nothing
// when no pair stands there or the word is empty.
void settle_korean_particle(std::string& text, size_t begin, size_t end);

// A printf-style placeholder directly followed by a paired particle: its byte range in the pattern.
struct PlaceholderSpan {
    size_t begin;
    size_t end;
};
// Those placeholders of pattern, in order. Patterns with numbered arguments ("%1$s") give none.
std::vector<PlaceholderSpan> placeholders_before_korean_pairs(std::string_view pattern);

}  // namespace vt
