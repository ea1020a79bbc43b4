// Lang: the language singleton ("Lang"). The game is written in English everywhere; Lang switches it
// to Simplified Chinese or Korean. For a non-English language it loads the table
// "data/i18n/<code>.json" (English text to translation) plus the shared glossary and registers a
// PatternTranslation with the translation registry (engine/core/translation.h), which labels and
// buttons ask for every text they show. Because many texts are built at run time ("%d gems",
// "Lv%d"), the translator also takes texts apart (sentences, name and description, lists, leading
// and trailing numbers, lines) and matches them against templates made from the table's format
// strings. Texts that find no translation show in English and are collected in `misses` for the
// translators (dump_misses, used by the UI audit mode).
//
// Neighbours: SaveGame holds the chosen language (setting "lang"); UiTheme switches the CJK font
// fallbacks (set_script_fonts) whenever a language is applied. Language names are never translated.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/records.h"
#include "engine/core/translation.h"
#include "engine/scene/node.h"

namespace vt {

class Lang : public Node {
public:
    static constexpr const char* NAME = "Lang";
    static constexpr const char* TABLE_FILE = "data/i18n/%s.json";
    static constexpr const char* GLOSSARY_FILE = "data/i18n/glossary.json";

    struct LangInfo {
        const char* code;
        const char* name;  // the native name, shown untranslated
    };
    // The order matters: the glossary's columns follow it (Chinese first, Korean second).
    static constexpr std::array<LangInfo, 3> LANGS = {{{"en", "English"}, {"zh", "简体中文"}, {"ko", "한국어"}}};

    // Source texts that found no translation, in the order first missed, for the whole run.
    class MissList {
    public:
        void add(const std::string& text);
        const std::vector<std::string>& list() const { return _list; }
        size_t size() const { return _list.size(); }
        bool has(const std::string& text) const { return _seen.count(text) != 0; }

    private:
        std::vector<std::string> _list;
        std::unordered_set<std::string> _seen;
    };

    // The translator of one language: exact and lower-case tables, templates made from format
    // strings, and a cache of every answer (empty ones too) for the life of the object.
    class PatternTranslation : public Translator {
    public:
        struct Template {
            enum class Part { Text, Int, Real, Any, Percent };
            struct Piece {
                Part part;
                std::string text;  // Text only
            };
            std::vector<Piece> pieces;
            std::string translated;
            std::string kinds;  // "d", "f" or "s" per captured placeholder, in order
            size_t literal_length = 0;
        };

        PatternTranslation(std::string code, std::shared_ptr<MissList> misses);

        // Loads a table object entry by entry (name and description pairs too), then sorts the
        // templates, longest fixed text first.
        void load_table(const Record& table);
        // Adds one pair and at most one template made from it.
        void add_pair(const std::string& english, const std::string& translated);
        bool has_key(const std::string& english) const { return _table.count(english) != 0; }

        // The registry's question: the cached or looked-up translation, "" when none (recorded as a
        // miss when the text holds a Latin letter).
        std::string message(std::string_view source) override;
        // The table's entry under context_key(context, source) only: no patterns, no miss.
        std::string message_in(std::string_view context, std::string_view source) override;
        // The key of a text in a context, as the tables write it: gettext's form, the context and
        // the text joined by the character U+0004 ("monster type\u0004Stamina" in JSON).
        static std::string context_key(std::string_view context, std::string_view source);
        // The whole lookup cascade, uncached and without recording misses.
        std::string lookup(const std::string& text) const;

        // A template from an English format text and its translation; nothing when it would be
        // useless (no placeholder, under 2 fixed characters, no Latin letter).
        static std::optional<Template> make_template(const std::string& english, const std::string& translated);
        // Captured values when the template matches the whole text.
        static bool match(const Template& t, const std::string& text, std::vector<std::string>& captures);

        const std::vector<Template>& templates() const { return _templates; }
        size_t cache_size() const { return _cache.size(); }

    private:
        using LookupMemo = std::unordered_map<std::string, std::string>;
        std::string _lookup(const std::string& text, LookupMemo& memo) const;
        std::string _lookup_once(const std::string& text, LookupMemo& memo) const;
        std::string _sentences(const std::string& text, LookupMemo& memo) const;
        std::string _fill(const Template& t, const std::vector<std::string>& captures) const;

        std::string _code;
        std::shared_ptr<MissList> _misses;
        std::unordered_map<std::string, std::string> _table;
        std::unordered_map<std::string, std::string> _lower;
        std::vector<Template> _templates;
        std::unordered_map<std::string, std::string> _cache;
    };

    Lang();
    ~Lang() override;

    // The current language code.
    std::string code = "en";

    // Switches the language: unknown codes become "en"; with save, stores the "lang" setting.
    void apply(std::string_view new_code, bool save = true);
    // Whether the player has picked a language (the settings hold "lang").
    bool chosen() const;
    // Writes every missed text to path, one JSON string a line, and prints
    // "LANG misses=%d -> %s" (also when the file cannot be written).
    void dump_misses(const std::string& path) const;
    const MissList& misses() const { return *_misses; }
    // The translator registered now (nullptr for English).
    const std::shared_ptr<PatternTranslation>& translation() const { return _translation; }

    static bool is_known(std::string_view code);
    // The wanted language at start-up: the saved setting, replaced by each "--lang=" (the last wins;
    // the value ends at any further "=").
    static std::string startup_code(const Record& settings, const std::vector<std::string>& args);

    void _ready() override;
    void _exit_tree() override;

private:
    void _unregister();

    std::shared_ptr<MissList> _misses = std::make_shared<MissList>();
    std::shared_ptr<PatternTranslation> _translation;
};

}  // namespace vt
