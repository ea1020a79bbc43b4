/*
 * Fills the catalog tables from four JSON files and answers lookups, picture requests and
 * animation frames from them. load_catalog empties every table before running the four loaders,
 * each of which returns early on a bad file, so one failure leaves the other tables intact.
 * Lookups hand out references into those tables or to one shared empty record, so a reference from
 * a table must not be kept across a reload. The picture methods build on the form lookup, going
 * from form to sprite path to texture, and sprite_anim keeps its frames in a cache that a reload
 * drops.
 */
#include "services/game_data.h"

#include <cmath>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace vt {

namespace {
// One static object lives for the whole run, so lookups can return a reference even when they find
// nothing.
const Record& empty_record() {
    static const Record kEmpty = Record::object();
    return kEmpty;
}

// An entry that exists but is not an object counts as unknown, so callers can read fields from the
// result without checking its type.
const Record& lookup(const Record& table, std::string_view id) {
    const Record& v = get_ref(table, id);
    return v.is_object() ? v : empty_record();
}

// The catalog object of a file, or nullopt (logged) when it is missing, broken or not an object.
std::optional<Record> read_catalog_object(const char* path) {
    auto parsed = GameData::_read_json(path);
    if (!parsed) return std::nullopt;
    if (!parsed->is_object()) {
        log_error("data file %s is not a JSON object; ignored", path);
        return std::nullopt;
    }
    return parsed;
}
}  // namespace

std::optional<Record> GameData::_read_json(std::string_view path) {
    std::string full = data_path(path);
    auto text = read_file(full);
    if (!text) {
        log_error("missing data file %s", full.c_str());
        return std::nullopt;
    }
    auto parsed = parse_json(*text);
    if (!parsed) log_error("data file %s does not parse as JSON; ignored", full.c_str());
    return parsed;
}

void GameData::load_catalog() {
    families = Record::object();
    forms = Record::object();
    quests = Record::object();
    quest_list = Record::array();
    boss_skins = Record::object();
    items = Record::object();
    texts = Record::object();
    // Cached frames were cut from the sprites the old forms named; this also ends the life of
    // references that sprite_anim returned.
    _anim_cache.clear();
    _load_monsters();
    _load_quests();
    _load_bosses();
    _load_items();
    log_debug("catalog: %zu families, %zu forms, %zu quests, %zu boss skins, %zu items", families.size(),
              forms.size(), quest_list.size(), boss_skins.size(), items.size());
}

void GameData::_load_monsters() {
    auto doc = read_catalog_object(MONSTERS_FILE);
    if (!doc) return;
    auto list_at = doc->find("families");
    if (list_at == doc->end() || !list_at->is_array()) {
        log_error("data file %s has no \"families\" list", MONSTERS_FILE);
        return;
    }
    static constexpr const char* COPIED[] = {"element", "race", "arch", "source"};
    // Families move out of the parsed document; only the forms are copied, for their own table.
    for (Record& fam : *list_at) {
        // The id is copied out before the record is moved from below.
        std::string id = get_str(fam, "id");
        if (id.empty() || !fam.is_object()) {
            log_error("data file %s: a family without an id; skipped", MONSTERS_FILE);
            continue;
        }
        Record stored = std::move(fam);
        const Record& fam_fields = stored;
        // operator[] adds the key when it is absent and the next line turns a non-array into an
        // empty list, so each stored family has a "forms" array.
        Record& fam_forms = stored["forms"];
        if (!fam_forms.is_array()) fam_forms = Record::array();
        for (Record& f : fam_forms) {
            std::string fid = get_str(f, "id");
            if (fid.empty() || !f.is_object()) {
                log_error("data file %s: a form of %s without an id; skipped", MONSTERS_FILE, id.c_str());
                continue;
            }
            // The keys are written into the family's own form before it is copied, so the family's
            // list and the forms table agree. A repeated form id keeps the last one read.
            f["family"] = id;
            for (const char* key : COPIED) f[key] = get_str(fam_fields, key);
            forms[fid] = f;
        }
        families[id] = std::move(stored);
    }
}

void GameData::_load_quests() {
    auto doc = read_catalog_object(QUESTS_FILE);
    if (!doc) return;
    auto list_at = doc->find("quests");
    if (list_at == doc->end() || !list_at->is_array()) {
        log_error("data file %s has no \"quests\" list", QUESTS_FILE);
        return;
    }
    for (Record& q : *list_at) {
        std::string id = get_str(q, "id");
        if (id.empty() || !q.is_object()) {
            log_error("data file %s: a quest without an id; skipped", QUESTS_FILE);
            continue;
        }
        // The copy must come before the move on the next line, which empties q. With a repeated id
        // the table keeps the later quest while the list holds both.
        quests[id] = q;
        quest_list.push_back(std::move(q));
    }
}

void GameData::_load_bosses() {
    auto doc = read_catalog_object(BOSSES_FILE);
    if (!doc) return;
    const Record& skins = get_ref(*doc, "skins");
    if (skins.is_object())
        boss_skins = skins;
    else
        log_error("data file %s has no \"skins\" object", BOSSES_FILE);
}

void GameData::_load_items() {
    auto doc = read_catalog_object(ITEMS_FILE);
    if (!doc) return;
    const Record& list = get_ref(*doc, "items");
    if (list.is_object())
        items = list;
    else
        log_error("data file %s has no \"items\" object", ITEMS_FILE);
    // Takes the whole document, "items" included, even when that key was malformed. It must come
    // last because list refers into doc.
    texts = std::move(*doc);
}

