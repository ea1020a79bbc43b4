/*
 * Translates the interface's English texts, first by exact lookup and then by taking a text apart
 * until its pieces are known. Lang picks a language code, fills a PatternTranslation with that
 * language's table and then the glossary, and registers it with the shared translations().
 * Questions go through message(), which answers from a cache or asks lookup(), whose rules call
 * each other on ever shorter pieces and try the templates late. Pairs have to be added before the
 * first question, because answers are cached, empty ones too. Texts that message() cannot answer
 * collect in a MissList that outlives a change of language.
 */
#include "services/lang.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/args.h"
#include "engine/core/files.h"
#include "engine/core/korean_particles.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "services/game_data.h"
#include "services/save_game.h"
#include "services/singleton.h"
#include "services/ui_theme.h"

namespace vt {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_latin(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// A text without a Latin letter, such as "120/300", is taken as having nothing to translate and is
// not counted as a miss.
bool has_latin(std::string_view s) { return std::any_of(s.begin(), s.end(), is_latin); }
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A format text cut into fixed text and placeholders: "%" with optional "-", "+", digits and "."
// and one of "d", "s", "f"; "%%" is a literal percent. A "%" that starts neither stays fixed text.
struct FormatToken {
    char kind;  // 0: fixed text, '%': a literal percent, 'd', 'f', 's'
    std::string text;
};

std::vector<FormatToken> tokenize_format(std::string_view s) {
    std::vector<FormatToken> out;
    std::string fixed;
    auto flush = [&] {
        if (!fixed.empty()) out.push_back({0, std::move(fixed)});
        fixed.clear();
    };
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            fixed += s[i];
            continue;
        }
        if (i + 1 < s.size() && s[i + 1] == '%') {
            flush();
            out.push_back({'%', "%"});
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < s.size() && (s[j] == '-' || s[j] == '+' || s[j] == '.' || is_digit(s[j]))) ++j;
        if (j < s.size() && (s[j] == 'd' || s[j] == 's' || s[j] == 'f')) {
            flush();
            out.push_back({s[j], std::string(s.substr(i, j + 1 - i))});
            i = j;
            continue;
        }
        // Only the "%" itself is taken; the loop reads the characters after it again, as they may
        // hold a real placeholder.
        fixed += '%';
    }
    flush();
    return out;
}

bool has_placeholder(std::string_view s) {
    for (const auto& t : tokenize_format(s))
        if (t.kind == 'd' || t.kind == 'f' || t.kind == 's') return true;
    return false;
}

// Ends of a whole number at pos: optional sign, a digit, then digits and commas; longest first.
std::vector<size_t> int_ends(const std::string& s, size_t pos) {
    // For "1,200" at position 0 the ends are 5, 4, 3, 2 and 1. A sign without a digit gives none.
    std::vector<size_t> ends;
    size_t i = pos;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (i >= s.size() || !is_digit(s[i])) return ends;
    size_t j = i + 1;
    while (j < s.size() && (is_digit(s[j]) || s[j] == ',')) ++j;
    for (size_t e = j; e > i; --e) ends.push_back(e);
    return ends;
}

// Ends of a real at pos: optional sign, digits, optionally a point and digits; in the order a
// greedy pattern would try them.
std::vector<size_t> real_ends(const std::string& s, size_t pos) {
    std::vector<size_t> ends;
    size_t i = pos;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t j = i;
    while (j < s.size() && is_digit(s[j])) ++j;
    for (size_t e = j; e > i; --e) {
        // The point is tried only after the full run of digits and needs a digit behind it: "12.5"
        // gives the ends 4, 2 and 1, and ".5" gives none.
        if (e == j && e + 1 < s.size() && s[e] == '.' && is_digit(s[e + 1])) {
            size_t k = e + 1;
            while (k < s.size() && is_digit(s[k])) ++k;
            for (size_t f = k; f > e + 1; --f) ends.push_back(f);
        }
        ends.push_back(e);
    }
    return ends;
}

// Moves at least one byte even where utf8_next does not advance, so loops over it end. At the end
// of the text it returns a position past the size, which callers have to check for.
size_t next_char(const std::string& s, size_t pos) {
    size_t i = pos;
    utf8_next(s, i);
    return i > pos ? i : pos + 1;
}

