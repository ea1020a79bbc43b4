/*
 * Paints the ground tiles and edge props of each arena theme from a colour table, writes them as
 * PNG files and, if asked, a sheet of mock arenas. generate() walks themes(), calls tile() and
 * prop() for each name and counts failed writes instead of stopping at one. Both look the theme up
 * in grounds(), so a name must stand in the list and in the table. All variety comes from
 * mixhash() over fixed seeds, so each run paints the same pixels.
 */
#include "arena_art.h"

#include <map>

#include "canvas.h"
#include "contact_sheet.h"
#include "palette.h"

namespace assetgen {

namespace {

// Colours are kept as hex strings and parsed where they are used; props holds kind names that
// draw_prop() compares one by one. The table fills these fields by position, so their order
// matters.
struct Ground {
    const char *base, *alt, *detail, *accent;
    const char* props[4];
};

// Built on the first call and kept until the program ends, so callers may hold references into it.
const std::map<std::string, Ground>& grounds() {
    static const std::map<std::string, Ground> g = {
        {"verdant", {"#4f8f3a", "#5a9c40", "#3a6e2c", "#f5d547", {"bush", "flower", "rock", "stump"}}},
        {"ember", {"#6a3a2a", "#774233", "#4a261c", "#f2703b", {"lava_rock", "torch", "bones", "rock"}}},
        {"tidal", {"#d8c690", "#e2d29c", "#b8a470", "#4fa3e8", {"shell", "coral", "rock", "starfish"}}},
        {"sunlit", {"#c8b07a", "#d4bc86", "#a08a5a", "#f5d547", {"pillar", "urn", "crystal", "rock"}}},
        {"shadow", {"#2e2640", "#352c4a", "#221c30", "#a36ee0", {"grave", "mushroom", "lantern", "dead_tree"}}},
        {"thorn", {"#3a4a26", "#42542c", "#2a361c", "#f59ac0", {"thorn_bush", "mushroom", "stump", "rock"}}},
        {"magma", {"#3a2020", "#442626", "#2a1414", "#ff7a2a", {"lava_rock", "crystal", "vent", "bones"}}},
        {"abyss", {"#1c3050", "#22385c", "#142440", "#5fd3f2", {"coral", "bubbles", "anchor", "seaweed"}}},
        {"cove", {"#a88a5a", "#b49664", "#8a6e44", "#f5d547", {"barrel", "chest", "anchor", "rope"}}},
        {"tower", {"#5a5670", "#625e7a", "#46425a", "#9892ab", {"brazier", "banner", "pillar", "crate"}}},
    };
    return g;
}

// Unsigned overflow wraps by definition here, and the mixing counts on it. Changing any constant
// moves the random marks of the tiles and the layout of the mock arenas.
uint32_t mixhash(uint32_t a, uint32_t b) {
    uint32_t h = a * 2654435761u ^ (b + 0x9e3779b9u + (a << 6) + (a >> 2));
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return h;
}

// Paints one prop on the 24 x 24 design grid from back to front, so a later shape covers an
// earlier one. Shapes given false as their last argument get no ink contour and read as markings
// on the body beneath. A kind that no branch names ends up as the crate, without an error.
void draw_prop(Canvas& c, const std::string& kind, const Ground& g) {
    // acc and det follow the theme while the other tones are fixed, so one kind changes colour
    // between themes: a crystal is #f5d547 in sunlit and #ff7a2a in magma.
    Tone acc = tone_of(hex(g.accent)), det = tone_of(hex(g.detail), 0.3, 0.35), stone = tone_of(hex("#8f8aa0"));
    Tone wood = tone_of(hex("#8a5a2c")), leafy = tone_of(hex("#5fae3e")), bone = tone_of(hex("#e8dcb8"));
    if (kind == "bush" || kind == "thorn_bush") {
        Tone t = kind == "bush" ? leafy : tone_of(hex("#4a6a2a"));
        c.ellipse(8, 16, 6, 5, t);
        c.ellipse(16, 15, 7, 6, t);
        c.ellipse(12, 11, 6, 5, t);
        if (kind == "thorn_bush")
            for (float x : {6.f, 12.f, 18.f}) c.poly({{x, 9}, {x + 1, 5}, {x + 2, 9}}, bone, false);
        else
            c.dot(14, 10, hex(g.accent));
    } else if (kind == "flower") {
        c.rod({12, 22}, {12, 12}, 1.2f, leafy);
        // Petals 0 to 3 land at (9, 7), (15, 7), (9, 9) and (15, 9). For petal 4 the factor (i <
        // 4) is 0, which puts it in the middle at (12, 11). The white centre comes last, over the
        // place where they meet.
        for (int i = 0; i < 5; ++i) c.ellipse(12 + (i % 2 ? 3.f : -3.f) * (i < 4), 9.f + (i / 2) * 2.f - 2, 2.2f, 2.2f, acc);
        c.ellipse(12, 10, 1.8f, 1.8f, tone_of(hex("#ffffff")));
    } else if (kind == "rock" || kind == "lava_rock") {
        c.poly({{3, 21}, {5, 12}, {11, 8}, {18, 10}, {21, 21}}, stone);
        if (kind == "lava_rock") c.rod({8, 14}, {15, 19}, 1.2f, flat_tone(hex("#ff7a2a")), false);
    } else if (kind == "stump" || kind == "dead_tree") {
        c.rect(7, 11, 10, 11, wood);
        c.ellipse(12, 11, 5, 2, tone_of(hex("#c89a5a")));
        if (kind == "dead_tree") {
            c.rod({12, 11}, {12, 2}, 2.5f, wood);
            c.rod({12, 6}, {18, 2}, 1.6f, wood);
            c.rod({12, 8}, {6, 4}, 1.6f, wood);
        }
    } else if (kind == "torch" || kind == "brazier" || kind == "lantern") {
        // The three kinds share one drawing; only the tone of the post tells the lantern apart.
        c.rod({12, 22}, {12, 11}, 2, kind == "lantern" ? det : wood);
        c.rect(8, 8, 8, 4, stone);
        c.poly({{9, 8}, {12, 1}, {15, 8}}, acc);
        c.poly({{11, 8}, {12, 5}, {13, 8}}, flat_tone(hex("#fff07a")), false);
    } else if (kind == "bones") {
        c.rod({4, 18}, {18, 14}, 2, bone);
        c.ellipse(15, 10, 4, 3.5f, bone);
        c.dot(14, 10, hex("#140c1c"));
        c.dot(16.5f, 10, hex("#140c1c"));
    } else if (kind == "shell") {
        c.poly({{4, 20}, {12, 6}, {20, 20}}, tone_of(hex("#f5c0b0")));
        for (float x : {8.f, 12.f, 16.f}) c.rod({12, 8}, {x, 19}, 0.7f, flat_tone(hex("#d08a80")), false);
    } else if (kind == "coral" || kind == "seaweed") {
        Tone t = kind == "coral" ? tone_of(hex("#f2708a")) : tone_of(hex("#3a9c6a"));
        c.rod({12, 22}, {12, 6}, 2.4f, t);
        c.rod({12, 14}, {6, 8}, 2, t);
        c.rod({12, 12}, {18, 5}, 2, t);
    } else if (kind == "starfish") {
        for (int i = 0; i < 5; ++i) {
            // Arm tips as offsets from the centre (12, 13): the first points straight up to (12,
            // 5) and the rest follow clockwise.
            static const float dx[5] = {0, 7, 4.5f, -4.5f, -7}, dy[5] = {-8, -2, 6, 6, -2};
            c.rod({12, 13}, {12 + dx[i], 13 + dy[i]}, 3, tone_of(hex("#f2a04a")));
        }
    } else if (kind == "pillar") {
        c.rect(8, 4, 8, 18, tone_of(hex("#e8dcb8")));
        c.rect(6, 2, 12, 3, tone_of(hex("#f4ecd6")));
        c.rect(6, 20, 12, 3, tone_of(hex("#f4ecd6")));
    } else if (kind == "urn") {
        c.ellipse(12, 15, 6, 6, tone_of(hex("#c8783a")));
        c.rect(9, 5, 6, 4, tone_of(hex("#c8783a")));
        c.rect(6, 14, 12, 1.5f, acc, false);
    } else if (kind == "crystal") {
        c.poly({{12, 2}, {16, 9}, {15, 22}, {9, 22}, {8, 9}}, acc);
        c.poly({{5, 22}, {4, 14}, {7, 12}, {9, 22}}, acc);
    } else if (kind == "grave") {
        c.rect(7, 8, 10, 14, stone);
        c.ellipse(12, 8, 5, 4, stone);
        c.rod({12, 10}, {12, 17}, 1, flat_tone(hex("#4a4658")), false);
        c.rod({9.5f, 12.5f}, {14.5f, 12.5f}, 1, flat_tone(hex("#4a4658")), false);
    } else if (kind == "mushroom") {
        c.rect(10, 13, 4, 9, tone_of(hex("#e8dcb8")));
        c.ellipse(12, 12, 8, 5, acc);
        c.dot(9, 10, hex("#ffffff"));
        c.dot(14, 9, hex("#ffffff"));
    } else if (kind == "vent") {
        c.ellipse(12, 18, 8, 4, stone);
        c.ellipse(12, 17, 4, 2, flat_tone(hex("#ff7a2a")));
        c.ellipse(11, 9, 3, 3, flat_tone(with_alpha(hex("#c8c0c8"), 160)), false);
        c.ellipse(14, 4, 2, 2, flat_tone(with_alpha(hex("#c8c0c8"), 110)), false);
    } else if (kind == "bubbles") {
        for (auto [x, y, r] : {std::tuple{8.f, 18.f, 3.f}, {15.f, 12.f, 4.f}, {10.f, 6.f, 2.f}}) {
            c.ellipse(x, y, r, r, flat_tone(with_alpha(hex("#bfe8ff"), 120)));
            // The highlight sits 0.4 of the radius up and to the left, the side from which Canvas
            // lights its shaded shapes.
            c.dot(x - r * 0.4f, y - r * 0.4f, hex("#ffffff"));
        }
    } else if (kind == "anchor") {
        Tone m = tone_of(hex("#7a8294"));
        c.rod({12, 4}, {12, 20}, 2, m);
        c.rod({5, 17}, {12, 21}, 2, m);
        c.rod({19, 17}, {12, 21}, 2, m);
        c.rod({8, 8}, {16, 8}, 1.6f, m);
        c.ellipse(12, 3.5f, 2, 2, m);
    } else if (kind == "barrel") {
        c.ellipse(12, 13, 7, 9, wood);
        c.rect(5, 8, 14, 1.5f, stone, false);
        c.rect(5, 17, 14, 1.5f, stone, false);
    } else if (kind == "chest") {
        c.rect(4, 11, 16, 10, wood);
        c.ellipse(12, 11, 8, 4, tone_of(hex("#b8783a")));
        c.rect(11, 10, 2, 5, tone_of(hex("#f5c542")));
    } else if (kind == "rope") {
        c.ellipse(12, 16, 8, 5, tone_of(hex("#c8a060")));
        c.ellipse(12, 15, 5, 3, tone_of(hex("#b08a4a")));
        c.ellipse(12, 14.5f, 2, 1.2f, flat_tone(hex("#6a4a2a")), false);
    } else if (kind == "banner") {
        c.rod({6, 22}, {6, 2}, 1.6f, wood);
        c.poly({{7, 3}, {19, 3}, {19, 15}, {13, 12}, {7, 15}}, tone_of(hex("#e84a5f")));
        c.ellipse(13, 8, 2, 2, tone_of(hex("#f5d547")), false);
    } else {  // crate
        c.rect(4, 7, 16, 15, wood);
        c.rod({5, 8}, {19, 21}, 1, flat_tone(hex("#6a4424")), false);
        c.rod({19, 8}, {5, 21}, 1, flat_tone(hex("#6a4424")), false);
    }
}

}  // namespace

// The order here is the order of the mock arenas on the sheet; the map in grounds() would sort
// them by name.
const std::vector<std::string>& ArenaArt::themes() {
    static const std::vector<std::string> t = {"verdant", "ember", "tidal", "sunlit", "shadow",
                                               "thorn",   "magma", "abyss", "cove",   "tower"};
    return t;
}

// Paints in layers, each over the last: base colour, blotches, flecks, paving, then the details of
// tile 1 or 2. An unknown theme makes at() throw std::out_of_range.
Image ArenaArt::tile(const std::string& theme, int i) {
    const Ground& g = grounds().at(theme);
    Image img(32, 32, hex(g.base));
    // Only the length and first letter of the name count, so themes that agree in both share their
    // pattern in different colours: tidal, thorn and tower all give 5 * 131 + 116 = 771. Mixing in
    // i makes the three tiles of a theme differ.
    uint32_t seed = mixhash(uint32_t(theme.size() * 131 + theme[0]), uint32_t(i));
    // Soft mottling: a few blotches of the alternate colour, wrapping at the edges so tiles join.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // All 16 pixels of a 4 x 4 cell get the same hash, so a blotch is a whole cell, and
            // about one cell in five takes the alternate colour.
            uint32_t hsh = mixhash(seed, uint32_t(((x / 4) % 8) * 8 + (y / 4) % 8));
            if (hsh % 5 == 0) img.set(x, y, hex(g.alt));
            // Hashed per pixel with a shifted seed, so the single flecks do not follow the cells;
            // about one pixel in 37 is hit.
            if (mixhash(seed + 7, uint32_t(y * 32 + x)) % 37 == 0) img.set(x, y, hex(g.detail));
        }
    if (theme == "tower" || theme == "sunlit") {
        // Paved: a grid of flagstones.
        for (int k = 0; k < 32; ++k) {
            // Joints at rows 15 and 31 make two courses of 16 rows. Row 0 has no joint of its own,
            // so stacked tiles show a single line at the seam.
            img.set(k, 15, hex(g.detail));
            img.set(k, 31, hex(g.detail));
            // The upright joint stands at x 10 in the upper course and x 22 in the lower, which
            // staggers the stones.
            img.set((k < 16 ? 10 : 22), k, hex(g.detail));
        }
    }
    Canvas c(img, darken(hex(g.detail), 0.3));
    if (i == 1) {
        for (int k = 0; k < 4; ++k) {
            // Centres fall between 4 and 27, which keeps the small ellipses and their ink clear of
            // the tile's edges.
            float x = float(4 + mixhash(seed, uint32_t(k)) % 24), y = float(4 + mixhash(seed, uint32_t(k + 9)) % 24);
            c.ellipse(x, y, 1.5f, 1.1f, tone_of(hex(g.detail), 0.3, 0.5));
        }
    } else if (i == 2) {
        float x = float(6 + seed % 20), y = float(6 + (seed >> 8) % 20);
        c.rod({x, y}, {x + 5, y + 2}, 0.8f, flat_tone(hex(g.detail)), false);
        c.rod({x + 5, y + 2}, {x + 7, y + 6}, 0.8f, flat_tone(hex(g.detail)), false);
        c.dot(x + 10, y - 3, hex(g.accent));
        c.dot(x - 3, y + 8, hex(g.accent));
    }
    return img;
}

