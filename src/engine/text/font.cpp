/*
 * Turns font files into SDL_ttf handles and decides which font draws each code point. Font holds
 * the scale, spacing and fallbacks, and passes file work to its FontFace, which maps the file once
 * and keeps one handle per pixel size. Glyph checks and metrics go through FontFace::at, so the
 * first of them opens a lazily loaded file. Resolving a code point tries the font's own chain,
 * then the global fallback, then the system's fonts.
 */
#include "engine/text/font.h"

#include <SDL_ttf.h>

#include <cmath>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/mapped_file.h"
#include "engine/text/system_fonts.h"

namespace vt {

static bool ensure_ttf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        log_error("SDL_ttf: %s", TTF_GetError());
        return false;
    }
    return true;
}

// Each new face takes the next number, even for a path already loaded, which lets the glyph cache
// tell copies with different rendering options apart.
static uint32_t g_next_face_id = 1;

FontFace::FontFace(std::string path, int index, FontOptions options)
    : _path(std::move(path)), _index(index), _options(std::move(options)), _id(g_next_face_id++) {}

FontFace::~FontFace() {
    // The handles read straight from the mapped bytes, so they are closed here, before the members
    // and with them the mapping are released.
    if (!TTF_WasInit()) return;
    for (auto& [px, f] : _sizes)
        if (f) TTF_CloseFont(f);
}

// The face of a collection whose family name carries the language's region mark.
static int face_for_language(const MappedFile& bytes, const std::string& lang) {
    // Returns 0, the collection's first face, for a language without a mark and when no face
    // matches.
    if (lang.empty() || !ensure_ttf()) return 0;
    const char* mark = nullptr;
    if (lang == "zh" || lang == "zh-CN") mark = " SC";
    else if (lang == "zh-TW") mark = " TC";
    else if (lang == "ko") mark = " KR";
    else if (lang == "ja") mark = " JP";
    if (!mark) return 0;
    // The stream reads the mapping in place, and the argument 1 in the open call hands the stream
    // to SDL_ttf, which frees it even if opening fails.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    TTF_Font* probe = rw ? TTF_OpenFontRW(rw, 1, 12) : nullptr;
    long faces = probe ? TTF_FontFaces(probe) : 0;
    if (probe) TTF_CloseFont(probe);
    for (long i = 0; i < faces && i < 32; ++i) {
        rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        TTF_Font* f = rw ? TTF_OpenFontIndexRW(rw, 1, 12, i) : nullptr;
        if (!f) continue;
        const char* family = TTF_FontFaceFamilyName(f);
        // The mark's leading space keeps it from matching inside a word. For "ja", a family ending
        // in "Sans Mono JP" is passed over and one ending in "Sans JP" is taken.
        bool match = family && std::string(family).find(mark) != std::string::npos &&
                     std::string(family).find("Mono") == std::string::npos;
        TTF_CloseFont(f);
        if (match) return static_cast<int>(i);
    }
    return 0;
}

void FontFace::_open() {
    if (_opened) return;
    // Set before the attempt, so a file that cannot be read is tried and logged once, not at each
    // call.
    _opened = true;
    // Mapped, not read: names of one file share its pages, and only the tables and glyphs drawn
    // are ever loaded from the disk.
    _bytes = MappedFile::open(_path);
    if (!_bytes) {
        log_error("font %s could not be read", _path.c_str());
        return;
    }
    if (_index < 0) _index = face_for_language(*_bytes, _options.language);
}

int FontFace::index() {
    _open();
    return _index < 0 ? 0 : _index;
}

const MappedFile* FontFace::file() {
    _open();
    return _bytes.get();
}

TTF_Font* FontFace::at(int px) {
    // Clamped before the lookup, so sizes 1024 and 2000 share one handle.
    if (px < 1) px = 1;
    if (px > 1024) px = 1024;
    auto it = _sizes.find(px);
    // A stored nullptr is returned too: a size that failed is not tried again.
    if (it != _sizes.end()) return it->second;
    _open();
    TTF_Font* f = nullptr;
    if (_bytes && ensure_ttf()) {
        SDL_RWops* rw = SDL_RWFromConstMem(_bytes->data(), static_cast<int>(_bytes->size()));
        f = rw ? TTF_OpenFontIndexRW(rw, 1, px, _index < 0 ? 0 : _index) : nullptr;
        if (f) {
            int h = TTF_HINTING_LIGHT;
            if (_options.hinting == FontHinting::None) h = TTF_HINTING_NONE;
            if (_options.hinting == FontHinting::Normal) h = TTF_HINTING_NORMAL;
            TTF_SetFontHinting(f, h);
            // Kerning is off because TextLayout places glyphs by their single advances and caches
            // each one alone.
            TTF_SetFontKerning(f, 0);
        } else {
            log_error("font %s at %d px: %s", _path.c_str(), px, TTF_GetError());
        }
    }
    _sizes.emplace(px, f);
    return f;
}

