/*
 * Formats, decodes, cuts and parses text held as UTF-8 bytes. utf8_next is the base of the code
 * point functions: each loops with a byte index that it moves forward, then slices the original
 * bytes between two index values. Splitting, joining and replacing work on plain bytes instead.
 * The number parsers trim first and then demand that the whole rest is consumed. No state is kept
 * between calls.
 */
#include "engine/core/strings.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace vt {

namespace detail {

static std::string vformat_list(const char* fmt, va_list ap) {
    char small[256];
    va_list copy;
    va_copy(copy, ap);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // Measures with a copy, because vsnprintf uses up the list it is given and ap is still needed
    // for the second pass.
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return std::string();
    // n leaves out the terminating zero: 255 characters still fit in the buffer, while 256 need
    // the second pass.
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, ap);
#pragma GCC diagnostic pop
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string format_unchecked(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = vformat_list(fmt, ap);
    va_end(ap);
    return s;
}

}  // namespace detail

// Needs i < s.size(). Each path moves i forward by at least one byte, which is what ends the
// callers' loops.
uint32_t utf8_next(std::string_view s, size_t& i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The top bits of the first byte give the length; a stray continuation byte matches none of
    // the patterns and gets 0.
    int len = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the payload bits of the first byte, then adds six per continuation byte. For E2 82 AC:
    // 0x2, then 0x82, then 0x20AC.
    uint32_t cp = c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        unsigned char cc = b(i + k);
        if ((cc & 0xC0) != 0x80) {
            // Moves past the first byte only, so a valid character that follows a broken sequence
            // is still decoded.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += len;
    return cp;
}

// The inverse of utf8_next: 0xE9 is written as C3 (0xC0 | 3) and A9 (0x80 | 0x29).
void utf8_append(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

static bool is_space_cp(uint32_t cp) {
    return cp == ' ' || (cp >= 0x09 && cp <= 0x0D) || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000 || cp == 0xFEFF;
}

std::string trim(std::string_view s) {
    size_t start = 0, end = 0, i = 0;
    bool seen = false;
    while (i < s.size()) {
        size_t at = i;
        uint32_t cp = utf8_next(s, i);
        if (!is_space_cp(cp)) {
            if (!seen) start = at;
            seen = true;
            // Moves on with every visible code point, so it ends up behind the last one: " a b "
            // gives start 1 and end 4, and the inner space stays.
            end = i;
        }
    }
    if (!seen) return std::string();
    return std::string(s.substr(start, end - start));
}

size_t utf8_length(std::string_view s) {
    size_t n = 0, i = 0;
    while (i < s.size()) {
        utf8_next(s, i);
        ++n;
    }
    return n;
}

std::string truncate_code_points(std::string_view s, size_t n) {
    size_t i = 0, count = 0;
    while (i < s.size() && count < n) {
        utf8_next(s, i);
        ++count;
    }
    return std::string(s.substr(0, i));
}

std::vector<std::string> utf8_chars(std::string_view s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        size_t at = i;
        utf8_next(s, i);
        // Copies the source bytes rather than the decoded value, so joining the parts gives back
        // the input even where bytes are invalid.
        out.emplace_back(s.substr(at, i - at));
    }
    return out;
}

static uint32_t case_map(uint32_t cp, bool upper) {
    if (upper) {
        if (cp >= 'a' && cp <= 'z') return cp - 32;
        // In this Latin range the two cases lie 32 apart, so 0xE9 becomes 0xC9. The division sign
        // 0xF7, like the multiplication sign 0xD7 below, sits among the letters but has no case.
        if ((cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)) return cp - 32;
    } else {
        if (cp >= 'A' && cp <= 'Z') return cp + 32;
        if ((cp >= 0xC0 && cp <= 0xDE && cp != 0xD7)) return cp + 32;
    }
    return cp;
}

static std::string map_case(std::string_view s, bool upper) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        size_t at = i;
        uint32_t cp = utf8_next(s, i);
        uint32_t m = case_map(cp, upper);
        // Unchanged code points keep their source bytes; encoding them again would turn an invalid
        // byte into a written U+FFFD.
        if (m == cp)
            out.append(s.substr(at, i - at));
        else
            utf8_append(out, m);
    }
    return out;
}

std::string to_upper(std::string_view s) { return map_case(s, true); }
std::string to_lower(std::string_view s) { return map_case(s, false); }

std::string capitalize(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    bool word_start = true;
    // Going byte by byte is enough: the bytes of multi-byte characters are all 0x80 or above and
    // cannot be taken for an underscore, a space or a letter a to z.
    for (char c : s) {
        if (c == '_') c = ' ';
        if (c == ' ') {
            word_start = true;
            out += c;
            continue;
        }
        if (word_start && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        word_start = false;
        out += c;
    }
    return out;
}

std::vector<std::string> split(std::string_view s, std::string_view sep, bool skip_empty) {
    std::vector<std::string> out;
    // An empty separator would be found at pos again and again without moving on, so the text is
    // returned whole.
    if (sep.empty()) {
        if (!s.empty() || !skip_empty) out.emplace_back(s);
        return out;
    }
    size_t pos = 0;
    while (true) {
        size_t at = s.find(sep, pos);
        std::string_view part =
            s.substr(pos, at == std::string_view::npos ? std::string_view::npos : at - pos);
        // "a,,b" gives "a", "" and "b", or just "a" and "b" with skip_empty. A separator at the
        // end leaves one last empty part.
        if (!part.empty() || !skip_empty) out.emplace_back(part);
        if (at == std::string_view::npos) break;
        pos = at + sep.size();
    }
    return out;
}

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out.append(sep);
        out.append(parts[i]);
    }
    return out;
}

std::string replace_all(std::string_view s, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(s);
    std::string out;
    size_t pos = 0;
    while (true) {
        size_t at = s.find(from, pos);
        if (at == std::string_view::npos) break;
        out.append(s.substr(pos, at - pos));
        out.append(to);
        // Continues behind the match in the source, so inserted text is not searched again:
        // replacing "aa" by "b" in "aaa" gives "ba".
        pos = at + from.size();
    }
    out.append(s.substr(pos));
    return out;
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool ends_with(std::string_view s, std::string_view suffix) {
    // The size check comes first because the unsigned subtraction would wrap for a suffix longer
    // than s.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}
bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

bool parse_int(std::string_view s, int64_t& out) {
    std::string t = trim(s);
    if (t.empty()) return false;
    // strtoll reports a range error only through errno and does not clear an older one.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(t.c_str(), &end, 10);
    // Comparing with the full length rejects "12x". On failure out keeps its old value.
    if (errno != 0 || end != t.c_str() + t.size()) return false;
    out = v;
    return true;
}

bool parse_real(std::string_view s, double& out) {
    std::string t = trim(s);
    if (t.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    // A number too large for a double, such as 1e999, fails here through errno.
    if (errno != 0 || end != t.c_str() + t.size()) return false;
    out = v;
    return true;
}

}  // namespace vt
