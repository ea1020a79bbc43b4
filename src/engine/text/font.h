// Font: a TrueType file drawn at any pixel size, with a chain of fallback fonts for the glyphs it
// lacks. Text is split into runs by the first font of the chain (depth first: this font, then each
// fallback and its own fallbacks) that has each code point; after the chain come the global
// fallback font and, unless switched off, the system's fonts (SystemFonts). A font is loaded as a
// private copy with its own rendering options: crisp (no anti-aliasing, no hinting, whole-pixel
// positions) for the pixel fonts, or light-hinted for smooth fallbacks. A variation draws its base
// font's glyphs scaled and with extra spacing between glyphs. Glyphs are rasterised once into the
// GlyphCache; TextLayout places them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace vt {

class MappedFile;

enum class FontHinting { None, Light, Normal };

struct FontOptions {
    bool antialiased = true;  // false: mono rendering, for crisp pixel fonts
    FontHinting hinting = FontHinting::Light;
    // In a font collection (.ttc): the face to use; -1 picks by language, else the first face.
    int face_index = -1;
    // Picks a collection's face made for this language: "zh" (simplified), "ko", "ja", "zh-TW".
    std::string language;

    static FontOptions crisp() { return FontOptions{false, FontHinting::None, -1, {}}; }
    static FontOptions light(std::string lang = {}) { return FontOptions{true, FontHinting::Light, -1, std::move(lang)}; }
};

// One font file with its options; TTF handles per pixel size. Shared by a font and its variations;
// the glyph cache keys glyphs by its id. The file is opened on first use (the first size or glyph
// asked for), so a fallback that no text needs is never read.
class FontFace {
public:
    // index: the face of a collection, or -1 to pick it by options.language when the file opens.
    FontFace(std::string path, int index, FontOptions options);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    uint32_t id() const { return _id; }
    const FontOptions& options() const { return _options; }
    const std::string& path() const { return _path; }
    // The face of the collection in use (opens the file).
    int index();
    // Whether the file has been read, and its bytes once it has (nullptr when it cannot be read).
    bool opened() const { return _opened; }
    const MappedFile* file();
    // The handle at a pixel size (1 to 1024), opened on first use; nullptr when it cannot be.
    TTF_Font* at(int px);
    bool has_glyph(uint32_t cp);

private:
    void _open();

    std::string _path;
    int _index;
    FontOptions _options;
    uint32_t _id;
    bool _opened = false;
    std::shared_ptr<const MappedFile> _bytes;
    std::map<int, TTF_Font*> _sizes;
};

class Font {
public:
    // The font file at path (relative paths are in the packaged data folder); nullptr when the file
    // is missing or not a font. Each call makes a private copy with its own options and fallbacks.
    static std::shared_ptr<Font> load(const std::string& path, FontOptions options = {});
    // The same, but the file is read only when a glyph or size is first asked of it: for fallbacks.
    // nullptr only when the file is missing; one that is not a font then has no glyphs (logged).
    static std::shared_ptr<Font> load_lazy(const std::string& path, FontOptions options = {});
    // Another private copy of the same file with other options (no fallbacks).
    std::shared_ptr<Font> copy_with(FontOptions options) const;
    // Draws base's glyphs at scale times the asked size with extra px between glyphs; it shares
    // base's face but has fallbacks of its own.
    static std::shared_ptr<Font> variation(const std::shared_ptr<Font>& base, double scale, int extra_spacing);

    void set_fallbacks(std::vector<std::shared_ptr<Font>> fallbacks) { _fallbacks = std::move(fallbacks); }
    void add_fallback(std::shared_ptr<Font> f) {
        if (f) _fallbacks.push_back(std::move(f));
    }
    const std::vector<std::shared_ptr<Font>>& fallbacks() const { return _fallbacks; }

    // Whether this font's own file has the code point.
    bool has_glyph(uint32_t cp) const;
    // The font that draws the code point: the chain, then the global fallback, then the system's
    // fonts when enabled; this font when none has it (it draws its missing-glyph box).
    const Font* resolve(uint32_t cp) const;

    // Pixel size for an asked size (scaled for variations), at least 1.
    int pixel_size(int size) const;
    int extra_spacing() const { return _spacing; }
    double scale() const { return _scale; }
    int ascent(int size) const;
    int descent(int size) const;  // below the baseline, positive
    // The distance between baselines of consecutive lines.
    int line_height(int size) const;
    FontFace* face() const { return _face.get(); }
    const std::string& path() const { return _face->path(); }
    const FontOptions& options() const { return _face->options(); }

    // Used after every chain; the theme sets the platform default font here.
    static void set_global_fallback(std::shared_ptr<Font> f);
    static const std::shared_ptr<Font>& global_fallback();
    // The fallback to fonts of the operating system ("--no-system-fonts" turns it off).
    static void set_system_fonts_enabled(bool on);
    static bool system_fonts_enabled();

    explicit Font(std::shared_ptr<FontFace> face, double scale = 1.0, int spacing = 0)
        : _face(std::move(face)), _scale(scale), _spacing(spacing) {}

private:
    const Font* _resolve_chain(uint32_t cp, int depth) const;

    std::shared_ptr<FontFace> _face;
    double _scale = 1.0;
    int _spacing = 0;
    std::vector<std::shared_ptr<Font>> _fallbacks;
};

}  // namespace vt
