/*
 * Turns linear progress into eased progress: ease() settles both ends itself, then builds the
 * requested form by mirroring, scaling and joining the single "in" curve from ease_in(). No state
 * is kept, so a result depends on the arguments alone.
 */
#include "engine/scene/ease.h"

#include <cmath>
#include <numbers>

namespace vt {

namespace {
constexpr double PI = std::numbers::pi;

double bounce_out(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

// Every curve in its "in" form; the other forms are built from it.
double ease_in(Trans trans, double t) {
    switch (trans) {
        case Trans::Linear: return t;
        case Trans::Sine: return 1.0 - std::cos(t * PI / 2.0);
        case Trans::Quad: return t * t;
        case Trans::Cubic: return t * t * t;
        case Trans::Quart: return t * t * t * t;
        case Trans::Quint: return t * t * t * t * t;
        case Trans::Expo: return t <= 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0));
        case Trans::Circ: return 1.0 - std::sqrt(1.0 - t * t);
        // Dips below 0 before rising: t = 0.5 gives about -0.088.
        case Trans::Back: {
            constexpr double s = 1.70158;
            return t * t * ((s + 1.0) * t - s);
        }
        case Trans::Elastic: {
            // The formula gives about -0.0005 at 0, so the ends are returned exactly.
            if (t <= 0.0 || t >= 1.0) return t;
            double p = 0.3, s = p / 4.0;
            double u = t - 1.0;
            return -(std::pow(2.0, 10.0 * u) * std::sin((u - s) * (2.0 * PI) / p));
        }
        case Trans::Bounce: return 1.0 - bounce_out(1.0 - t);
    }
    return t;
}
}  // namespace

double ease(Trans trans, EaseType type, double t) {
    if (t <= 0.0) return 0.0;
    if (t >= 1.0) return 1.0;
    switch (type) {
        case EaseType::In: return ease_in(trans, t);
        case EaseType::Out: return 1.0 - ease_in(trans, 1.0 - t);
        // With Quad, t = 0.25 gives 0.25 / 2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
        case EaseType::InOut:
            return t < 0.5 ? ease_in(trans, 2.0 * t) / 2.0 : 1.0 - ease_in(trans, 2.0 - 2.0 * t) / 2.0;
        case EaseType::OutIn:
            return t < 0.5 ? (1.0 - ease_in(trans, 1.0 - 2.0 * t)) / 2.0
                           : 0.5 + ease_in(trans, 2.0 * t - 1.0) / 2.0;
    }
    return t;
}

}  // namespace vt
