// The catalog as the build ships it: every file of the packaged data folder (the build folder's
// data/ and assets/), parsed once for the whole content suite with the non-throwing record helpers.
// The content tests read the files themselves, independently of the game's own catalog loader, so a
// fault in either shows up as a disagreement rather than hiding in both.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/records.h"

namespace vt::content {

class ShippedCatalog {
public:
    static const ShippedCatalog& get();

    // Path of a file inside the packaged data folder.
    static std::string path(const std::string& relative);
    // The parsed file, or nullopt when it is missing or does not parse.
    static std::optional<Record> read(const std::string& relative);

    Record monsters, quests, bosses, items, weekly_events, products, changelog;
    Record zh, ko, glossary;
    bool all_parsed = false;

    // Forms by id and families by id, in file order.
    std::map<std::string, Record> forms, families;
    std::map<std::string, Record> quest_by_id;

    bool has_form(const std::string& id) const { return forms.count(id) > 0; }
    bool has_quest(const std::string& id) const { return quest_by_id.count(id) > 0; }
    const Record& quest(const std::string& id) const { return quest_by_id.at(id); }

    // Every English display text of the catalog that a player can see (names, descriptions, texts).
    std::vector<std::string> display_texts() const;

private:
    ShippedCatalog();
};

// The text of a string value, "" for anything else.
inline std::string text_of(const Record& v) { return v.is_string() ? v.get<std::string>() : std::string(); }

// Joins a list of problems so a failing check names every offender at once (the first 40).
std::string listing(const std::vector<std::string>& problems);

// Width and height of a PNG file from its header; nullopt when the file is missing or no PNG.
std::optional<std::pair<int, int>> png_size(const std::string& path);

}  // namespace vt::content