// Matches a template's pieces against a whole text, trying captures in the order a backtracking
// pattern would (numbers longest first, "%s" shortest first), so the first match found is the same.
// It stays polynomial: a "%s" followed by fixed text only tries the places where that text stands,
// and a (piece, position) that failed once is never tried again, since whether the rest matches
// from there does not depend on what was captured before.
class TemplateMatcher {
public:
    using Piece = Lang::PatternTranslation::Template::Piece;
    using Part = Lang::PatternTranslation::Template::Part;

    // One flag for each piece and position; positions run from 0 to the text's size, hence the +
    // 1: 3 pieces and 10 bytes need 33 flags. The matcher keeps references only, so pieces and
    // text must outlive it.
    TemplateMatcher(const std::vector<Piece>& pieces, const std::string& text)
        : _pieces(pieces), _s(text), _failed(pieces.size() * (text.size() + 1), false) {}

    bool match(std::vector<std::string>& caps) { return _from(0, 0, caps); }

private:
    bool _from(size_t i, size_t pos, std::vector<std::string>& caps) {
        if (i == _pieces.size()) return pos == _s.size();
        // This proxy points into _failed, which never changes size, so it is still valid after the
        // recursion in _try.
        std::vector<bool>::reference failed = _failed[i * (_s.size() + 1) + pos];
        if (failed) return false;
        if (_try(i, pos, caps)) return true;
        failed = true;
        return false;
    }

    bool _capture(size_t i, size_t pos, size_t end, std::vector<std::string>& caps) {
        caps.push_back(_s.substr(pos, end - pos));
        if (_from(i + 1, end, caps)) return true;
        // Undoing the push keeps caps equal to the captures before piece i, whichever ends were
        // tried.
        caps.pop_back();
        return false;
    }

    bool _try(size_t i, size_t pos, std::vector<std::string>& caps) {
        const Piece& p = _pieces[i];
        switch (p.part) {
            case Part::Text:
                // pos never exceeds the text's size here, which compare needs, as it throws beyond
                // it. A remainder shorter than the piece compares unequal.
                return _s.compare(pos, p.text.size(), p.text) == 0 && _from(i + 1, pos + p.text.size(), caps);
            case Part::Percent:
                return pos < _s.size() && _s[pos] == '%' && _from(i + 1, pos + 1, caps);
            case Part::Int:
            case Part::Real: {
                for (size_t e : p.part == Part::Int ? int_ends(_s, pos) : real_ends(_s, pos))
                    if (_capture(i, pos, e, caps)) return true;
                return false;
            }
            case Part::Any: {
                // The shortest run of one or more characters that lets the rest match.
                if (pos >= _s.size()) return false;
                const size_t first = next_char(_s, pos);
                // As the last piece it must reach the end anyway, so the whole rest is taken at
                // once.
                if (i + 1 == _pieces.size()) return first <= _s.size() && _capture(i, pos, _s.size(), caps);
                const Piece& after = _pieces[i + 1];
                if (after.part == Part::Text && !after.text.empty()) {
                    // Only where the fixed text that follows begins, at a character boundary.
                    for (size_t e = _s.find(after.text, first); e != std::string::npos; e = _s.find(after.text, e + 1))
                        if (_boundary(pos, e) && _capture(i, pos, e, caps)) return true;
                    return false;
                }
                for (size_t e = first; e <= _s.size(); e = next_char(_s, e)) {
                    if (_capture(i, pos, e, caps)) return true;
                    if (e >= _s.size()) break;
                }
                return false;
            }
        }
        return false;
    }

    // Whether e is reached from pos by whole characters (as next_char steps).
    bool _boundary(size_t pos, size_t e) const {
        if (e >= _s.size()) return true;
        unsigned char c = static_cast<unsigned char>(_s[e]);
        if ((c & 0xC0) != 0x80) return true;
        // Inside a character's continuation bytes: only a malformed run steps there.
        size_t at = pos;
        while (at < e) at = next_char(_s, at);
        return at == e;
    }

    const std::vector<Piece>& _pieces;
    const std::string& _s;
    std::vector<bool> _failed;
};

// A number as the leading or trailing token allows: optional sign, a digit, then digits, points and
// commas, optionally ending in one of the given suffix characters.
bool is_number_token(std::string_view s, std::string_view suffixes) {
    if (!s.empty() && suffixes.find(s.back()) != std::string_view::npos) s.remove_suffix(1);
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (i >= s.size() || !is_digit(s[i])) return false;
    for (++i; i < s.size(); ++i)
        if (!is_digit(s[i]) && s[i] != '.' && s[i] != ',') return false;
    return true;
}

