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
#include <utility>
#include <vector>

#include "engine/core/color.h"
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

    // ==== Game rules: elements, stats, leader skills, team totals, dex, display texts ==============
    // Pure rules over the catalog (and, for the tutorial, the save); defined in game_data_rules.cpp.
    static constexpr std::array<std::string_view, 5> ELEMENTS = {"fire", "water", "wood", "light", "dark"};
    // The element each one beats.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> BEATS = {{
        {"fire", "wood"}, {"wood", "water"}, {"water", "fire"}, {"light", "dark"}, {"dark", "light"}}};
    static constexpr double ADVANTAGE = 1.33;
    static constexpr double DISADVANTAGE = 0.66;
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> ELEMENT_COLORS = {{
        {"fire", "#f2703b"}, {"water", "#4fa3e8"}, {"wood", "#6cc04a"}, {"light", "#f5d547"},
        {"dark", "#a36ee0"}, {"none", "#e8e2d0"}}};
    // Stars a form has above its family's natural stars are drawn in this colour.
    static constexpr Color EVOLVED_STAR{0.62, 0.8, 1.0};
    // The translation context of a form's "type" ("Stamina" the type is not the resource).
    static constexpr const char* TYPE_CONTEXT = "monster type";
    // Shown on the monster screen by natural stars; applied to no stat.
    static constexpr std::array<std::pair<int, double>, 5> PEDIGREE = {{
        {1, 0.75}, {2, 0.8}, {3, 0.9}, {4, 1.1}, {5, 1.35}}};
    // First word of a leader skill's name by element ("Bold" for any other).
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> LEADER_WORD = {{
        {"fire", "Flame"}, {"water", "Tide"}, {"wood", "Grove"}, {"light", "Dawn"}, {"dark", "Dusk"}}};
    struct LeaderTier {
        int tier;
        const char* title;
        double atk_el, hp_el, atk_all, spd_el;
    };
    static constexpr std::array<LeaderTier, 3> LEADER_TIERS = {{
        {3, "Rally", 0.1, 0.0, 0.0, 0.0},
        {4, "Command", 0.2, 0.1, 0.0, 0.0},
        {5, "Sovereign", 0.25, 0.2, 0.15, 0.1}}};

    // The element that element beats; "" for "none" or an unknown one.
    static std::string_view beats(std::string_view element);
    // Damage factor of an attacker's element against a defender's.
    static double element_mult(std::string_view attacker, std::string_view defender);
    // The element's colour; the "none" colour for anything else.
    static Color element_color(std::string_view element);
    // "hp", "atk" (whole numbers) and "spd" (real) of a form at a level with power-up bonuses;
    // an empty record for a form the catalog lacks.
    Record stats_at(std::string_view form_id, int64_t level, const Record& plus = Record::object()) const;
    double pedigree(std::string_view form_id) const;
    // The LeaderSkill a form lends when it leads ("title", "atk_el", "hp_el", "atk_all", "spd_el",
    // "tier", "element", "name", "text", "lines"), or an empty record.
    Record leader_skill(std::string_view form_id) const;
    // The TeamStats of a list of PartyMember records: "hp", "atk", "spd", "base_hp", "base_atk",
    // "lead" and "elements".
    Record team_stats(const Record& party) const;
    // The form ids that count for the dex (catalog order), limited to one element when given.
    std::vector<std::string> dex_universe(std::string_view element = "") const;
    // Whole percentage of the dex universe present in seen (a map form id to true).
    int dex_percent(const Record& seen, std::string_view element = "") const;
    // "tut_3" is cleared, or the document predates the tutorial ("legacy").
    bool tutorial_done() const;
    std::string ability_text(std::string_view key) const;
    std::string ability_name(std::string_view key) const;
    std::string combo_text(std::string_view kind) const;
    std::string ss_text(std::string_view kind) const;
    std::string luck_text(std::string_view kind) const;
    // A RuneRecord's value at its grade, its name with the grade letter, and its description.
    double rune_value(const Record& rune) const;
    std::string rune_name(const Record& rune) const;
    std::string rune_text(const Record& rune) const;
    // ==== End of game rules ==========================================================================

    // ==== Built quests: the tutorial, the weekly boss rush and the stadium ========================
    // Full QuestDef records built on demand; defined in game_data_quests.cpp.
    struct Starter {
        const char* form;
        const char* role;
        const char* style;
        const char* pitch;
    };
    // The starters the onboarding offers, in order.
    static constexpr std::array<Starter, 3> STARTERS = {{
        {"partner_fire_1", "Bruiser", "BOUNCE",
         "Bounces between enemies and walls for big multi-hits. Blast combo. Evolves into Infernal Wyrm."},
        {"partner_water_1", "Lancer", "PIERCE",
         "Pierces straight through enemies, perfect for lining up shots. Cross Laser combo. Evolves into "
         "Abyssal Warden."},
        {"partner_wood_1", "Guardian", "BOUNCE",
         "Sturdy and supportive: its combo heals the whole team. Evolves into Elder Guardian."}}};
    // The monster each tutorial quest's first clear adds, by starter (the last three rows serve
    // documents from the earlier starter set); any other starter uses the first row.
    struct TutorialAllies {
        const char* starter;
        std::array<const char*, 3> allies;
    };
    static constexpr std::array<TutorialAllies, 6> TUTORIAL_ALLIES = {{
        {"partner_fire_1", {"chick_wood_1", "pup_light_1", "frog_water_1"}},
        {"partner_water_1", {"chick_fire_1", "pup_light_1", "frog_wood_1"}},
        {"partner_wood_1", {"chick_water_1", "pup_dark_1", "frog_fire_1"}},
        {"drake_fire_1", {"chick_wood_1", "pup_light_1", "frog_water_1"}},
        {"knight_water_1", {"chick_fire_1", "pup_light_1", "frog_wood_1"}},
        {"treant_wood_1", {"chick_water_1", "pup_dark_1", "frog_fire_1"}}}};
    static constexpr std::array<const char*, 3> TUTORIAL_NAMES = {"First Flight", "Friends Together",
                                                                  "Grove Guardian"};
    // The boss rush generator's seed is the week number times this.
    static constexpr int64_t BOSS_RUSH_SEED = 7919;

    // Tutorial quest n (1 to 3, clamped) for the starter of the save ("partner_fire_1" when none).
    Record tutorial_quest(int n) const;
    // This week's boss rush: the same on every device for the same week and catalog.
    Record boss_rush_quest() const;
    Record boss_rush_for_week(int64_t week) const;
    // A stadium quest against a StadiumOpponent ("id", "name", "team"). The team comes from another
    // player's upload: unknown forms are skipped and levels and bonuses clamped to the catalog's.
    Record stadium_quest(const Record& opponent) const;
    // The stadium's practice team: the helpers offered for a fire quest (form, level and plus).
    Record practice_team() const;
    // An EnemyDef attacking with "single", with extra's keys laid over it.
    static Record _tut_enemy(std::string_view form, int x, int y, const Record& hp, int64_t atk, int64_t timer,
                             const Record& extra = Record::object());
    // ==== End of built quests ========================================================================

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
