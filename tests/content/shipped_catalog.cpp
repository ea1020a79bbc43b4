/*
 * Loads the packaged JSON files into one shared catalog and gives the content tests helpers for
 * reporting problems and measuring images. The first call to get() runs the constructor, which
 * reads each file through read() and path(), and then builds the id maps from the loaded records.
 * A file that cannot be loaded clears all_parsed without stopping the rest. display_texts() later
 * gathers strings from both the maps and the raw records, while listing() and png_size() use no
 * catalog state.
 */
#include "content/shipped_catalog.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "engine/core/files.h"
#include "services/game_data.h"
#include "services/lang.h"

namespace vt::content {

std::string ShippedCatalog::path(const std::string& relative) {
    // The relative name must bring its own top folder, as "data/monsters.json" does.
    return std::string(VANTARO_BUILD_DIR) + "/" + relative;
}

std::optional<Record> ShippedCatalog::read(const std::string& relative) {
    auto text = read_file(path(relative));
    if (!text) return std::nullopt;
    return parse_json(*text);
}

const ShippedCatalog& ShippedCatalog::get() {
    // A function-local static is built on the first call, once even if threads race for it, and
    // every caller shares it.
    static const ShippedCatalog catalog;
    return catalog;
}

ShippedCatalog::ShippedCatalog() {
    // Starts true and can only be cleared, so one failed file is enough to leave it false.
    all_parsed = true;
    auto load = [&](const char* rel, Record& into) {
        auto rec = read(rel);
        if (!rec) {
            all_parsed = false;
            return;
        }
        // Reached only on success; after a failure the target record keeps its default value.
        into = std::move(*rec);
    };
    load("data/monsters.json", monsters);
    load("data/quests.json", quests);
    load("data/bosses.json", bosses);
    load("data/items.json", items);
    load("data/weekly_events.json", weekly_events);
    load("data/products.json", products);
    load("data/changelog.json", changelog);
    load("data/i18n/zh.json", zh);
    load("data/i18n/ko.json", ko);
    load("data/i18n/glossary.json", glossary);

    // Has to follow the loads, since it reads the records they fill. The maps hold copies, and
    // when an id repeats the later entry replaces the earlier one.
    for (const auto& fam : get_list(monsters, "families")) {
        families[get_str(fam, "id")] = fam;
        for (const auto& form : get_list(fam, "forms")) forms[get_str(form, "id")] = form;
    }
    for (const auto& q : get_list(quests, "quests")) quest_by_id[get_str(q, "id")] = q;
}

std::vector<std::string> ShippedCatalog::display_texts() const {
    std::vector<std::string> out;
    std::set<std::string> seen;
    auto add = [&](const std::string& s) {
        // insert().second is true only for a new string, so the result has no duplicates or empty
        // texts and keeps the order of first appearance.
        if (!s.empty() && seen.insert(s).second) out.push_back(s);
    };
    for (const auto& [id, form] : forms) {
        add(get_str(form, "name"));
        // The type is shown in its own context (one of its words is also the stamina resource).
        add(Lang::PatternTranslation::context_key(GameData::TYPE_CONTEXT, get_str(form, "type")));
        add(get_str(get_map(form, "ss"), "name"));
        add(get_str(get_map(form, "connect"), "text"));
    }
    for (const auto& [id, fam] : families) add(get_str(fam, "race"));
    for (const auto& q : get_list(quests, "quests")) {
        add(get_str(q, "name"));
        add(get_str(q, "region_name"));
    }
    for (const auto& r : get_list(quests, "regions")) add(get_str(r, "name"));
    for (const auto& [sid, skin] : get_ref(bosses, "skins").items())
        for (const auto& [el, name] : get_ref(skin, "names").items())
            if (name.is_string()) add(name.get<std::string>());
    for (const auto& [iid, item] : get_ref(items, "items").items()) {
        add(get_str(item, "name"));
        add(get_str(item, "desc"));
    }
    for (const char* table : {"abilities", "combos", "strike_shots", "luck_skills"})
        for (const auto& [k, text] : get_ref(items, table).items())
            if (text.is_string()) add(text.get<std::string>());
    for (const char* table : {"runes", "sigils"})
        for (const auto& [k, def] : get_ref(items, table).items()) {
            add(get_str(def, "name"));
            add(get_str(def, "desc"));
        }
    for (const auto& ev : weekly_events) {
        add(get_str(ev, "name"));
        add(get_str(ev, "desc"));
    }
    for (const auto& p : products) {
        add(get_str(p, "name"));
        add(get_str(p, "desc"));
    }
    for (const auto& c : changelog) {
        add(get_str(c, "title"));
        for (const auto& n : get_list(c, "notes"))
            if (n.is_string()) add(n.get<std::string>());
    }
    return out;
}

std::string listing(const std::vector<std::string>& problems) {
    std::string out;
    // With 43 problems this prints 40 lines and then "... and 3 more". An empty list gives an
    // empty string.
    for (size_t i = 0; i < problems.size() && i < 40; ++i) out += "\n  " + problems[i];
    if (problems.size() > 40) out += "\n  ... and " + std::to_string(problems.size() - 40) + " more";
    return out;
}

std::optional<std::pair<int, int>> png_size(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of "IHDR", then 4
    // each for width and height.
    unsigned char head[24];
    size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The length test must stay first, because a short read leaves the end of head uninitialised.
    if (n < 24 || std::memcmp(head, sig, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return std::nullopt;
    auto be32 = [&](int at) {
        // PNG stores numbers with the high byte first, so the bytes 0, 0, 1, 0 read as 256.
        return int(head[at]) << 24 | int(head[at + 1]) << 16 | int(head[at + 2]) << 8 | int(head[at + 3]);
    };
    return std::make_pair(be32(16), be32(20));
}

}  // namespace vt::content
