// ArenaScreen: the arena ("arena"), the door to the competitive and shared modes under feature-gated
// tabs: the weekly boss rush with its board, the stadium (other players' uploaded ghost teams, a
// rating and monthly seasons), the quest rankings, and the co-op door to the lobby. Building it also
// settles last month's stadium season once: the month is recorded only when the server answered, and
// two builds while the request flies pay once. Server answers are placed only while the section that
// asked still stands.
#pragma once

#include <string>

#include "engine/core/records.h"
#include "engine/scene/node_ref.h"
#include "engine/scene/task.h"
#include "ui/screen.h"

namespace vt {

class TouchScroll;

class ArenaScreen : public Screen {
public:
    static constexpr double LINE_GAP = 6.0;
    static constexpr int RANKED_QUESTS = 40;
    static constexpr int64_t CLEAR_SCORE = 1000000;

    ArenaScreen() : Screen("ArenaScreen") {}

    void build() override;
    // Opens the section of key ("rush", "stadium", "ranks" or "coop").
    void _show(const std::string& key);
    const std::string& section() const { return _section; }
    Control* body() const { return _body.get(); }

    // Score formats of the boards.
    static std::string rush_format(int64_t score);
    static std::string quest_format(int64_t score);
    // The lines of a board answer, each with whether it is this player's own entry.
    struct BoardLine {
        std::string text;
        Color color;
    };
    static std::vector<BoardLine> board_lines(const Record& answer, std::string (*fmt)(int64_t));
    // "%04d-%02d" of the month before the local month "YYYY-MM".
    static std::string previous_month(const std::string& month);
    // The gems of a season place: 100 in the top tenth, 50 in the top 30 percent, else 20.
    static int season_gems(int64_t rank, int64_t total);
    // The quest ids the rankings list: cleared ids in text order, the first 40, those in the catalog.
    static std::vector<std::string> ranked_quests(const Record& cleared, const Record& quests);

    // Settles last month's season; run on a node that outlives the screen. Toasts on main's screen.
    static Task<> _season_rewards(Main* main);
    static bool season_in_flight() { return _season_flying; }

private:
    void _draw_section();
    void _clear();
    Label* _line(const std::string& text, Color color, bool heading = false, bool translate = true);
    Button* _button(const std::string& text, Color color, bool translate = true);
    void _gap(double h) { _y += h; }
    void _finish();
    bool _still(uint64_t epoch) const { return epoch == _epoch; }

    void _rush();
    void _stadium();
    void _ranks();
    void _quest_board(const std::string& quest_id);
    void _coop();
    Task<> _board_task(uint64_t epoch, std::string board, std::string (*fmt)(int64_t), NodeRef<Label> loading);
    Task<> _stadium_task(uint64_t epoch, NodeRef<Label> loading);
    Task<> _upload();
    void _board(const Record& answer, std::string (*fmt)(int64_t));

    NodeRef<TouchScroll> _scroll;
    NodeRef<Control> _body;
    std::string _section;
    uint64_t _epoch = 0;
    double _y = 0.0;
    // A season request is on its way (from any arena built meanwhile).
    static inline bool _season_flying = false;
};

}  // namespace vt
