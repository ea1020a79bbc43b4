/*
 * Builds boss animation strips by enlarging a monster sprite, then posing, tinting or dissolving
 * it for each frame. generate() reads skins, frame sizes and frame counts from the catalog, calls
 * frame() for each element and animation, and joins the results side by side into one PNG. frame()
 * takes the body from MonsterArt::frame() and lays the skin's own decoration over it, except in
 * death. No state or clock is involved: a frame depends only on its arguments.
 */
#include "boss_art.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "canvas.h"
#include "contact_sheet.h"
#include "monster_art.h"
#include "palette.h"

namespace assetgen {

namespace {

// The body plan and tier each skin is drawn from.
struct SkinLook {
    const char* arch;
    int tier;
};
// A skin missing from the table is drawn as a tier 4 slime instead of failing, and skin_extras()
// adds nothing to it.
SkinLook look_of(const std::string& skin) {
    static const std::map<std::string, SkinLook> table = {
        {"dragonlord", {"dragon", 4}}, {"colossus", {"golem", 4}}, {"kraken", {"kraken", 4}},
        {"lich", {"lich", 4}},         {"behemoth", {"beast", 4}}};
    auto it = table.find(skin);
    return it == table.end() ? SkinLook{"slime", 4} : it->second;
}

// Tints every opaque pixel toward a colour.
void tint(Image& img, Rgba to, double t) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // Alpha is carried over unchanged, so the silhouette stays the same and clear pixels
            // stay clear.
            Rgba c = img.at(x, y);
            if (c.a) img.set(x, y, with_alpha(mix(c, to, t), c.a));
        }
}

// What makes a skin more than a big monster: its own decoration around the body, moving with the
// frame (design space is the frame itself).
void skin_extras(Image& out, const std::string& skin, const Palette& pal, int i) {
    Canvas c(out, pal.ink);
    float w = float(out.width()), h = float(out.height());
    float t = float(i % 4);
    if (skin == "dragonlord") {
        for (int k = 0; k < 4; ++k) {
            // Each flame climbs 5 px a frame and starts again after eight steps. The k * 3 offset
            // spreads them out: in frame 0 they are at steps 0, 3, 6 and 1.
            float x = w * (0.12f + 0.25f * float(k)), y = h * 0.75f - float((i + k * 3) % 8) * 5.f;
            c.poly({{x - 3, y + 6}, {x, y - 5}, {x + 3, y + 6}}, pal.glow);
            c.dot(x, y - 8, lighten(pal.accent, 0.4));
        }
    } else if (skin == "colossus") {
        for (int k = 0; k < 3; ++k) {
            // One frame is a quarter turn and the blocks sit 4/3 of a quarter, 120 degrees, apart,
            // so four frames close the circle. The smaller vertical radius flattens it into an
            // orbit seen from the side.
            float a = (t + float(k) * 4.f / 3.f) * 1.5708f;
            float x = w / 2 + std::cos(a) * w * 0.42f, y = h * 0.45f + std::sin(a) * h * 0.12f;
            c.rect(x - 3, y - 3, 6, 6, pal.glow);
            c.dot(x - 0.5f, y - 0.5f, hex("#ffffff"));
        }
    } else if (skin == "kraken") {
        for (int k = 0; k < 5; ++k) {
            // Bubbles rise 7 px a frame and wrap after 40 px; k * 11 starts them at different
            // heights.
            float x = w * (0.1f + 0.2f * float(k)), y = h * 0.6f - float((i * 7 + k * 11) % 40);
            c.ellipse(x, y, 2.5f, 2.5f, flat_tone(with_alpha(lighten(pal.base, 0.6), 150)));
            c.dot(x - 1, y - 1, hex("#ffffff"));
        }
    } else if (skin == "lich") {
        for (int k = 0; k < 3; ++k) {
            // 2.1 radians is close to a third of a circle, which spaces the three heads evenly.
            float a = (t * 0.5f + float(k) * 2.1f);
            float x = w / 2 + std::cos(a) * w * 0.4f, y = h * 0.35f + std::sin(a) * h * 0.1f;
            c.ellipse(x, y, 4, 3.6f, pal.bone);
            c.rect(x - 2.5f, y + 1, 5, 3, pal.bone);
            c.dot(x - 1.5f, y, pal.accent);
            c.dot(x + 1.5f, y, pal.accent);
        }
    } else if (skin == "behemoth") {
        for (int k = 0; k < 3; ++k) {
            float x = w * (0.2f + 0.3f * float(k)) + t * 2, y = h - 6;
            c.ellipse(x, y, 6 + float((i + k) % 2) * 2, 3, flat_tone(with_alpha(hex("#c8b89a"), 130)), false);
        }
    }
}

// Blits img at (x, y), moved back as far as needed so that none of its opaque pixels falls outside
// out: a lunge or a recoil never cuts a wing or a tail at the frame's edge.
void blit_inside(Image& out, const Image& img, int x, int y) {
    // The box starts inside out, so x1 is still -1 if no opaque pixel was found; the image is then
    // blitted where it was asked for.
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int py = 0; py < img.height(); ++py)
        for (int px = 0; px < img.width(); ++px)
            if (img.at(px, py).a) {
                x0 = std::min(x0, px);
                x1 = std::max(x1, px);
                y0 = std::min(y0, py);
                y1 = std::max(y1, py);
            }
    if (x1 >= 0) {
        // With opaque columns 2 to 93 in a 96 px frame, x may run from -2 to 2, so a lunge of -10
        // stops at -2. The inner max keeps the upper bound from dropping below the lower, which
        // std::clamp requires; a body wider than the frame is then aligned left.
        x = std::clamp(x, -x0, std::max(-x0, out.width() - 1 - x1));
        y = std::clamp(y, -y0, std::max(-y0, out.height() - 1 - y1));
    }
    out.blit(img, x, y);
}