bool FontFace::has_glyph(uint32_t cp) {
    // Any size would do, since the set of characters belongs to the file; 16 is also the size
    // load() opens, so its handle is reused.
    TTF_Font* f = at(16);
    return f && TTF_GlyphIsProvided32(f, cp) != 0;
}

static std::string full_path(const std::string& path) {
    return (!path.empty() && path[0] == '/') ? path : data_path(path);
}

std::shared_ptr<Font> Font::load(const std::string& path, FontOptions options) {
    auto face = std::make_shared<FontFace>(full_path(path), options.face_index, options);
    // Opening a size now is what turns a missing or invalid file into nullptr; load_lazy leaves
    // this step out.
    if (!face->at(16)) return nullptr;
    return std::make_shared<Font>(face);
}

std::shared_ptr<Font> Font::load_lazy(const std::string& path, FontOptions options) {
    std::string full = full_path(path);
    if (!file_exists(full)) return nullptr;
    return std::make_shared<Font>(std::make_shared<FontFace>(std::move(full), options.face_index, options));
}

std::shared_ptr<Font> Font::copy_with(FontOptions options) const {
    // Keeps the face in use unless the caller names one; left at -1, it would be picked again from
    // the new options' language.
    if (options.face_index < 0) options.face_index = _face->index();
    return load(_face->path(), options);
}

std::shared_ptr<Font> Font::variation(const std::shared_ptr<Font>& base, double scale, int extra_spacing) {
    if (!base) return nullptr;
    // Scales multiply and spacings add: a 1.5 variation of a 2.0 variation draws at 3.0. A scale
    // of zero or less counts as 1.
    return std::make_shared<Font>(base->_face, base->_scale * (scale > 0 ? scale : 1.0), base->_spacing + extra_spacing);
}

bool Font::has_glyph(uint32_t cp) const { return _face->has_glyph(cp); }

const Font* Font::_resolve_chain(uint32_t cp, int depth) const {
    if (has_glyph(cp)) return this;
    if (depth >= 8) return nullptr;  // guards against a chain that loops back on itself
    for (const auto& f : _fallbacks)
        if (const Font* r = f->_resolve_chain(cp, depth + 1)) return r;
    return nullptr;
}

const Font* Font::resolve(uint32_t cp) const {
    if (const Font* r = _resolve_chain(cp, 0)) return r;
    // When this font is itself the global fallback, its chain has just been searched, so it is
    // skipped.
    if (const auto& g = global_fallback(); g && g.get() != this)
        if (const Font* r = g->_resolve_chain(cp, 1)) return r;
    if (system_fonts_enabled() && cp > 0x20)
        if (const Font* r = SystemFonts::font_for(cp)) return r;
    // The result is not null, and TextLayout uses it without a check.
    return this;
}

int Font::pixel_size(int size) const {
    // Halves round away from zero: size 15 at scale 1.5 is 22.5, which gives 23.
    int px = static_cast<int>(std::lround(size * _scale));
    return px < 1 ? 1 : px;
}

int Font::ascent(int size) const {
    TTF_Font* f = _face->at(pixel_size(size));
    return f ? TTF_FontAscent(f) : size;
}

int Font::descent(int size) const {
    TTF_Font* f = _face->at(pixel_size(size));
    // SDL_ttf gives the descent as a negative number below the baseline, so the sign is turned.
    return f ? -TTF_FontDescent(f) : 0;
}

int Font::line_height(int size) const {
    TTF_Font* f = _face->at(pixel_size(size));
    return f ? TTF_FontLineSkip(f) : size;
}

static std::shared_ptr<Font>& global_slot() {
    static std::shared_ptr<Font> f;
    return f;
}
void Font::set_global_fallback(std::shared_ptr<Font> f) { global_slot() = std::move(f); }
const std::shared_ptr<Font>& Font::global_fallback() { return global_slot(); }

static bool g_system_fonts = true;
void Font::set_system_fonts_enabled(bool on) { g_system_fonts = on; }
bool Font::system_fonts_enabled() { return g_system_fonts; }

}  // namespace vt
