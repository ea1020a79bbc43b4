/*
 * Draws the interface icons from hand-placed coordinates and writes them as PNG files, with an
 * optional contact sheet of them all. A table maps a name to a small drawing function; shards and
 * the hand are made outside it, so draw sorts those names out first. Within an icon the order of
 * calls is the stacking order: later shapes cover earlier ones. generate collects the names from
 * the fixed list and the game data, then draws and saves them one by one.
 */
#include "icon_art.h"

#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "canvas.h"
#include "contact_sheet.h"
#include "monster_art.h"
#include "palette.h"

namespace assetgen {

namespace {

using Draw = std::function<void(Canvas&)>;

// Gives 2n points, alternating between the outer and inner radius, pi / n apart. The -pi/2 start
// puts the first tip straight up, as y grows downward: for centre (8, 8.5) and outer radius 7.5 it
// is (8, 1).
std::vector<Pt> star_points(float cx, float cy, float r_out, float r_in, int n = 5) {
    std::vector<Pt> pts;
    for (int i = 0; i < n * 2; ++i) {
        float a = float(M_PI) * (float(i) / float(n)) - float(M_PI) / 2;
        float r = i % 2 ? r_in : r_out;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return pts;
}

Tone T(const char* h) { return tone_of(hex(h)); }

void flame(Canvas& c, const Tone& t, const Tone& core) {
    c.poly({{8, 1}, {13, 8}, {12.5f, 12.5f}, {8, 15}, {3.5f, 12.5f}, {3, 8}, {5.5f, 5}, {6.5f, 7.5f}}, t);
    // Drawn without ink, so the core blends into the flame instead of getting a dark ring of its
    // own.
    c.poly({{8, 7}, {10.5f, 11}, {8, 13.5f}, {5.5f, 11}}, core, false);
}
void drop(Canvas& c, const Tone& t) {
    c.poly({{8, 1}, {12.5f, 8}, {12.5f, 11}, {8, 15}, {3.5f, 11}, {3.5f, 8}}, t);
    // Rounds off the pointed foot of the polygon. Its radius of 4.5 spans x 3.5 to 12.5, the same
    // width as the polygon.
    c.ellipse(8, 10.5f, 4.5f, 4.3f, t);
    c.ellipse(6.3f, 9.5f, 1, 1.5f, flat_tone(hex("#ffffff")), false);
}
void leaf(Canvas& c, const Tone& t) {
    c.poly({{2, 14}, {3, 7}, {8, 2.5f}, {14, 2}, {13, 8}, {9, 13}}, t);
    // The vein's colour is derived from the leaf's base, so it follows whatever tone is passed in.
    c.rod({3, 13}, {11, 5}, 0.9f, flat_tone(darken(t.base, 0.4)), false);
}
void sun(Canvas& c, const Tone& t) {
    for (int i = 0; i < 8; ++i) {
        float a = float(M_PI) * float(i) / 4;
        // Rays start at 4.5 from the centre, and their round ends reach 0.8 further in, to 3.7.
        // The disc of radius 4.2 is drawn afterwards to cover those ends.
        c.rod({8 + 4.5f * std::cos(a), 8 + 4.5f * std::sin(a)}, {8 + 7 * std::cos(a), 8 + 7 * std::sin(a)}, 1.6f, t);
    }
    c.ellipse(8, 8, 4.2f, 4.2f, t);
}
void moon(Canvas& c, const Tone& t) {
    c.poly({{9, 1.5f}, {4, 4}, {2.5f, 9}, {5, 13.5f}, {10, 14.5f}, {14, 11.5f}, {9.5f, 11}, {7, 7.5f}}, t);
}
void shard(Canvas& c, const Tone& t, bool large) {
    // The side crystals go first so that the middle one overlaps them.
    if (large) {
        c.poly({{3, 14}, {1.5f, 9}, {4, 6}, {5.5f, 14}}, t);
        c.poly({{11, 14}, {12.5f, 7}, {15, 10}, {14, 14}}, t);
    }
    c.poly({{8, 1}, {11.5f, 6}, {10.5f, 14.5f}, {5.5f, 14.5f}, {4.5f, 6}}, t);
    c.rod({7, 4}, {6.5f, 12}, 0.8f, flat_tone(t.light), false);
}
void orb(Canvas& c, const Tone& t, float r) {
    c.ellipse(8, 8.5f, r, r, t);
    // The highlight's place and size scale with r, so orbs of different sizes look alike: r = 7
    // puts it at (5.55, 5.7) with radii 1.96 and 1.54.
    c.ellipse(8 - r * 0.35f, 8.5f - r * 0.4f, r * 0.28f, r * 0.22f, flat_tone(hex("#ffffff")), false);
}
void egg(Canvas& c, const Tone& shell, const Tone& band) {
    c.ellipse(8, 9, 5.5f, 6.5f, shell);
    // The band runs from x 3 to 13. At its lower edge, y 11.2, the shell is still about 5.17 wide
    // to either side of x 8, so the band does not stick out.
    c.rect(3, 9, 10, 2.2f, band, false);
    c.dot(6, 5, darken(shell.base, 0.2));
    c.dot(10, 13, darken(shell.base, 0.2));
}

// Built on the first call and shared from then on. The keys are also the output file names, and
// the "star" entry must stay, because draw falls back to it through at(), which throws when the
// key is missing.
const std::map<std::string, Draw>& table() {
    static const std::map<std::string, Draw> t = {
        {"star", [](Canvas& c) { c.poly(star_points(8, 8.5f, 7.5f, 3.2f), T("#f5d547")); }},
        {"sword", [](Canvas& c) {
             c.poly({{13.5f, 1.5f}, {14.5f, 2.5f}, {6, 11}, {5, 10}}, T("#d8dee8"));
             // The guard lies across the end of the blade and the grip comes last, so the order
             // runs from tip to handle.
             c.rod({3, 9}, {7, 13}, 1.8f, T("#f5c542"));
             c.rod({2.5f, 13.5f}, {4.5f, 11.5f}, 1.8f, T("#8a5a2c"));
         }},
        {"gem", [](Canvas& c) {
             c.poly({{4, 3}, {12, 3}, {15, 6.5f}, {8, 14.5f}, {1, 6.5f}}, T("#5fd3f2"));
             c.rod({1.5f, 6.5f}, {14.5f, 6.5f}, 0.6f, flat_tone(hex("#bdf4ff")), false);
             c.poly({{6, 4}, {8, 6}, {10, 4}}, flat_tone(hex("#e8fcff")), false);
         }},
        {"heart", [](Canvas& c) {
             c.ellipse(5, 6, 3.8f, 3.6f, T("#e84a5f"));
             c.ellipse(11, 6, 3.8f, 3.6f, T("#e84a5f"));
             // The lobes meet at the middle, and this triangle covers their lower halves to form
             // the point.
             c.poly({{1.5f, 7}, {14.5f, 7}, {8, 14.5f}}, T("#e84a5f"));
             c.ellipse(4.5f, 5, 1.2f, 1, flat_tone(hex("#ffc0c8")), false);
         }},
        {"stamina", [](Canvas& c) {
             c.poly({{9.5f, 1}, {3, 9}, {7.5f, 9}, {6, 15}, {13, 6.5f}, {8.5f, 6.5f}}, T("#9cf07a"));
         }},
        {"lock", [](Canvas& c) {
             // The shackle comes before the body: its posts end at y 7 with a round end reaching
             // 8, and the body, which starts at 7, hides that.
             c.rod({5, 7}, {5, 4}, 2, T("#b8c0d0"));
             c.rod({11, 7}, {11, 4}, 2, T("#b8c0d0"));
             c.rod({5, 3.5f}, {11, 3.5f}, 2, T("#b8c0d0"));
             c.rect(2.5f, 7, 11, 8, T("#f5c542"));
             c.rect(7.3f, 9.5f, 1.5f, 3, flat_tone(hex("#140c1c")), false);
         }},
        {"unlock", [](Canvas& c) {
             c.rod({11, 7}, {11, 3}, 2, T("#b8c0d0"));
             c.rod({11, 2.5f}, {14.5f, 2.5f}, 2, T("#b8c0d0"));
             // The shackle is swung out to the right. Its free end stops at y 5, or 6 with the
             // round cap, above the body's top at 7, so the lock reads as open.
             c.rod({14.5f, 2.5f}, {14.5f, 5}, 2, T("#b8c0d0"));
             c.rect(2.5f, 7, 11, 8, T("#9ca8c0"));
             c.rect(7.3f, 9.5f, 1.5f, 3, flat_tone(hex("#140c1c")), false);
         }},
        {"warn", [](Canvas& c) {
             c.poly({{8, 1}, {15, 14.5f}, {1, 14.5f}}, T("#ffd84a"));
             c.rect(7.3f, 5, 1.5f, 5.5f, flat_tone(hex("#140c1c")), false);
             c.rect(7.3f, 11.8f, 1.5f, 1.5f, flat_tone(hex("#140c1c")), false);
         }},
        {"egg", [](Canvas& c) { egg(c, T("#f4ecd6"), T("#6cc04a")); }},
        {"chest", [](Canvas& c) {
             c.rect(1.5f, 7, 13, 7.5f, T("#a0662e"));
             // The lid is a whole ellipse whose lower half falls on the box; the strip and the
             // latch are drawn after it to stay visible.
             c.ellipse(8, 7, 6.5f, 4, T("#b8783a"));
             c.rect(1.5f, 7, 13, 1.5f, T("#f5c542"), false);
             c.rect(7, 6, 2, 4, T("#f5c542"));
         }},
        {"coin", [](Canvas& c) {
             c.ellipse(8, 8, 7, 7, T("#f5c542"));
             c.ellipse(8, 8, 4.2f, 4.2f, flat_tone(hex("#d9a826")), false);
             c.rect(7.3f, 5, 1.5f, 6, flat_tone(hex("#fff0a0")), false);
         }},
        {"gear", [](Canvas& c) {
             for (int i = 0; i < 8; ++i) {
                 float a = float(M_PI) * float(i) / 4;
                 // Spokes run out from the centre, and the disc of radius 5 then covers their
                 // inner part, leaving only the tips as teeth.
                 c.rod({8, 8}, {8 + 6.8f * std::cos(a), 8 + 6.8f * std::sin(a)}, 3, T("#9ca8c0"));
             }
             c.ellipse(8, 8, 5, 5, T("#b8c0d0"));
             c.ellipse(8, 8, 2, 2, flat_tone(hex("#1f2a44")));
         }},
        {"skull", [](Canvas& c) {
             c.ellipse(8, 7, 6.5f, 6, T("#e8dcb8"));
             c.rect(4.5f, 10, 7, 4.5f, T("#e8dcb8"));
             c.ellipse(5.5f, 7.5f, 1.8f, 2, flat_tone(hex("#140c1c")), false);
             c.ellipse(10.5f, 7.5f, 1.8f, 2, flat_tone(hex("#140c1c")), false);
             c.rect(6.5f, 12, 1, 2.5f, flat_tone(hex("#140c1c")), false);
             c.rect(8.8f, 12, 1, 2.5f, flat_tone(hex("#140c1c")), false);
         }},
        {"nav_quest", [](Canvas& c) {
             c.rect(2, 3, 12, 11, T("#e9d38a"));
             c.rod({2, 3.5f}, {14, 3.5f}, 2.2f, T("#b8783a"));
             c.rod({2, 13.5f}, {14, 13.5f}, 2.2f, T("#b8783a"));
             c.rod({4.5f, 7}, {9, 7}, 0.8f, flat_tone(hex("#8a5a2c")), false);
             c.rod({4.5f, 9.5f}, {7, 9.5f}, 0.8f, flat_tone(hex("#8a5a2c")), false);
             c.rod({9.5f, 9}, {12, 11.5f}, 0.9f, flat_tone(hex("#e84a5f")), false);
             c.rod({12, 9}, {9.5f, 11.5f}, 0.9f, flat_tone(hex("#e84a5f")), false);
         }},
        {"nav_monsters", [](Canvas& c) {
             c.ellipse(8, 10, 7, 5.5f, T("#6cc04a"));
             c.ellipse(5.5f, 9.5f, 1.2f, 1.5f, flat_tone(hex("#f4f0e8")), false);
             c.ellipse(10.5f, 9.5f, 1.2f, 1.5f, flat_tone(hex("#f4f0e8")), false);
             // The pupils sit 0.3 right of and below the centres of the eyes, so both look the
             // same way.
             c.dot(5.8f, 9.8f, hex("#140c1c"));
             c.dot(10.8f, 9.8f, hex("#140c1c"));
             c.ellipse(5, 7, 1.5f, 1, flat_tone(hex("#b8f090")), false);
         }},
        {"nav_summon", [](Canvas& c) {
             c.ellipse(8, 12.5f, 6.5f, 2.5f, T("#a36ee0"));
             // The ball reaches down to y 12 while the base starts at y 10, so it has to be drawn
             // second to appear to rest on it.
             c.ellipse(8, 7, 5, 5, T("#5fd3f2"));
             c.ellipse(6.5f, 5.5f, 1.3f, 1.3f, flat_tone(hex("#ffffff")), false);
             c.dot(13.5f, 2, hex("#f5d547"));
             c.dot(2.5f, 3, hex("#f5d547"));
         }},
        {"nav_shop", [](Canvas& c) {
             c.ellipse(8, 10, 6.5f, 5, T("#b8783a"));
             c.poly({{5, 5}, {11, 5}, {9.5f, 2}, {6.5f, 2}}, T("#a0662e"));
             c.rod({5, 5.5f}, {11, 5.5f}, 1.2f, T("#f5c542"));
             c.ellipse(8, 10.5f, 2.4f, 2.4f, T("#f5c542"));
         }},
        {"nav_more", [](Canvas& c) {
             c.rect(2, 2.5f, 12, 11.5f, T("#2d3c5e"));
             // The bars start at y 5, 8 and 11; the last ends at 12.4, inside the panel, which
             // ends at 14.
             for (int i = 0; i < 3; ++i) c.rect(4, 5.f + i * 3, 8, 1.4f, flat_tone(hex("#f4f0e8")), false);
         }},
        {"el_fire", [](Canvas& c) { flame(c, T("#f2703b"), T("#ffd84a")); }},
        {"el_water", [](Canvas& c) { drop(c, T("#4fa3e8")); }},
        {"el_wood", [](Canvas& c) { leaf(c, T("#6cc04a")); }},
        {"el_light", [](Canvas& c) { sun(c, T("#f5d547")); }},
        {"el_dark", [](Canvas& c) { moon(c, T("#a36ee0")); }},
        {"el_none", [](Canvas& c) { c.ellipse(8, 8, 6, 6, T("#e8e2d0")); }},
        {"orb_s", [](Canvas& c) { orb(c, T("#9cf07a"), 4.5f); }},
        {"orb_m", [](Canvas& c) { orb(c, T("#5fd3f2"), 5.8f); }},
        {"orb_l", [](Canvas& c) {
             orb(c, T("#c49cf0"), 7);
             c.dot(13, 2, hex("#ffffff"));
         }},
        {"egg_hp", [](Canvas& c) { egg(c, T("#f4ecd6"), T("#e84a5f")); }},
        {"egg_atk", [](Canvas& c) { egg(c, T("#f4ecd6"), T("#f2703b")); }},
        {"egg_spd", [](Canvas& c) { egg(c, T("#f4ecd6"), T("#5fd3f2")); }},
        {"prism", [](Canvas& c) {
             c.poly({{8, 1.5f}, {14.5f, 14}, {1.5f, 14}}, T("#e8f4ff"));
             // The three colour wedges have no ink, since dark rings at this size would take up
             // much of their width.
             c.poly({{8, 5}, {9.5f, 13}, {6.5f, 13}}, flat_tone(hex("#f2703b")), false);
             c.poly({{9.5f, 8}, {13, 13}, {10.5f, 13}}, flat_tone(hex("#4fa3e8")), false);
             c.poly({{6.5f, 8}, {5.5f, 13}, {3, 13}}, flat_tone(hex("#6cc04a")), false);
         }},
        {"star_core", [](Canvas& c) {
             c.ellipse(8, 8, 7, 7, T("#2d3c5e"));
             c.poly(star_points(8, 8.5f, 5.5f, 2.4f), T("#ffd84a"), false);
         }},
        {"ticket", [](Canvas& c) {
             // The points at x 13 and x 3 on the middle line cut a notch 1.5 deep into both short
             // sides.
             c.poly({{1.5f, 4}, {14.5f, 4}, {14.5f, 7}, {13, 8}, {14.5f, 9}, {14.5f, 12}, {1.5f, 12}, {1.5f, 9},
                     {3, 8}, {1.5f, 7}},
                    T("#f59ac0"));
             c.rect(5, 5.5f, 1, 5, flat_tone(hex("#fff0f6")), false);
             c.poly(star_points(10, 8, 2.6f, 1.1f), flat_tone(hex("#f5d547")), false);
         }},
        {"stamina_can", [](Canvas& c) {
             c.rect(4, 2.5f, 8, 12, T("#4fa3e8"));
             c.rect(4, 2.5f, 8, 1.5f, T("#b8c0d0"), false);
             c.poly({{8.5f, 5}, {6, 9}, {8, 9}, {7, 12.5f}, {10, 8}, {8.3f, 8}}, flat_tone(hex("#9cf07a")), false);
         }},
        {"rune_dust", [](Canvas& c) {
             c.ellipse(8, 12, 6, 2.8f, T("#a36ee0"));
             c.ellipse(8, 10.5f, 3.5f, 2, T("#c49cf0"));
             c.dot(4, 5, hex("#f5d547"));
             c.dot(11, 3, hex("#ffffff"));
             c.dot(13, 7, hex("#f5d547"));
         }},
    };
    return t;
}

// Drives both the shard colours and the shard names, so a new entry adds two icons. The el_ icons
// in the table repeat these colours as their own strings, so a colour change has to be made in
// both places.
const std::map<std::string, const char*>& element_hex() {
    static const std::map<std::string, const char*> m = {
        {"fire", "#f2703b"}, {"water", "#4fa3e8"}, {"wood", "#6cc04a"}, {"light", "#f5d547"}, {"dark", "#a36ee0"}};
    return m;
}

// Uses its own 28 by 28 image, with coordinates in that size. The long finger goes under the palm,
// the shorter fingers and the thumb on top, and the cuff last over the wrist. The weaker shade and
// light keep the pale glove from looking dirty.
Image hand() {
    Image img(28, 28);
    Canvas c(img, ui::INK);
    Tone glove = tone_of(hex("#f4f0e8"), 0.2, 0.15);
    c.rod({11, 3}, {11, 15}, 5, glove);
    c.ellipse(15.5f, 19, 9, 7.5f, glove);
    c.rod({15, 13}, {15, 17}, 4.5f, glove);
    c.rod({19, 14}, {19, 18}, 4.5f, glove);
    c.rod({6.5f, 17}, {9, 21}, 4, glove);
    c.rect(9, 24, 13, 3.5f, tone_of(hex("#4fa3e8")));
    return img;
}

}  // namespace

// Lists the names in the table's key order, then a small and a large shard per element, such as
// "shard_fire" and "shard_fire_l", then the hand. These spellings must match what draw takes
// apart.
std::vector<std::string> IconArt::fixed_names() {
    std::vector<std::string> out;
    for (const auto& [name, fn] : table()) out.push_back(name);
    for (const auto& [el, c] : element_hex()) {
        out.push_back("shard_" + el);
        out.push_back("shard_" + el + "_l");
    }
    out.push_back("hand");
    return out;
}

Image IconArt::draw(const std::string& name) {
    if (name == "hand") return hand();
    Image img(16, 16);
    Canvas c(img, ui::INK);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    if (name.rfind("shard_", 0) == 0) {
        bool large = name.size() > 2 && name.substr(name.size() - 2) == "_l";
        // Cuts off the 6-character prefix and, for a large shard, the 2-character ending:
        // "shard_fire_l" has 12 characters, 12 - 6 - 2 = 4, which leaves "fire".
        std::string el = name.substr(6, name.size() - 6 - (large ? 2 : 0));
        auto it = element_hex().find(el);
        // An unknown element gets a neutral colour instead of an error. The light amount of 0.4
        // also sets the streak down the middle crystal, which uses the light tone.
        shard(c, tone_of(hex(it == element_hex().end() ? "#e8e2d0" : it->second), 0.3, 0.4), large);
        return img;
    }
    // An unknown name draws the star, so a misspelled icon in the data still yields a file and
    // shows up as an extra star on the sheet.
    auto it = table().find(name);
    (it == table().end() ? table().at("star") : it->second)(c);
    return img;
}

int IconArt::generate(const nlohmann::ordered_json& items, const nlohmann::ordered_json& weekly_events,
                      const std::string& out, const std::string& sheets) {
    // The set draws an icon shared by several items or events only once, and puts the sheet in
    // alphabetical order.
    std::set<std::string> names;
    for (const auto& n : fixed_names()) names.insert(n);
    // Entries of the wrong shape or without a text icon are passed over and do not count as
    // failures.
    if (items.is_object() && items.contains("items") && items["items"].is_object())
        for (const auto& [id, item] : items["items"].items())
            if (item.is_object() && item.contains("icon") && item["icon"].is_string()) names.insert(item["icon"].get<std::string>());
    if (weekly_events.is_array())
        for (const auto& ev : weekly_events)
            if (ev.is_object() && ev.contains("icon") && ev["icon"].is_string()) names.insert(ev["icon"].get<std::string>());
    int failures = 0;
    // Cells are 28 pixels to hold the hand, the largest picture; a 16-pixel icon fills 48 of the
    // 84 scaled pixels.
    ContactSheet sheet(12, 28, 28, 3, 4);
    for (const auto& name : names) {
        Image icon = draw(name);
        // A failed write is counted and the loop goes on, so one bad file does not stop the
        // others.
        if (!icon.write_png(out + "/ui/" + name + ".png")) ++failures;
        sheet.add(icon);
    }
    // An empty sheets path turns the contact sheet off.
    if (!sheets.empty() && !sheet.write(sheets + "/icons.png")) ++failures;
    return failures;
}

}  // namespace assetgen