const Record& GameData::form(std::string_view id) const { return lookup(forms, id); }

const Record& GameData::family(std::string_view id) const { return lookup(families, id); }

// Relies on form ids being the family id, "_" and the tier: family "slime_fire" at tier 2 gives
// "slime_fire_3". A form without a tier counts as tier 1.
const Record& GameData::next_form(std::string_view form_id) const {
    const Record& f = form(form_id);
    if (f.empty()) return empty_record();
    std::string next = get_str(f, "family") + "_" + std::to_string(get_int(f, "tier", 1) + 1);
    return form(next);
}

// Returns by value because the placeholder is built on the spot; an item stored as an empty object
// gets it too.
Record GameData::item(std::string_view id) const {
    const Record& it = lookup(items, id);
    if (!it.empty()) return it;
    return Record{{"name", std::string(id)}, {"icon", "star"}, {"desc", ""}};
}

// Depends on the order of forms in the file: if a family starts at rarity 3, its evolved form of
// rarity 5 still answers 3.
int GameData::natural_stars(std::string_view form_id) const {
    const Record& f = form(form_id);
    const Record& fam_forms = get_ref(family(get_str(f, "family")), "forms");
    if (fam_forms.is_array() && !fam_forms.empty()) return static_cast<int>(get_int(fam_forms[0], "rarity", 1));
    return static_cast<int>(get_int(f, "rarity", 1));
}

bool GameData::summonable(const Record& family) {
    std::string source = get_str(family, "source");
    return source != "starter" && source != "boss_drop";
}

int GameData::luck_cap(int64_t rarity) {
    switch (rarity) {
        case 1: return 15;
        case 2: return 30;
        case 3: return 45;
        case 4: return 60;
        case 5: return 75;
        case 6: return 99;
        default: return 45;
    }
}

// --- Pictures -----------------------------------------------------------------------------------

std::shared_ptr<Texture> GameData::texture(const std::string& path) { return load_texture(path); }

std::string GameData::sprite_path(std::string_view form_id) const {
    std::string sprite = get_str(form(form_id), "sprite");
    return sprite.empty() ? std::string(DEFAULT_SPRITE) : sprite;
}

std::shared_ptr<Texture> GameData::sprite_for(std::string_view form_id) const { return texture(sprite_path(form_id)); }

double GameData::sprite_scale(std::string_view form_id) const {
    auto tex = sprite_for(form_id);
    // Guards the division; a sprite 48 px high gives 24 / 48 = 0.5.
    if (!tex || tex->height() <= 0) return 1.0;
    return SPRITE_HEIGHT / tex->height();
}

std::shared_ptr<Texture> GameData::anim_sheet(std::string_view form_id) const {
    std::string sprite = sprite_path(form_id);
    if (!sprite.ends_with(".png")) return nullptr;
    // Swaps the four characters of ".png" for the suffix: "slime_fire_1.png" becomes
    // "slime_fire_1_anim.png".
    std::string sheet = sprite.substr(0, sprite.size() - 4) + "_anim.png";
    if (!file_exists(data_path(sheet))) return nullptr;
    return texture(sheet);
}

// The first call for a form builds its frames and later ones only find them. The returned
// reference stays valid as other forms are added, since map entries do not move.
const TextureRegion& GameData::sprite_anim(std::string_view form_id, double t, double phase) {
    auto it = _anim_cache.find(form_id);
    if (it == _anim_cache.end()) {
        AnimFrames entry;
        if (auto sheet = anim_sheet(form_id); sheet && sheet->height() > 0) {
            double side = sheet->height();
            // Frames are squares as wide as the sheet is high, so in a sheet 32 px high frame 2
            // starts at x = 64.
            for (int i = 0; i < ANIM_FRAMES; ++i) entry.frames[i] = TextureRegion(sheet, Rect2(i * side, 0, side, side));
        } else {
            // The still sprite is cached as well, so the search for a sheet is not repeated on
            // each call.
            entry.frames.fill(TextureRegion(sprite_for(form_id)));
        }
        it = _anim_cache.emplace(std::string(form_id), std::move(entry)).first;
    }
    double steps = (t + phase) * ANIM_FPS;
    // Wrapping as a double before the cast keeps a large time within int range, and a NaN or
    // infinite one gives frame 0. At t = 1.0 and phase 0, 6 steps mod 4 is frame 2.
    int index = std::isfinite(steps) ? static_cast<int>(std::fmod(std::trunc(steps), ANIM_FRAMES)) : 0;
    // fmod keeps the sign of its input: -3 steps give -3, which becomes frame 1.
    if (index < 0) index += ANIM_FRAMES;
    return it->second.frames[index];
}

TextureRegion GameData::boss_frame(std::string_view skin, std::string_view element, std::string_view anim,
                                   int i) const {
    const Record& def = get_ref(boss_skins, skin);
    if (!def.is_object()) return {};
    auto strip = texture(format("assets/bosses/%s_%s_%s.png", std::string(skin), std::string(element),
                                std::string(anim)));
    if (!strip) return {};
    const Record& frame = get_ref(def, "frame");
    // Without a "frame" pair of width and height, the frame is a square of the strip's height.
    // With a width of 64, frame 2 starts at x = 128.
    double w = frame.is_array() && frame.size() >= 2 ? to_real(frame[0]) : strip->height();
    double h = frame.is_array() && frame.size() >= 2 ? to_real(frame[1]) : strip->height();
    return TextureRegion(strip, Rect2(i * w, 0, w, h));
}

}  // namespace vt
