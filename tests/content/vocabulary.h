// The words the game's rules understand, as the catalog may use them: every key value a catalog file
// holds must come from one of these lists (or be built from one, like "slayer_fire_m"). The rules own
// the meaning; these lists pin what the content is allowed to say, so a typo in the data ("lazer_cross")
// fails here instead of silently doing nothing in battle.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace vt::content {

inline const std::vector<std::string> ELEMENTS = {"fire", "water", "wood", "light", "dark"};

inline const std::set<std::string> ABILITIES = {
    "anti_wall", "wall_boost", "weak_killer", "shield_breaker", "drain", "recovery_s", "recovery",
    "recovery_m", "ss_reducer", "anti_gravity", "anti_warp", "flight", "anti_hex", "anti_slow",
    "anti_block", "anti_wind", "mine_sweeper", "inner_strength", "barrier", "power_mode", "ss_accel",
    "regen", "dash", "slayer_race"};
inline const std::set<std::string> SLAYER_GRADES = {"s", "m", "l", "xl"};

inline const std::set<std::string> COMBOS = {
    "blast", "volatile_blast", "laser_1way", "laser_cross", "laser_8way", "homing", "homing_pierce",
    "lockon_wave", "energy_circle", "meteor", "chain_lightning", "spread", "frost_nova", "heal_bullet",
    "atk_up", "ss_pulse"};
inline const std::set<std::string> STRIKE_SHOTS = {
    "power_surge", "hyper_speed", "aegis_charge", "rally", "barrage", "giant_form", "phase_shift",
    "weakpoint_hunter", "meteor_rain", "chain_command", "bash_followup"};
inline const std::set<std::string> LUCK_SKILLS = {"critical", "shield", "guide", "combo_crit"};
inline const std::set<std::string> CONNECT_CONDS = {"same_element_2", "races_3", "luck_100", "no_helper"};
inline const std::set<std::string> MOVES = {"bounce", "pierce"};
inline const std::set<std::string> SOURCES_DROP_ONLY = {"starter", "boss_drop"};

inline const std::set<std::string> RUNE_TYPES_WITH_RULES = {"atk", "hp", "gold", "combo", "element", "ss_start"};
inline const std::set<std::string> SIGILS = {"might", "ward", "quick", "weak", "mender", "last_stand"};

inline const std::set<std::string> ATTACKS = {
    "single", "all", "laser", "cross", "wave", "homing", "chain", "repel", "paralyze", "hex", "poison",
    "heal", "revive", "summon"};
inline const std::set<std::string> GIMMICKS = {
    "gravity", "warp", "mine", "hex", "speed_up", "slow", "heal_panel", "block", "bounce_block",
    "pierce_block", "wind", "laser_barrier", "heart", "sword", "hourglass", "guide"};
inline const std::set<std::string> ITEM_GIMMICKS = {"heart", "sword", "hourglass", "guide"};
inline const std::set<std::string> WALL_SIDES = {"left", "right", "top", "bottom"};

inline const std::set<std::string> QUEST_KINDS = {"story", "daily", "rune", "temple", "event", "raid", "tower", "abyss"};
inline const std::vector<std::string> DIFFICULTIES = {"normal", "hard", "extreme"};
inline const std::vector<std::string> STORY_REGIONS = {"verdant", "ember", "tidal", "sunlit", "shadow",
                                                      "thorn", "magma", "abyss_trench", "cove"};
inline const std::vector<std::string> BOSS_ANIMS = {"idle", "attack", "hurt", "death"};
inline const std::vector<std::string> ARENA_THEMES = {"verdant", "ember", "tidal", "sunlit", "shadow",
                                                     "thorn", "magma", "abyss", "cove", "tower"};

inline const std::vector<std::string> RULE_ITEMS = {
    "exp_s", "exp_m", "exp_l", "egg_hp", "egg_atk", "egg_spd", "prism", "star_core", "summon_ticket",
    "stamina_can", "rune_dust"};
inline const std::vector<std::string> WEEKLY_EVENT_IDS = {"gold", "drops", "exp", "stamina", "fusion", "pirates"};

// Forms the rules, the built quests, onboarding and the developer modes name by id.
inline const std::vector<std::string> NAMED_FORMS = {
    "slime_fire_1", "slime_wood_1", "slime_fire_2", "partner_fire_1", "partner_water_1", "partner_wood_1",
    "drake_fire_1", "knight_water_1", "treant_wood_1", "chick_wood_1", "chick_fire_1", "chick_water_1",
    "pup_light_1", "pup_dark_1", "frog_water_1", "frog_wood_1", "frog_fire_1", "bird_water_1",
    "fairy_wood_1", "knight_light_1", "drake_dark_1", "beast_fire_1", "golem_water_1", "drake_fire_4",
    "turtle_wood_1", "turtle_fire_1", "turtle_dark_1", "brute_light_2", "pirate_fire_1", "pirate_water_2",
    "pirate_wood_3", "wizard_fire_1", "wizard_dark_2", "ranger_wood_3", "beast_wood_1", "spirit_fire_1",
    "mage_fire_1", "knight_fire_1"};
// Quests the rules and the developer modes name by id.
inline const std::vector<std::string> NAMED_QUESTS = {
    "story_verdant_1_normal", "story_verdant_2_normal", "story_verdant_5_normal", "story_verdant_1_hard",
    "story_verdant_5_hard", "story_ember_1_normal", "story_ember_5_hard", "story_ember_5_extreme",
    "story_tidal_5_normal", "story_sunlit_5_extreme", "story_shadow_5_normal", "story_thorn_5_normal",
    "abyss_1", "abyss_20", "rune_hard", "temple_wood_gauntlet", "raid_normal", "daily_shard_normal"};

// Interface icons ("assets/ui/%s.png") that the screens, the coach and the catalog name.
inline const std::vector<std::string> UI_ICONS = {
    "star", "sword", "gem", "heart", "stamina", "lock", "unlock", "warn", "egg", "chest", "coin", "gear",
    "skull", "hand", "nav_quest", "nav_monsters", "nav_summon", "nav_shop", "nav_more", "el_fire",
    "el_water", "el_wood", "el_light", "el_dark"};

// Sound effects: alias files of the 8-bit set, then the effects that are their own files.
inline const std::vector<std::string> SFX_8BIT = {
    "bounce_wall", "hit_1", "hit_2", "hit_3", "hit_4", "explosion_1", "bump", "explosion_big", "laser_1",
    "laser_2", "laser_3", "powerup_1", "powerup_2", "powerup_3", "launch_2", "explosion_2", "alarm",
    "select", "confirm", "cancel", "cancel_alt", "select_alt", "coin_1", "levelup", "explosion_3", "land",
    "launch_1", "hurt_1", "summon_reveal", "fanfare_1", "portal", "powerup_4", "launch_3"};
inline const std::vector<std::string> SFX_OWN = {"open", "splash", "pull_gold", "pull_silver", "cap_plain",
                                                 "cap_bronze", "cap_silver", "cap_gold"};
inline const std::vector<std::string> BGM_TRACKS = {"title", "battle", "boss", "victory", "summon"};
inline const std::vector<std::string> JINGLES = {"victory_fanfare", "boss_alarm", "defeat"};

}  // namespace vt::content
