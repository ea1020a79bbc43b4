// ResultsScreen: opened by Main after every battle that was not a retreat, with "quest", "result"
// and "rewards" in its arguments. It shows the outcome and the battle's numbers, after a win the
// rewards in a TouchScroll list with the dropped monsters, submits a won quest's score and shows
// the player's rank on its board, starts a cloud backup, and leads on: the same quest again, the
// quest or arena screen, or in the tutorial the next training quest after the new ally's reveal.
// Work that must outlive the screen (the score, the backup, the last coach dialog) runs on the
// services that live on.
#pragma once

#include <string>

#include "ui/screen.h"

namespace vt {

class Node2D;

class ResultsScreen : public Screen {
public:
    static constexpr double ROW_H = 26.0;
    static constexpr double LINE_H = 22.0;
    static constexpr double TEXT_W = 266.0;

    // One reward row: icon and text.
    struct Row {
        std::string icon;
        std::string text;
    };

    ResultsScreen() : Screen("ResultsScreen") {}

    // The rows for a QuestRewards record, in the order shown.
    static std::vector<Row> reward_rows(const Record& rewards);
    // The score a won quest submits: the result's "score" when present, else
    // 100000 - turns x 100 - continues x 5000.
    static int64_t board_score(const Record& result);
    // "quest_<id>", or the id itself for a boss rush.
    static std::string board_name(const Record& quest);
    // The title line ("QUEST CLEAR!", "DEFEATED", "RUSH CLEAR!", "RUSH SCORE %d", with the rating's delta).
    static std::string title_text(const Record& quest, const Record& result);

    void build() override;

    Label* rank_tag() const { return _rank_tag.get(); }
    Button* left_button() const { return _left.get(); }
    Button* right_button() const { return _right.get(); }
    Button* tutorial_button() const { return _tutorial.get(); }

private:
    double _build_rewards(double top, double bottom);
    void _build_tutorial_button(double y);
    void _build_buttons(double y);
    Task<> _unlock_toasts(Record unlocked);
    Task<> _celebrate_times(int times, double first_gap, double second_gap);
    void _celebrate();
    Task<> _tutorial_sequence(std::string joined);
    Task<> _ally_reveal(std::string form);

    Record _quest, _result, _rewards;
    bool _again = false;  // built before, for another window size
    NodeRef<Label> _rank_tag;
    NodeRef<Button> _left, _right, _tutorial;
    NodeRef<Node2D> _fx_layer;
};

}  // namespace vt
