// ProgressBar: a range drawn as a "background" style box with a "fill" style box covering the
// value's share from the left; optionally the percentage ("42%") centred on it.
#pragma once

#include "engine/text/text_layout.h"
#include "engine/ui/range.h"

namespace vt {

class ProgressBar : public Range {
public:
    explicit ProgressBar(std::string name = "ProgressBar");
    bool show_percentage() const { return _show_pct; }
    void set_show_percentage(bool on) {
        _show_pct = on;
        update_minimum_size();
    }
    // The fill's rectangle for the current value.
    Rect2 fill_rect() const;
    const char* theme_type() const override { return "ProgressBar"; }
    void _draw(Canvas& canvas) override;

protected:
    Vec2 _get_minimum_size() const override;

private:
    bool _show_pct = false;
    TextLayout _layout;
};

}  // namespace vt