Image ArenaArt::prop(const std::string& theme, int i) {
    const Ground& g = grounds().at(theme);
    // Drawn on a 24 px design grid and shown at 20 px, the room a prop has between its corner and the
    // arena's right or bottom edge.
    Image img(PROP_SIZE, PROP_SIZE);
    Canvas c(img, ui::INK);
    // With the pivot at the origin the top left corner stays put and everything shrinks by 20/24:
    // design point (12, 24) lands at (10, 20).
    c.set_transform(PROP_SIZE / 24.0f, 0, 0, 0, 0);
    draw_prop(c, g.props[i % 4], g);
    return img;
}

int ArenaArt::generate(const std::string& out, const std::string& sheets) {
    int failures = 0;
    ContactSheet sheet(5, 192, 224, 1, 8);
    for (const auto& theme : themes()) {
        Image tiles[3], props[4];
        for (int i = 0; i < 3; ++i) {
            tiles[i] = tile(theme, i);
            if (!tiles[i].write_png(out + "/arenas/" + theme + "_" + std::to_string(i) + ".png")) ++failures;
        }
        for (int i = 0; i < 4; ++i) {
            props[i] = prop(theme, i);
            if (!props[i].write_png(out + "/arenas/" + theme + "_prop_" + std::to_string(i) + ".png")) ++failures;
        }
        // A mock arena as the floor would lay it out: tile 0 most of the time, props along the edges.
        Image mock(192, 224);
        // Restarted for each theme, so every mock has the same layout and the themes can be
        // compared cell by cell.
        uint32_t s = 12345;
        for (int y = 0; y < 224; y += 32)
            for (int x = 0; x < 192; x += 32) {
                s = mixhash(s, uint32_t(x + y));
                // Remainders 0 to 5 of 10 choose tile 0. The others use higher bits of s to choose
                // between tiles 1 and 2.
                mock.blit(tiles[s % 10 < 6 ? 0 : 1 + (s >> 8) % 2], x, y);
            }
        for (int k = 0; k < 8; ++k) {
            s = mixhash(s, uint32_t(k));
            // Eight props over four sides puts two on each: left, right, top, bottom. along runs
            // from 16 to 165, so a 20 px prop ends by 185, inside the 192 px width.
            int side = k % 4, along = int(16 + s % 150);
            int x = side == 0 ? 4 : side == 1 ? 192 - 20 : along, y = side == 2 ? 4 : side == 3 ? 224 - 20 : along;
            mock.blit(props[(s >> 4) % 4], x, y);
        }
        sheet.add(mock);
    }
    // An empty sheets path skips the contact sheet and is not counted as a failure.
    if (!sheets.empty() && !sheet.write(sheets + "/arenas.png")) ++failures;
    return failures;
}

}  // namespace assetgen
