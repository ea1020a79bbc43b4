// ComingSoonScreen: what the router shows for a screen name it does not know. It reads "title" of
// its arguments (the name asked for), shows it as the top bar's title with a back button, and says
// in three lines that it arrives in a coming version, where the roadmap is, and the game's site.
#pragma once

#include <string>

#include "ui/screen.h"

namespace vt {

class ComingSoonScreen : public Screen {
public:
    // The game's site; a build setting (VANTARO_SITE_URL).
    static const char* site();

    ComingSoonScreen() : Screen("ComingSoonScreen") {}
    // "daily_quests" -> "Daily Quests"
    static std::string display_name(const std::string& name);
    void build() override;
};

}  // namespace vt
