#include "services/ui_theme.h"

#include "engine/core/files.h"
#include "engine/core/strings.h"

namespace vt {

UiTheme::ScriptFonts UiTheme::script_fonts_for(std::string_view code,
                                               const std::function<bool(const std::string&)>& exists) {
    ScriptFonts out;
    // Korean first for Korean, otherwise Chinese first.
    std::vector<std::string> scripts = code == "ko" ? std::vector<std::string>{"ko", "zh"}
                                                    : std::vector<std::string>{"zh", "ko"};
    std::vector<FallbackFont> smooth;
    for (const auto& s : scripts) {
        std::string path = format(CJK_BODY_FILE, s);
        if (exists(path)) smooth.push_back({path, true, 1.0, 0});
    }
    std::string own = code == "en" ? std::string("zh") : std::string(code);
    std::vector<FallbackFont> pixel;
    std::string pixel_path = format(CJK_PIXEL_FILE, own);
    if (exists(pixel_path)) pixel.push_back({pixel_path, false, 1.0, 0});

    if (code != "en")
        for (const auto& f : smooth) out.small.push_back({f.path, true, CJK_SMALL_SCALE, CJK_SMALL_SPACING});
    out.small.insert(out.small.end(), pixel.begin(), pixel.end());

    out.body = smooth;
    out.body.insert(out.body.end(), pixel.begin(), pixel.end());
    out.body.push_back({SMALL_FONT_FILE, false, 1.0, 0});

    out.system = smooth;
    out.system.insert(out.system.end(), pixel.begin(), pixel.end());
    return out;
}

void UiTheme::set_script_fonts(std::string_view code) {
    _script_code = std::string(code);
    _script_fonts = script_fonts_for(code, [](const std::string& p) { return file_exists(data_path(p)); });
}

}  // namespace vt
