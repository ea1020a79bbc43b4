// Range: a value between a minimum and a maximum, snapped to a step, with a page size (a scroll
// bar's visible share); value_changed fires when the value really changes. ProgressBar, HSlider
// and VScrollBar are ranges.
#pragma once

#include "engine/ui/control.h"

namespace vt {

class Range : public Control {
public:
    explicit Range(std::string name = "Range") : Control(std::move(name)) {}

    double value() const { return _value; }
    // Clamped to min..max - page and snapped to the step.
    void set_value(double v);
    void set_value_no_signal(double v);
    double min_value() const { return _min; }
    void set_min(double v);
    double max_value() const { return _max; }
    void set_max(double v);
    double step() const { return _step; }
    void set_step(double s) { _step = s < 0 ? 0 : s; }
    double page() const { return _page; }
    void set_page(double p);
    // The value's share of the range, 0..1.
    double ratio() const;
    void set_ratio(double r) { set_value(_min + r * (_max - _page - _min)); }

    Signal<double> value_changed;

private:
    double _clamped(double v) const;

    double _min = 0.0;
    double _max = 100.0;
    double _step = 1.0;
    double _page = 0.0;
    double _value = 0.0;
};

}  // namespace vt
