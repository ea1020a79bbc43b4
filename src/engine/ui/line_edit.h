// LineEdit: a one-line text field. It edits UTF-8 text by code points: typed and IME text (SDL
// text input, several code points at once land whole) goes in at the caret, up to max_length code
// points; Backspace and Delete remove one; arrows, Home and End move the caret; Enter submits.
// An input method's composition in progress shows underlined at the caret until it is committed.
// While focused it asks the platform for text input and its virtual keyboard, and hides it again
// when the focus goes. An empty field shows its placeholder (translated) in the placeholder colour.
// Centred, a text (or placeholder) that fits stands in the middle, the caret with it.
#pragma once

#include "engine/text/text_layout.h"
#include "engine/ui/control.h"

namespace vt {

class LineEdit : public Control {
public:
    explicit LineEdit(std::string name = "LineEdit");

    const std::string& text() const { return _text; }
    // Replaces the text (cut to max_length) without emitting text_changed; the caret goes to the end.
    void set_text(std::string text);
    const std::string& placeholder() const { return _placeholder; }
    void set_placeholder(std::string p) { _placeholder = std::move(p); }
    int max_length() const { return _max; }
    // Code points; 0 for no limit. A shorter limit cuts the text at once.
    void set_max_length(int n);
    bool editable() const { return _editable; }
    void set_editable(bool on) { _editable = on; }
    HAlign alignment() const { return _align; }
    void set_alignment(HAlign a) { _align = a; }
    int caret_column() const { return _caret; }
    // The input method's text still being composed ("" when none).
    const std::string& composition() const { return _composition; }
    void set_caret_column(int c);
    // Inserts at the caret as typing would (respecting the limit); returns the code points taken.
    int insert_text_at_caret(std::string_view text);
    void delete_char_before_caret();
    void delete_char_at_caret();

    Signal<std::string> text_changed;
    Signal<std::string> text_submitted;

    const char* theme_type() const override { return "LineEdit"; }
    void _draw(Canvas& canvas) override;
    void _gui_input(InputEvent& event) override;

protected:
    Vec2 _get_minimum_size() const override;
    void _focus_changed() override;
    void _exit_tree() override;

private:
    size_t _byte_at(int column) const;
    int _length() const;
    int _column_at(double x);
    void _changed();

    std::string _text;
    std::string _placeholder;
    std::string _composition;
    int _max = 0;
    int _caret = 0;
    bool _editable = true;
    double _scroll = 0.0;
    HAlign _align = HAlign::Left;
    double _shift = 0.0;  // where the text's start stands from the content's left edge, as last drawn
    TextLayout _layout;
    TextLayout _measure;
};

}  // namespace vt
