// SystemFonts: the last resort for glyphs none of the game's fonts has, looked up with fontconfig
// among the fonts installed on the machine. Each code point is looked up once (a miss too), and
// each system font file is opened once, light-hinted. Font::resolve asks here unless the fallback
// is switched off (the "--no-system-fonts" switch, through Font::set_system_fonts_enabled).
#pragma once

#include <cstdint>
#include <memory>

namespace vt {

class Font;

class SystemFonts {
public:
    // A system font that has the code point, or nullptr.
    static const Font* font_for(uint32_t cp);
    // The system's default sans-serif font (the "platform default" interface font), or nullptr.
    static std::shared_ptr<Font> default_font();
};

}  // namespace vt