// Accepts "120", "x3", "(3)", a single rank letter and runs of "!". The test for an empty token
// matters because all_of is true for an empty range.
bool is_trailing_token(std::string_view t) {
    if (t.empty()) return false;
    if (is_number_token(t, "%K")) return true;
    if (t.size() > 1 && t[0] == 'x' && is_number_token(t.substr(1), "%K")) return true;
    if (t.size() > 2 && t.front() == '(' && t.back() == ')' &&
        std::all_of(t.begin() + 1, t.end() - 1, is_digit))
        return true;
    if (t == "S" || t == "A" || t == "B" || t == "C") return true;
    return std::all_of(t.begin(), t.end(), [](char c) { return c == '!'; });
}

// The translation without one final ideographic or plain full stop.
std::string without_stop(std::string s) {
    if (ends_with(s, "。"))
        s.resize(s.size() - std::string_view("。").size());
    else if (ends_with(s, "."))
        s.pop_back();
    return s;
}

}  // namespace

// --- MissList ------------------------------------------------------------------------------------

void Lang::MissList::add(const std::string& text) {
    // The set tells whether a text is new; the list keeps the order of first sight.
    if (_seen.insert(text).second) _list.push_back(text);
}

// --- PatternTranslation -------------------------------------------------------------------------

Lang::PatternTranslation::PatternTranslation(std::string code, std::shared_ptr<MissList> misses)
    : _code(std::move(code)), _misses(std::move(misses)) {
    // This reads _code because the parameter was moved from above.
    set_locale(_code);
}

// Returns nothing for a text that would make a useless or too eager template: one without
// placeholder or percent sign, with fewer than two fixed characters, or without a letter outside
// the placeholders.
std::optional<Lang::PatternTranslation::Template> Lang::PatternTranslation::make_template(
    const std::string& english, const std::string& translated) {
    Template t;
    t.translated = translated;
    bool any = false;
    for (const auto& tok : tokenize_format(english)) {
        switch (tok.kind) {
            case 0:
                t.pieces.push_back({Template::Part::Text, tok.text});
                t.literal_length += utf8_length(tok.text);
                break;
            case '%':
                t.pieces.push_back({Template::Part::Percent, ""});
                any = true;
                break;
            default:
                t.pieces.push_back({tok.kind == 'd'   ? Template::Part::Int
                                    : tok.kind == 'f' ? Template::Part::Real
                                                      : Template::Part::Any,
                                    ""});
                // kinds gets one letter for each capture, in the same order, so kinds[i] describes
                // caps[i] in _lookup_once. A percent sign captures nothing and adds none.
                t.kinds += tok.kind;
                any = true;
        }
    }
    if (!any || t.literal_length < 2) return std::nullopt;
    // The placeholders' own letters must not count: "%s: %d" has two fixed characters but no
    // letter left, and would match far too many texts.
    std::string letters = replace_all(replace_all(english, "%s", ""), "%d", "");
    if (!has_latin(letters)) return std::nullopt;
    return t;
}

bool Lang::PatternTranslation::match(const Template& t, const std::string& text, std::vector<std::string>& captures) {
    captures.clear();
    // Every fixed piece must stand somewhere in the text: most templates stop here.
    for (const auto& p : t.pieces)
        if (p.part == Template::Part::Text && text.find(p.text) == std::string::npos) return false;
    return TemplateMatcher(t.pieces, text).match(captures);
}

// Stores the pair for exact and lower-case lookup, where a later pair with the same key replaces
// the earlier one, and makes a template if the text has a variable part.
void Lang::PatternTranslation::add_pair(const std::string& e, const std::string& t) {
    _table[e] = t;
    _lower[to_lower(e)] = t;
    std::optional<Template> tpl;
    // The "%" signs are doubled before "{v}" becomes "%s", or the new placeholder would be doubled
    // too: "+{v}% ATK" turns into "+%s%% ATK".
    if (contains(e, "{v}")) {
        tpl = make_template(replace_all(replace_all(e, "%", "%%"), "{v}", "%s"),
                            replace_all(replace_all(t, "%", "%%"), "{v}", "%s"));
    } else if (contains(e, "%")) {
        tpl = make_template(e, t);
    } else if (ends_with(e, ": ") || ends_with(e, ":") || ends_with(e, " ")) {
        // A label followed by any value. The translation's own "%" are doubled too, so that a
        // percent sign in it cannot turn into a placeholder.
        tpl = make_template(e + "%s", replace_all(t, "%", "%%") + "%s");
    } else if (starts_with(e, " ")) {
        tpl = make_template("%s" + e, "%s" + replace_all(t, "%", "%%"));
    }
    if (tpl) _templates.push_back(std::move(*tpl));
}

