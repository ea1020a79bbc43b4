/*
 * Keeps the stored value inside its limits: each setter defined here goes through _clamped, and
 * value_changed fires after the new value is stored.
 */
#include "engine/ui/range.h"

#include <algorithm>
#include <cmath>

namespace vt {

double Range::_clamped(double v) const {
    if (_step > 0) v = _min + std::round((v - _min) / _step) * _step;
    // Clamping follows snapping, so an end off the step grid stays reachable: in 0..10 by 4, 10
    // snaps to 12 and returns to 10.
    double hi = std::max(_min, _max - _page);
    return std::clamp(v, _min, hi);
}

void Range::set_value(double v) {
    v = _clamped(v);
    if (v == _value) return;
    _value = v;
    value_changed.emit(_value);
}

void Range::set_value_no_signal(double v) { _value = _clamped(v); }

void Range::set_min(double v) {
    _min = v;
    set_value(_value);
}
void Range::set_max(double v) {
    _max = v;
    set_value(_value);
}
void Range::set_page(double p) {
    _page = std::max(0.0, p);
    set_value(_value);
}

double Range::ratio() const {
    double span = _max - _page - _min;
    return span > 0 ? std::clamp((_value - _min) / span, 0.0, 1.0) : 0.0;
}

}  // namespace vt
