// The translation registry: where the interface asks for the shown form of each English source
// text. Labels and buttons pass their texts through translate() automatically; code that draws text
// itself calls it explicitly. A game service (Lang) registers one Translator per language with the
// registry and sets the locale; a translator answers only while its locale is the current one. With
// no translator for the locale (English) every text is shown as written.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

class Translator {
public:
    virtual ~Translator() = default;
    // The translation of source, or "" when there is none (the text is then shown as written).
    virtual std::string message(std::string_view source) = 0;
    // The translation of source where context tells one meaning of an English word from another
    // ("Stamina" the resource and "Stamina" the monster type), or "" when there is none for it.
    virtual std::string message_in(std::string_view /*context*/, std::string_view /*source*/) { return {}; }
    const std::string& locale() const { return _locale; }
    void set_locale(std::string locale) { _locale = std::move(locale); }

private:
    std::string _locale;
};

class TranslationRegistry {
public:
    void add(std::shared_ptr<Translator> t);
    void remove(const std::shared_ptr<Translator>& t);
    void clear() { _translators.clear(); }
    size_t count() const { return _translators.size(); }
    const std::string& locale() const { return _locale; }
    void set_locale(std::string locale) { _locale = std::move(locale); }
    // The first answer of a translator of the current locale, or the source itself.
    std::string translate(std::string_view source);
    // The answer for source in context; without one, translate(source).
    std::string translate_in(std::string_view context, std::string_view source);

private:
    std::vector<std::shared_ptr<Translator>> _translators;
    std::string _locale = "en";
};

// The registry of this run.
TranslationRegistry& translations();
// Shorthand for translations().translate(source).
inline std::string tr(std::string_view source) { return translations().translate(source); }
// Shorthand for translations().translate_in(context, source).
inline std::string tr_in(std::string_view context, std::string_view source) {
    return translations().translate_in(context, source);
}

}  // namespace vt