// Besides the pairs themselves, entries of the form "name: description" also add their two halves,
// so that a bare name, such as GameData::ability_name returns, can be found.
void Lang::PatternTranslation::load_table(const Record& table) {
    if (!table.is_object()) return;
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (!it.value().is_string()) continue;
        const std::string& e = it.key();
        std::string t = it.value().get<std::string>();
        // An empty string means "not found" throughout the lookup, so an empty translation is not
        // stored.
        if (t.empty()) continue;
        add_pair(e, t);
        size_t es = e.find(": ");
        // Chinese writes the pair with a full-width colon and no blank.
        size_t ts = t.find(": "), mark = 2;
        // mark is the separator's length in bytes, so that the description starts right behind
        // whichever colon was found.
        if (ts == std::string::npos && (ts = t.find("\uff1a")) != std::string::npos) mark = std::string("\uff1a").size();
        if (es == std::string::npos || ts == std::string::npos) continue;
        if (has_placeholder(replace_all(e, "%%", ""))) continue;
        std::string name = e.substr(0, es), desc = e.substr(es + 2);
        // A half that has its own entry in the table is not overwritten.
        if (!table.contains(name)) add_pair(name, t.substr(0, ts));
        if (!table.contains(desc)) add_pair(desc, t.substr(ts + mark));
    }
    // _lookup_once takes the first template that matches, so those with more fixed text come
    // first; stable sorting keeps the order of adding among equals. Templates from pairs added
    // later stand behind them.
    std::stable_sort(_templates.begin(), _templates.end(),
                     [](const Template& a, const Template& b) { return a.literal_length > b.literal_length; });
}

std::string Lang::PatternTranslation::message(std::string_view source) {
    std::string s(source);
    // Empty answers are cached as well, so a miss is searched for and reported once.
    if (auto it = _cache.find(s); it != _cache.end()) return it->second;
    std::string out = lookup(s);
    if (out.empty() && has_latin(s) && _misses) _misses->add(s);
    _cache.emplace(s, out);
    return out;
}

std::string Lang::PatternTranslation::context_key(std::string_view context, std::string_view source) {
    // The separator is the one gettext uses between context and text; table keys for a context
    // have to contain it.
    std::string key(context);
    key += '\x04';
    key += source;
    return key;
}

std::string Lang::PatternTranslation::message_in(std::string_view context, std::string_view source) {
    // Only an exact entry counts here: no rules, no cache and no report of a miss.
    auto it = _table.find(context_key(context, source));
    return it == _table.end() ? std::string() : it->second;
}

std::string Lang::PatternTranslation::_sentences(const std::string& text, LookupMemo& memo) const {
    std::vector<std::string> pieces = split(text, ". ");
    std::vector<std::string> done;
    for (const auto& p : pieces) {
        std::string t = _lookup(p, memo);
        // One unknown sentence gives up the whole text, so languages are not mixed. The stops are
        // removed because join writes them between the sentences.
        if (t.empty()) return std::string();
        done.push_back(without_stop(t));
    }
    return join(done, _code == "zh" ? "。" : ". ");
}

// Writes the captures into the translation's placeholders by position, so a translation must keep
// the order of the English ones. Widths such as "%02d" have no effect, as the captured text is
// copied unchanged.
std::string Lang::PatternTranslation::_fill(const Template& t, const std::vector<std::string>& caps) const {
    std::string out;
    size_t next = 0;
    // Where the last filled value stands, for a Korean particle written right after it.
    size_t filled_begin = 0, filled_end = std::string::npos;
    for (const auto& tok : tokenize_format(t.translated)) {
        if (tok.kind == 0) {
            out += tok.text;
            // The fixed text is appended first because the particle stands in it; the reset below
            // limits this to text directly behind a value.
            if (filled_end != std::string::npos) settle_korean_particle(out, filled_begin, filled_end);
            filled_end = std::string::npos;
        } else if (tok.kind == '%') {
            out += '%';
            filled_end = std::string::npos;
        } else if (next < caps.size()) {
            filled_begin = out.size();
            out += caps[next++];
            filled_end = out.size();
        }
    }
    return out;
}

std::string Lang::PatternTranslation::lookup(const std::string& text) const {
    LookupMemo memo;
    return _lookup(text, memo);
}

