/*
 * Looks up the shown form of a text among registered translators. Those of another locale are
 * skipped, and the first non-empty answer in order of registration wins. When none answers, the
 * source comes back unchanged.
 */
#include "engine/core/translation.h"

#include <algorithm>

namespace vt {

void TranslationRegistry::add(std::shared_ptr<Translator> t) {
    // Null is dropped here, so the lookups can use each entry unchecked.
    if (t && std::find(_translators.begin(), _translators.end(), t) == _translators.end())
        _translators.push_back(std::move(t));
}

void TranslationRegistry::remove(const std::shared_ptr<Translator>& t) {
    std::erase(_translators, t);
}

std::string TranslationRegistry::translate(std::string_view source) {
    if (source.empty()) return std::string();
    for (const auto& t : _translators) {
        if (t->locale() != _locale) continue;
        std::string out = t->message(source);
        if (!out.empty()) return out;
    }
    return std::string(source);
}

std::string TranslationRegistry::translate_in(std::string_view context, std::string_view source) {
    if (source.empty()) return std::string();
    for (const auto& t : _translators) {
        if (t->locale() != _locale) continue;
        std::string out = t->message_in(context, source);
        if (!out.empty()) return out;
    }
    // Reached only after every matching translator had no answer for the context.
    return translate(source);
}

TranslationRegistry& translations() {
    static TranslationRegistry registry;
    return registry;
}

}  // namespace vt
