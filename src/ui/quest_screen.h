// QuestScreen ("quests"): the quests the player can enter, in five tabs by kind (story by region
// and difficulty, daily, event, tower, abyss). Each row shows the difficulty against the current
// party (QuestSkulls), the stamina cost, the state and the hazards (HazardIcons), with info cards
// on a long press. A row opens the preview sheet (quest_preview.cpp: figures, hazards, the day's
// helpers) which ends in Main::start_quest. party_fit, party_counters and difficulty_tier serve
// the rows and the sheet.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/screen.h"
#include "ui/touch_scroll.h"

namespace vt {

class QuestScreen : public Screen {
public:
    struct KindTab {
        const char* key;
        const char* label;
        const char* gate;
    };
    static constexpr KindTab KINDS[] = {{"story", "Story", ""},
                                        {"daily", "Daily", "daily"},
                                        {"event", "Event", "event"},
                                        {"tower", "Tower", "tower"},
                                        {"abyss", "Abyss", "abyss"}};
    static constexpr const char* DIFFICULTIES[] = {"normal", "hard", "extreme"};
    static constexpr double ROW_H = 62.0;
    static constexpr double GAP = 6.0;

    QuestScreen() : Screen("QuestScreen") {}

    static int difficulty_tier(int64_t level);
    // 1 comfortable, 0 fair, -1 under-levelled (0 with an empty party).
    static int party_fit(int64_t level);
    static bool party_counters(const std::string& kind);
    // Whether a form counters the hazard kind (its counter among the abilities or the gauge list;
    // "mine_sweeper" also deals with mines).
    static bool form_counters(const Record& form, const std::string& kind);
    // How many members of the current party counter the kind.
    static int party_counter_count(const std::string& kind);
    // The tab that lists a quest kind ("rune" and "temple" are daily, "raid" event).
    static std::string tab_for_kind(const std::string& kind);

    std::string _kind = "story";
    std::string _region;
    std::string _difficulty = "normal";
    bool _suppress_press = false;

    void build() override;
    void _render();
    Task<> _start(Record q);
    // The helper chosen (an empty record for none), or nothing when the player went back.
    Task<std::optional<Record>> _preview(Record q);
    Task<std::optional<Record>> _helper_sheet(Record q, std::vector<std::string> lines);
    // Fills box with the helper's detail; the height it took.
    double _helper_detail(Control* box, const Record& h);

    Label* header() const { return _header.get(); }
    Control* list() const { return _list_box.get(); }
    // The rows now listed, by quest id.
    Button* row(const std::string& quest_id) const;

private:
    void _add_note(const std::string& text);
    Button* _quest_row(const Record& q);
    void _region_list();
    void _difficulty_info(const Record& q, Vec2 at);
    // A card's finger let go: hide it, and hold back only the press this release makes.
    void _card_released(bool by_press);
    void _hazard_info(const std::string& kind, Vec2 at);
    std::vector<Record> _quests(const std::string& kind) const;
    Control* _add_entry(Control* entry, double h);

    NodeRef<Label> _header;
    NodeRef<TouchScroll> _scroll;
    NodeRef<Control> _list_box;
    double _list_y = 0.0;
    std::map<std::string, NodeRef<Button>> _kind_tabs;
    std::vector<NodeRef<Button>> _diff_tabs;
    std::map<std::string, NodeRef<Button>> _rows;
    double _top = 0.0;
};

}  // namespace vt