std::string Lang::PatternTranslation::_lookup(const std::string& text, LookupMemo& memo) const {
    // The cascade takes a text apart in many overlapping ways ("1 1 A 1 1" loses a number at either
    // end, then at the other): each piece is looked up once per question.
    if (auto it = memo.find(text); it != memo.end()) return it->second;
    std::string out = _lookup_once(text, memo);
    memo.emplace(text, out);
    return out;
}

// Rules run from exact to loose, and the first that succeeds answers. Each hands _lookup a
// strictly shorter text, which is what ends the recursion; a new rule has to do the same.
std::string Lang::PatternTranslation::_lookup_once(const std::string& text, LookupMemo& memo) const {
    if (text.empty() || !has_latin(text)) return std::string();
    if (auto it = _table.find(text); it != _table.end()) return it->second;
    if (auto it = _lower.find(to_lower(text)); it != _lower.end()) return it->second;

    bool has_break = contains(text, "\n");
    // Surrounding blanks stay around the translation of the core.
    size_t b = 0, e = text.size();
    while (b < e && is_blank(text[b])) ++b;
    while (e > b && is_blank(text[e - 1])) --e;
    if ((b > 0 || e < text.size()) && b < e) {
        std::string core = _lookup(text.substr(b, e - b), memo);
        if (!core.empty()) return text.substr(0, b) + core + text.substr(e);
    }
    // A list item is decided here: if its rest is unknown, no later rule is tried.
    if (starts_with(text, "- ")) {
        std::string rest = _lookup(text.substr(2), memo);
        return rest.empty() ? std::string() : "- " + rest;
    }
    if (!has_break && contains(text, ". ")) {
        std::string s = _sentences(text, memo);
        if (!s.empty()) return s;
    }
    if (!ends_with(text, ".")) {
        if (auto it = _table.find(text + "."); it != _table.end()) return without_stop(it->second);
    }
    if (!has_break) {
        // Both halves must be known. The value in "ATK: 120" has no letter and looks up empty, so
        // such a text goes on to the rules below.
        size_t c = text.find(": ");
        if (c != std::string::npos) {
            std::string name = _lookup(text.substr(0, c), memo);
            std::string desc = name.empty() ? std::string() : _lookup(text.substr(c + 2), memo);
            if (!desc.empty()) return name + ": " + desc;
        }
    }
    if (!has_break && contains(text, ", ")) {
        std::vector<std::string> done;
        for (const auto& p : split(text, ", ")) {
            std::string t = _lookup(p, memo);
            if (t.empty()) {
                done.clear();
                break;
            }
            done.push_back(t);
        }
        if (!done.empty()) return join(done, ", ");
    }
    // A leading number: "3 Slimes", "x2 Bonus" stays for the trailing rule.
    {
        size_t sp = text.find(' ');
        if (sp != std::string::npos && sp > 0 && is_number_token(std::string_view(text).substr(0, sp), "xX%")) {
            size_t r = sp;
            while (r < text.size() && text[r] == ' ') ++r;
            if (r < text.size()) {
                std::string rest = _lookup(text.substr(r), memo);
                if (!rest.empty()) return text.substr(0, r) + rest;
            }
        }
    }
    // A trailing token after the last run of spaces: "Attack 120", "Rank S", "Clear!!".
    {
        size_t last = text.find_last_of(' ');
        if (last != std::string::npos && last + 1 < text.size() && is_trailing_token(std::string_view(text).substr(last + 1))) {
            size_t q = last;
            while (q > 0 && text[q - 1] == ' ') --q;
            // Only spaces stand before the token. After a single space there is no head at all;
            // after more, the head is one blank, which looks up empty.
            if (q == 0) q = last == 0 ? std::string::npos : 1;
            if (q != std::string::npos) {
                std::string head = _lookup(text.substr(0, q), memo);
                if (!head.empty()) return head + text.substr(q);
            }
        }
    }
    std::vector<std::string> caps;
    for (const auto& t : _templates) {
        if (!match(t, text, caps)) continue;
        for (size_t i = 0; i < caps.size() && i < t.kinds.size(); ++i) {
            // Numbers stay as they are; a "%s" value is translated if known and otherwise stays
            // English. The first matching template answers either way.
            if (t.kinds[i] != 's') continue;
            std::string v = _lookup(caps[i], memo);
            if (!v.empty()) caps[i] = v;
        }
        return _fill(t, caps);
    }
    // Lines, unlike sentences and list items, are translated one by one: unknown ones stay English
    // as long as one is known.
    if (has_break) {
        std::vector<std::string> lines = split(text, "\n");
        bool any = false;
        for (auto& line : lines) {
            std::string t = _lookup(line, memo);
            if (!t.empty()) {
                line = t;
                any = true;
            }
        }
        if (any) return join(lines, "\n");
    }
    return std::string();
}