uint32_t hash2(int x, int y) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

}  // namespace

Image BossArt::frame(const std::string& skin, const std::string& element, const std::string& anim, int i,
                     int frames, int w, int h) {
    SkinLook look = look_of(skin);
    // Whole multiples only, so sprite pixels stay square; a frame smaller than the sprite still
    // gets scale 1.
    int scale = std::max(1, std::min(w, h) / MonsterArt::SIZE);
    Palette pal = palette_for(element);
    Image out(w, h);
    int body = MonsterArt::SIZE * scale;
    // Centred across, with the sprite's bottom row on the frame's bottom row.
    int bx = (w - body) / 2, by = h - body;
    if (anim == "idle") {
        out.blit(MonsterArt::frame(look.arch, element, look.tier, i % 4, scale), bx, by);
    } else if (anim == "attack") {
        // Wind up (back and low), then two frames of lunge with a flash of the element's accent.
        static const int dx[4] = {4, 6, -10, -4}, dy[4] = {2, 3, -2, 0};
        Image body_img = MonsterArt::frame(look.arch, element, look.tier, i % 4, scale);
        if (i == 2) tint(body_img, pal.accent, 0.35);
        // The offsets are pixels at scale 3 and grow with the body: -10 becomes -20 at scale 6.
        blit_inside(out, body_img, bx + dx[i % 4] * scale / 3, by + dy[i % 4] * scale / 3);
    } else if (anim == "hurt") {
        Image body_img = MonsterArt::frame(look.arch, element, look.tier, 0, scale);
        tint(body_img, i == 0 ? hex("#ffffff") : hex("#e84a5f"), i == 0 ? 0.7 : 0.35);
        blit_inside(out, body_img, bx + (i == 0 ? 5 : 2), by);
    } else {
        // Death: sinks, flashes and crumbles; the last frame holds what is left.
        Image body_img = MonsterArt::frame(look.arch, element, look.tier, 0, scale);
        // Runs from 0 in the first frame to 1 in the last. A single frame counts as the last,
        // which also avoids dividing by zero.
        double t = frames > 1 ? double(i) / double(frames - 1) : 1.0;
        tint(body_img, i % 2 ? hex("#ffffff") : pal.deep, 0.25 + 0.5 * t);
        for (int y = 0; y < body_img.height(); ++y)
            for (int x = 0; x < body_img.width(); ++x) {
                Rgba c = body_img.at(x, y);
                if (!c.a) continue;
                // At t = 0 keep is 1 and nothing goes. At t = 1 it is -0.05 at the top and nearly
                // 0.15 at the bottom, so the body crumbles from the top and about a seventh of its
                // lowest rows remains.
                double keep = 1.0 - t * 1.05 + (double(y) / body_img.height()) * 0.2 * t;
                // Dividing by scale gives all pixels of one enlarged sprite pixel the same hash.
                // The hash ignores the frame number and keep only falls, so what has crumbled
                // stays gone.
                if (double(hash2(x / scale, y / scale) % 1000) / 1000.0 > keep) body_img.set(x, y, Rgba{});
            }
        out.blit(body_img, bx, by + int(t * 10));
    }
    // Any name other than idle, attack or hurt takes the death branch, but only the exact name
    // death goes without decoration.
    if (anim != "death") skin_extras(out, skin, pal, i);
    return out;
}

int BossArt::generate(const nlohmann::ordered_json& bosses, const nlohmann::ordered_json&, const std::string& out,
                      const std::string& sheets) {
    int failures = 0;
    // A catalog without a skins object writes nothing and counts as one failure.
    if (!bosses.is_object() || !bosses.contains("skins") || !bosses["skins"].is_object()) return 1;
    static const char* ELEMENTS[5] = {"fire", "water", "wood", "light", "dark"};
    ContactSheet sheet(16, 128, 96, 1, 6);
    for (const auto& [id, skin] : bosses["skins"].items()) {
        int w = 96, h = 96;
        // Without a two-entry frame array the size stays 96 x 96.
        if (skin.contains("frame") && skin["frame"].is_array() && skin["frame"].size() == 2) {
            w = skin["frame"][0].get<int>();
            h = skin["frame"][1].get<int>();
        }
        for (const char* el : ELEMENTS) {
            if (!skin.contains("anims") || !skin["anims"].is_object()) continue;
            for (const auto& [anim, def] : skin["anims"].items()) {
                int frames = def.is_object() && def.contains("frames") ? def["frames"].get<int>() : 1;
                Image strip(w * frames, h);
                for (int i = 0; i < frames; ++i) {
                    Image f = frame(id, el, anim, i, frames, w, h);
                    strip.blit(f, i * w, 0);
                    // The sheet samples the first idle frame, attack frame 2, where the flash is,
                    // and the middle of death.
                    if (anim == "idle" || (anim == "attack" && i == 2) || (anim == "death" && i == frames / 2))
                        if (i == 0 || anim != "idle") sheet.add(f);
                }
                if (!strip.write_png(out + "/bosses/" + id + "_" + el + "_" + anim + ".png")) ++failures;
            }
        }
        sheet.end_row();
    }
    if (!sheets.empty() && !sheet.write(sheets + "/bosses.png")) ++failures;
    return failures;
}

}  // namespace assetgen
