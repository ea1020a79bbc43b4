// GameData: the game's read-only catalog, one singleton node ("GameData") loaded when it enters the
// tree and kept for the whole run. It reads four JSON files of the packaged data folder:
// "data/monsters.json" (monster families and their forms), "data/quests.json" (quests; its "regions"
// are read by the screens through _read_json), "data/bosses.json" (boss animation skins) and
// "data/items.json" (items and the display-text tables). Records stay as ordered JSON, in file order;
// each form carries five keys copied from its family ("family", "element", "race", "arch", "source").
//
// A missing file logs "missing data file %s" and leaves its tables empty; a file that does not parse,
// or has the wrong shape, logs an error and does the same; the game goes on with empty lists. Lookups
// of unknown ids answer with an empty record (or the item placeholder), never fail.
//
// Pictures: textures load once per path (engine/render/texture.h); a form's sprite, its animation
// sheet (a strip of ANIM_FRAMES square frames beside the sprite, "_anim.png") stepped at ANIM_FPS with
// its frames cached per form so per-frame animation allocates nothing, and boss skins' strips.
//
// SaveGame builds on it (migrations, the box); the pure game rules that also answer here (elements,
// stats, leader skills, ...) sit beside the tables. The constants below are the ones the box rules need.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/records.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"

namespace vt {

class GameData : public Node {
public:
    static constexpr const char* NAME = "GameData";

    // Catalog files, relative to the packaged data folder.
    static constexpr const char* MONSTERS_FILE = "data/monsters.json";
    static constexpr const char* QUESTS_FILE = "data/quests.json";
    static constexpr const char* BOSSES_FILE = "data/bosses.json";
    static constexpr const char* ITEMS_FILE = "data/items.json";

    // Luck and gold of merging a copy into a monster; the constellation levels a family can reach.
    static constexpr int DUPE_LUCK = 10;
    static constexpr int MAX_CONST_GOLD = 1000;
    struct ConstellationLevel {
        const char* name;
        const char* text;
    };
    static constexpr ConstellationLevel CONSTELLATION[6] = {
        {"C1", "+8% HP"},
        {"C2", "+8% ATK"},
        {"C3", "Strike Shot starts 2 turns charged"},
        {"C4", "+15% bump combo power"},
        {"C5", "+6% SPD"},
        {"C6", "+12% HP and ATK, Strike Shot power x1.2"},
    };
    static constexpr int MAX_CONSTELLATION = 6;

    // Monster animation sheets: frames a second and frames a strip (battle units step them too).
    static constexpr double ANIM_FPS = 6.0;
    static constexpr int ANIM_FRAMES = 4;
    static constexpr const char* DEFAULT_SPRITE = "assets/monsters/slime_fire_1.png";
    // Drawn height of a monster sprite in px.
    static constexpr double SPRITE_HEIGHT = 24.0;

    GameData() : Node(NAME) {}

    // Tables, filled by load_catalog (objects keyed by id in file order; quest_list is an array).
    Record families = Record::object();
    Record forms = Record::object();
    Record quests = Record::object();
    Record quest_list = Record::array();
    Record boss_skins = Record::object();
    Record items = Record::object();
    Record texts = Record::object();

    // Reads the four catalog files into the tables (replacing what they held).
    void load_catalog();

    // The parsed JSON of a file of the packaged data folder ("data/quests.json"); nullopt when the
    // file is missing (logged as "missing data file %s") or does not parse (logged).
    static std::optional<Record> _read_json(std::string_view path);

    // The form, or an empty record for an unknown id.
    const Record& form(std::string_view id) const;
    // The family, or an empty record for an unknown id.
    const Record& family(std::string_view id) const;
    // The form one tier up in the same family ("slime_fire_2" -> "slime_fire_3"), or an empty record
    // when the catalog has none or lacks form_id itself.
    const Record& next_form(std::string_view form_id) const;
    // The item, or a placeholder named after the id with the icon "star" and an empty "desc".
    Record item(std::string_view id) const;
    // The rarity of the first form of the form's family (its natural stars); the form's own rarity when
    // the family is unknown; 1 when that is absent too.
    int natural_stars(std::string_view form_id) const;
    // Whether summons may give this family: its "source" is neither "starter" nor "boss_drop".
    static bool summonable(const Record& family);

    // The luck cap of a form's rarity: 1: 15, 2: 30, 3: 45, 4: 60, 5: 75, 6: 99; any other: 45.
    static int luck_cap(int64_t rarity);

    // --- Pictures ---------------------------------------------------------------------------------
    // A picture of the packaged data folder, loaded once and cached by path (a missing one as none).
    static std::shared_ptr<Texture> texture(const std::string& path);
    // The form's sprite path (DEFAULT_SPRITE when it names none) and its picture.
    std::string sprite_path(std::string_view form_id) const;
    std::shared_ptr<Texture> sprite_for(std::string_view form_id) const;
    // SPRITE_HEIGHT over the sprite's height in px; 1.0 without a sprite.
    double sprite_scale(std::string_view form_id) const;
    // The sprite's "_anim.png" sheet when the packaged data folder has it, else none.
    std::shared_ptr<Texture> anim_sheet(std::string_view form_id) const;
    // The sheet's frame for time t (frame = whole part of ((t + phase) x ANIM_FPS) mod ANIM_FRAMES),
    // or the whole still sprite without a sheet. Cached per form: later calls allocate nothing.
    const TextureRegion& sprite_anim(std::string_view form_id, double t, double phase = 0.0);
    // Frame i of a boss skin's strip "assets/bosses/<skin>_<element>_<anim>.png"; none for a skin the
    // catalog lacks or a strip that is missing.
    TextureRegion boss_frame(std::string_view skin, std::string_view element, std::string_view anim = "idle",
                             int i = 0) const;

    void _enter_tree() override { load_catalog(); }

private:
    struct AnimFrames {
        std::array<TextureRegion, ANIM_FRAMES> frames;  // all the still sprite when there is no sheet
    };
    std::map<std::string, AnimFrames, std::less<>> _anim_cache;

    void _load_monsters();
    void _load_quests();
    void _load_bosses();
    void _load_items();
};

}  // namespace vt
