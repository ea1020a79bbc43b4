// OnboardScreen: the first-run flow on one screen: the language (only when none was chosen), a
// welcome with the logo and a MonsterParade, the player's name, and the choice of a starter from
// StarterCards. Confirming creates the first monster and deck, marks the save onboarded and,
// after the coach's word, starts the first training quest. The steps after the language are
// public so the developer harness can drive the flow without a person.
#pragma once

#include <vector>

#include "ui/screen.h"
#include "ui/starter_card.h"

namespace vt {

class OnboardScreen : public Screen {
public:
    static constexpr int NAME_LIMIT = 16;
    static constexpr const char* DEFAULT_NAME = "Striker";

    OnboardScreen() : Screen("OnboardScreen") {}

    void build() override;
    void _name_step();
    void _starter_step();
    void _select(int i);
    void begin_with(int i);

    // The step on show: "lang", "welcome", "name" or "starter".
    const std::string& step() const { return _step; }
    int pick() const { return _pick; }
    Label* detail() const { return _detail.get(); }
    Button* go_button() const { return _go.get(); }
    LineEdit* name_field() const { return _name.get(); }
    StarterCard* card(int i) const;

private:
    void _clear();
    void _lang_step();
    void _welcome();
    void _submit_name();
    Task<> _confirm();
    Task<> _begin(std::string form);
    // A centred, wrapping line of the flow; translate false shows the text as given (the logo).
    Label* _centred(const std::string& text, double y, int size, Color color, bool small = false, bool translate = true);

    NodeRef<Control> _layer;
    int _pick = -1;
    std::vector<NodeRef<StarterCard>> _cards;
    NodeRef<Label> _detail;
    NodeRef<Button> _go;
    NodeRef<LineEdit> _name;
    std::string _step;
};

}  // namespace vt
