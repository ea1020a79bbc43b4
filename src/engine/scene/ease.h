// Easing curves: a transition (the curve's shape) and an ease (which end it applies to).
#pragma once

namespace vt {

enum class Trans { Linear, Sine, Quad, Cubic, Quart, Quint, Expo, Circ, Back, Elastic, Bounce };
enum class EaseType { In, Out, InOut, OutIn };

// The eased share of progress t in [0, 1]; 0 gives 0 and 1 gives 1 for every curve.
double ease(Trans trans, EaseType type, double t);

}  // namespace vt
