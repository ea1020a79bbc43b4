/*
 * Matches texts on show against game texts that may hold placeholders, first in the source wording
 * and then in the one tr() gives. The text of each visible label or button goes through a small
 * recursive matcher, while the templates in the header supply the tree walk. Nothing is cached, so
 * each search walks the tree again.
 */
#include "harness/node_search.h"

#include <cctype>

#include "engine/core/translation.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"

namespace vt {

namespace {

bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Whether text (from i) matches pattern (from j); "%d" takes a whole number, "%s" any text. With
// prefix the pattern may end before the text does.
bool match_at(std::string_view text, size_t i, std::string_view pat, size_t j, bool prefix) {
    while (j < pat.size()) {
        if (pat[j] == '%' && j + 1 < pat.size() && pat[j + 1] == 'd') {
            // Digits are taken greedily and not given back, so "%d5" does not match "15". A lone
            // "-" fails because no digit follows it.
            size_t k = i;
            if (k < text.size() && text[k] == '-') ++k;
            size_t digits = k;
            while (k < text.size() && is_digit(text[k])) ++k;
            if (k == digits) return false;
            i = k;
            j += 2;
            continue;
        }
        if (pat[j] == '%' && j + 1 < pat.size() && pat[j + 1] == 's') {
            // Tries every length for the "%s" text, the empty one first, so "Lv %s!" matches "Lv
            // !" as well as "Lv 12!".
            for (size_t k = i; k <= text.size(); ++k)
                if (match_at(text, k, pat, j + 2, prefix)) return true;
            return false;
        }
        if (i >= text.size() || text[i] != pat[j]) return false;
        ++i;
        ++j;
    }
    return prefix || i == text.size();
}

}  // namespace

bool NodeSearch::reads_as(std::string_view shown, std::string_view pattern, bool prefix) {
    if (match_at(shown, 0, pattern, 0, prefix)) return true;
    std::string translated = tr(pattern);
    return translated != pattern && match_at(shown, 0, translated, 0, prefix);
}

std::string NodeSearch::shown_text(const Control& c) {
    if (auto* l = dynamic_cast<const Label*>(&c)) return l->shown_text();
    if (auto* b = dynamic_cast<const Button*>(&c)) return b->shown_text();
    return "";
}

bool NodeSearch::shows(const Node* root, std::string_view pattern, bool prefix) {
    auto hit = [&](Control& c) {
        if (!c.is_visible_in_tree()) return false;
        std::string s = shown_text(c);
        return !s.empty() && reads_as(s, pattern, prefix);
    };
    return first<Control>(root, hit) != nullptr;
}

}  // namespace vt
