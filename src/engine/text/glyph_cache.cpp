/*
 * Rasterises glyphs on first request and packs them into atlas textures. A lookup in get() that
 * misses goes to _rasterise, which renders through SDL_ttf, trims the result to its inked box,
 * asks _place for room and copies the pixels in. Failed and blank glyphs are stored as well, so
 * they are not rendered again. The shelf position belongs to the newest page.
 */
#include "engine/text/glyph_cache.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/text/font.h"

namespace vt {

GlyphCache& GlyphCache::instance() {
    static GlyphCache* cache = new GlyphCache();  // outlives every texture user at exit
    return *cache;
}

GlyphCache::GlyphCache() { _glyphs.reserve(4096); }

// Glyph and page references handed out earlier are invalid after this. With no pages left, the
// next _place starts a new one.
void GlyphCache::clear() {
    _glyphs.clear();
    _pages.clear();
    _shelf_x = _shelf_y = _shelf_h = 0;
}

// From the top: 16 bits of face id, 11 of pixel size, 8 of outline and the code point below. Sizes
// up to 1024 fit in 11 bits and U+10FFFF fits in 21; a value beyond its mask would share another
// glyph's key.
static uint64_t glyph_key(uint32_t face, int px, int outline, uint32_t cp) {
    return (static_cast<uint64_t>(face & 0xffff) << 48) | (static_cast<uint64_t>(px & 0x7ff) << 37) |
           (static_cast<uint64_t>(outline & 0xff) << 29) | (cp & 0x1fffff);
}

// The reference stays valid while other glyphs are added, as the map does not move its elements,
// but not after clear().
const Glyph& GlyphCache::get(FontFace& face, int px, int outline, uint32_t cp) {
    uint64_t key = glyph_key(face.id(), px, outline, cp);
    auto it = _glyphs.find(key);
    if (it != _glyphs.end()) return it->second;
    return _glyphs.emplace(key, _rasterise(face, px, outline, cp)).first->second;
}

// Fills rows from left to right, each as high as its tallest glyph, with a pixel between
// neighbours. A first glyph of 10 by 12 goes to (1, 1) and moves _shelf_x to 12; the next row then
// starts at y = 1 + 12 + 1 = 14.
bool GlyphCache::_place(int w, int h, int& page, int& x, int& y) {
    if (w + 2 > PAGE_SIZE || h + 2 > PAGE_SIZE) return false;
    if (_pages.empty() || _shelf_x + w + 1 > PAGE_SIZE) {
        _shelf_x = 1;
        _shelf_y += _shelf_h + 1;
        _shelf_h = 0;
    }
    // Also reached without a row change, when a glyph is too tall for what is left below the
    // current row. Earlier pages are not filled further.
    if (_pages.empty() || _shelf_y + h + 1 > PAGE_SIZE) {
        _pages.push_back(Texture::from_image(Image(PAGE_SIZE, PAGE_SIZE)));
        _shelf_x = 1;
        _shelf_y = 1;
        _shelf_h = 0;
    }
    page = static_cast<int>(_pages.size()) - 1;
    x = _shelf_x;
    y = _shelf_y;
    _shelf_x += w + 1;
    _shelf_h = std::max(_shelf_h, h);
    return true;
}

Glyph GlyphCache::_rasterise(FontFace& face, int px, int outline, uint32_t cp) {
    Glyph g;
    TTF_Font* f = face.at(px);
    if (!f) return g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    // Measured before the outline is set, so the advance is that of the plain glyph.
    if (TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &adv) == 0) g.advance = adv;
    if (cp == ' ' || cp == '\t' || cp == 0x3000) return g;
    TTF_SetFontOutline(f, outline);
    SDL_Color white{255, 255, 255, 255};
    bool mono = !face.options().antialiased;
    SDL_Surface* s = mono ? TTF_RenderGlyph32_Solid(f, cp, white) : TTF_RenderGlyph32_Blended(f, cp, white);
    // The handle is shared by everything drawn at this size, so the outline must not stay set.
    TTF_SetFontOutline(f, 0);
    if (!s) return g;
    // Coverage per pixel: palette index for mono glyphs, alpha for smooth ones.
    SDL_LockSurface(s);
    auto coverage = [&](int x, int y) -> uint8_t {
        const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        if (s->format->BytesPerPixel == 1) return row[x] ? 255 : 0;
        uint32_t v = reinterpret_cast<const uint32_t*>(row)[x];
        uint8_t r, gg, b, a;
        SDL_GetRGBA(v, s->format, &r, &gg, &b, &a);
        return a;
    };
    // The box starts inside out; x1 still at -1 after the scan means that no pixel was inked.
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (coverage(x, y)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 >= 0) {
        int w = x1 - x0 + 1, h = y1 - y0 + 1, page = 0, px0 = 0, py0 = 0;
        if (_place(w, h, page, px0, py0)) {
            Image& img = _pages[static_cast<size_t>(page)]->edit_image(px0, py0, w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    uint8_t a = coverage(x0 + x, y0 + y);
                    uint8_t* p = img.data() + (static_cast<size_t>(py0 + y) * img.width() + px0 + x) * 4;
                    p[0] = p[1] = p[2] = 255;
                    p[3] = a;
                }
            g.page = page;
            g.src = Rect2(px0, py0, w, h);
            // The rendered surface's top is the ascent above the baseline; its left edge is the pen
            // (or the glyph's own left when it reaches behind the pen); outlines grow both.
            int left = std::min(0, minx);
            // With an ascent of 20 and the first inked row at 5, the offset is -15: the glyph
            // starts 15 pixels above the baseline.
            g.offset = Vec2(left + x0 - outline, -TTF_FontAscent(f) + y0 - outline);
        } else {
            log_warn("glyph U+%04X at %d px is too large to cache", cp, px);
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return g;
}

}  // namespace vt
