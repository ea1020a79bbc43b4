// GlyphCache: every glyph drawn so far, rasterised once (white, with coverage in alpha) into shared
// atlas pages, keyed by face, pixel size, outline width and code point. After warm-up, drawing text
// only looks glyphs up: no rasterising and no allocation. Colour comes from the draw's modulate.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/texture.h"

namespace vt {

class FontFace;

struct Glyph {
    int page = -1;   // -1: nothing to draw (a space)
    Rect2 src;       // in the page
    Vec2 offset;     // top-left of src relative to the pen on the baseline
    double advance = 0.0;
};

class GlyphCache {
public:
    static constexpr int PAGE_SIZE = 1024;

    static GlyphCache& instance();

    // The glyph, rasterised on first use; outline is the stroke radius in pixels (0: the fill).
    const Glyph& get(FontFace& face, int px, int outline, uint32_t cp);
    Texture& page(int i) { return *_pages[static_cast<size_t>(i)]; }
    size_t glyph_count() const { return _glyphs.size(); }
    size_t page_count() const { return _pages.size(); }
    // Drops everything (tests; a change of every font).
    void clear();

private:
    GlyphCache();
    Glyph _rasterise(FontFace& face, int px, int outline, uint32_t cp);
    bool _place(int w, int h, int& page, int& x, int& y);

    std::unordered_map<uint64_t, Glyph> _glyphs;
    std::vector<std::shared_ptr<Texture>> _pages;
    int _shelf_x = 0;
    int _shelf_y = 0;
    int _shelf_h = 0;
};

}  // namespace vt