// --- Lang ---------------------------------------------------------------------------------------

Lang::Lang() : Node(NAME) {}

// _exit_tree may have run already; then _translation is empty and only the locale is set again.
Lang::~Lang() { _unregister(); }

bool Lang::is_known(std::string_view c) {
    return std::any_of(LANGS.begin(), LANGS.end(), [&](const LangInfo& l) { return c == l.code; });
}

// The command line beats the saved setting, and the last "--lang=" wins. Text from a second "=" on
// is dropped: "--lang=ko=x" gives "ko".
std::string Lang::startup_code(const Record& settings, const std::vector<std::string>& args) {
    std::string wanted = get_str(settings, "lang", "en");
    for (const auto& a : args) {
        if (!starts_with(a, "--lang=")) continue;
        std::string v = a.substr(7);
        wanted = v.substr(0, v.find('='));
    }
    return wanted;
}

void Lang::_ready() {
    Record settings = Record::object();
    if (auto* save = singleton<SaveGame>()) settings = get_map(save->data, "settings");
    std::string wanted = startup_code(settings, user_args().all());
    if (!is_known(wanted)) log_warn("lang: unknown language \"%s\"; using English", wanted.c_str());
    // Not saved, so a language given on the command line lasts for this run only.
    apply(wanted, false);
}

void Lang::_exit_tree() { _unregister(); }

void Lang::_unregister() {
    if (_translation) translations().remove(_translation);
    _translation.reset();
    translations().set_locale("en");
}

void Lang::apply(std::string_view new_code, bool save) {
    code = is_known(new_code) ? std::string(new_code) : std::string("en");
    if (save) {
        if (auto* sg = singleton<SaveGame>()) sg->set_setting("lang", code);
    }
    // The old translation leaves translations() before the new one is built, so this Lang does not
    // have two languages registered at once.
    if (_translation) translations().remove(_translation);
    _translation.reset();
    if (code != "en") {
        auto t = std::make_shared<PatternTranslation>(code, _misses);
        std::string file = format(TABLE_FILE, code);
        Record table = Record::object();
        // A file that cannot be read or parsed leaves the table empty, and the glossary is still
        // added.
        if (auto text = read_file(data_path(file))) {
            auto parsed = parse_json(*text);
            if (parsed && parsed->is_object())
                table = std::move(*parsed);
            else
                log_warn("lang: %s is not a JSON object; read as empty", file.c_str());
        }
        t->load_table(table);
        size_t column = 0;
        // The glossary's columns leave out English, which has to stand first in LANGS: the
        // language at index 1 reads column 0.
        for (size_t i = 0; i < LANGS.size(); ++i)
            if (code == LANGS[i].code) column = i - 1;
        Record glossary = GameData::_read_json(GLOSSARY_FILE).value_or(Record::object());
        if (glossary.is_object()) {
            for (auto it = glossary.begin(); it != glossary.end(); ++it) {
                const Record& v = it.value();
                if (!v.is_array() || column >= v.size() || v[column].is_null()) continue;
                std::string text = v[column].is_string() ? v[column].get<std::string>() : dump_json(v[column]);
                // The language's own table wins over the glossary, which is why it is loaded
                // first.
                if (text.empty() || t->has_key(it.key())) continue;
                t->add_pair(it.key(), text);
            }
        }
        _translation = t;
        // Registered only once it is filled, since message() would cache empty answers before
        // that.
        translations().add(_translation);
    }
    translations().set_locale(code);
    if (auto* theme = singleton<UiTheme>()) theme->set_script_fonts(code);
}

// Tells a saved choice from the "en" that startup_code falls back to.
bool Lang::chosen() const {
    auto* save = singleton<SaveGame>();
    return save && has_key(get_ref(save->data, "settings"), "lang");
}

void Lang::dump_misses(const std::string& path) const {
    std::string out;
    // JSON encoding escapes line breaks, so each missed text stays on one line.
    for (const auto& m : _misses->list()) out += dump_json(Record(m)) + "\n";
    std::string folder = parent_dir(path);
    if (!folder.empty()) make_dirs(folder);
    if (!write_file_atomic(path, out)) log_error("lang: could not write %s", path.c_str());
    std::printf("LANG misses=%d -> %s\n", static_cast<int>(_misses->size()), path.c_str());
    std::fflush(stdout);
}

}  // namespace vt
