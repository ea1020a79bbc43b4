/*
 * Turns the requested screen name into a title and puts one centred message below it. The message
 * is translated piece by piece and joined before it reaches the label.
 */
#include "ui/coming_soon_screen.h"

#include "engine/core/translation.h"
#include "engine/core/strings.h"
#include "engine/ui/label.h"
#include "services/singleton.h"

#ifndef VANTARO_SITE_URL
// Used when the build does not define its own value.
#define VANTARO_SITE_URL "vantaro.game"
#endif

namespace vt {

const char* ComingSoonScreen::site() { return VANTARO_SITE_URL; }

std::string ComingSoonScreen::display_name(const std::string& name) {
    std::vector<std::string> words;
    // Empty pieces are dropped, so doubled or trailing underscores leave no extra spaces.
    for (auto& w : split(replace_all(name, "_", " "), " "))
        if (!w.empty()) words.push_back(capitalize(w));
    return join(words, " ");
}

void ComingSoonScreen::build() {
    std::string name = display_name(get_str(*args, "title"));
    top_bar(true, to_upper(name));
    std::string text = format(tr("%s arrives in v?"), tr(name)) + "\n" + tr("See the roadmap for what comes next.") + "\n" + site();
    auto l = singleton<UiTheme>() ? singleton<UiTheme>()->label(text, 16) : std::make_unique<Label>(text);
    l->set_name("Message");
    // The text is already translated and put together, so the label must not look it up again.
    l->set_auto_translate(false);
    l->set_autowrap(true);
    l->set_horizontal_alignment(HAlign::Center);
    l->set_vertical_alignment(VAlign::Center);
    l->set_rect(Rect2(24, 200 + mid, 312, 120));
    l->set_mouse_filter(MouseFilter::Ignore);
    add_child(std::move(l));
}

}  // namespace vt
