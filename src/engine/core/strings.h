// Text helpers: printf-style formatting with std::string arguments, and UTF-8 aware trimming,
// truncation and case. The game's texts are UTF-8 throughout (English, Chinese, Korean).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/korean_particles.h"

namespace vt {

namespace detail {
std::string format_unchecked(const char* fmt, ...);
template <class T>
decltype(auto) format_arg(const T& v) {
    if constexpr (std::is_same_v<T, std::string>)
        return v.c_str();
    else
        return v;
}
}  // namespace detail

// printf-style formatting; std::string arguments pass as %s. The format may be a runtime text
// (the catalog's and the translation tables' patterns), so it is not checked at compile time.
// A Korean paired particle right after a placeholder ("%s을(를)") becomes the one form the filled
// word takes; the pattern's first bytes formatted alone tell where each filled word stands.
template <class... Args>
std::string format(std::string_view fmt, const Args&... args) {
    std::string f(fmt);
    std::string out = detail::format_unchecked(f.c_str(), detail::format_arg(args)...);
    std::vector<PlaceholderSpan> spans = placeholders_before_korean_pairs(f);
    // From the last, so that a settled particle does not move the words before it.
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
        size_t begin = detail::format_unchecked(f.substr(0, it->begin).c_str(), detail::format_arg(args)...).size();
        size_t end = detail::format_unchecked(f.substr(0, it->end).c_str(), detail::format_arg(args)...).size();
        settle_korean_particle(out, begin, end);
    }
    return out;
}

// Trims ASCII and Unicode white space (including U+3000 and no-break space) from both ends.
std::string trim(std::string_view s);
// Number of code points (invalid bytes count one each).
size_t utf8_length(std::string_view s);
// The first n code points.
std::string truncate_code_points(std::string_view s, size_t n);
// Splits into code points, each a UTF-8 string.
std::vector<std::string> utf8_chars(std::string_view s);
// Decodes the code point at byte index i and advances i; invalid bytes give U+FFFD.
uint32_t utf8_next(std::string_view s, size_t& i);
void utf8_append(std::string& out, uint32_t cp);
// Upper and lower case for ASCII and Latin letters; other scripts are left as they are.
std::string to_upper(std::string_view s);
std::string to_lower(std::string_view s);
// A key as a display name: underscores become spaces and each word starts with a capital
// ("slayer_fire" gives "Slayer Fire", "fire" gives "Fire"); the rest of each word is kept.
std::string capitalize(std::string_view s);
// Splits on sep; empty parts are kept unless skip_empty.
std::vector<std::string> split(std::string_view s, std::string_view sep, bool skip_empty = false);
std::string join(const std::vector<std::string>& parts, std::string_view sep);
std::string replace_all(std::string_view s, std::string_view from, std::string_view to);
bool starts_with(std::string_view s, std::string_view prefix);
bool ends_with(std::string_view s, std::string_view suffix);
bool contains(std::string_view s, std::string_view part);
// Parses a whole decimal integer or real; false when the text is not one.
bool parse_int(std::string_view s, int64_t& out);
bool parse_real(std::string_view s, double& out);

}  // namespace vt
