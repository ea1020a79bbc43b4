// Portable sine, cosine and whole powers: close to the C library's everywhere the game turns and
// aims, and the same bits on every build (a pinned digest that g++ and clang++ builds both meet).
#include "engine/core/portable_math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/random.h"
#include "engine/core/vec2.h"

namespace vt {
namespace {

constexpr double PI = 3.14159265358979323846;

TEST(PortableMath, SineAndCosineStayWithinAnUlpOrTwoOfTheLibrary) {
    struct Case {
        const char* name;
        double from, to;
    };
    // Every quadrant, the reduction's seams at odd multiples of pi/4, and the angles of long play.
    for (const Case& c : {Case{"first turn", -2 * PI, 2 * PI}, Case{"quadrant seams", 0.75, 0.82},
                          Case{"many turns", -2000.0, 2000.0}, Case{"far turns", 9.0e5, 9.0e5 + 50.0}}) {
        double worst = 0.0;
        for (int i = 0; i <= 20000; ++i) {
            double x = c.from + (c.to - c.from) * i / 20000.0;
            worst = std::max({worst, std::fabs(portable_sin(x) - std::sin(x)), std::fabs(portable_cos(x) - std::cos(x))});
        }
        EXPECT_LE(worst, 4e-16 * std::max(1.0, std::fabs(c.to) / 1000.0)) << c.name;
    }
    EXPECT_EQ(portable_sin(0.0), 0.0);
    EXPECT_EQ(portable_cos(0.0), 1.0);
    EXPECT_EQ(portable_sin(1e-300), 1e-300);
    // Past the portable range, and for NaN, the library answers.
    EXPECT_EQ(portable_sin(3.0e7), std::sin(3.0e7));
    EXPECT_TRUE(std::isnan(portable_cos(NAN)));
}

TEST(PortableMath, WholePowers) {
    struct Case {
        const char* name;
        double base;
        int n;
        double want;
    };
    for (const Case& c : {Case{"zeroth", 1.05, 0, 1.0}, Case{"exact", 2.0, 10, 1024.0}, Case{"negative", 0.5, -3, 8.0},
                          Case{"lowest int", 2.0, INT_MIN, 0.0}, Case{"odd power of a negative", -3.0, 3, -27.0}})
        EXPECT_EQ(portable_pow(c.base, c.n), c.want) << c.name;
    // Each squaring and product rounds once: a handful of units in the last place by n = 40.
    for (int n = 1; n <= 40; ++n) {
        EXPECT_NEAR(portable_pow(1.05, n), std::pow(1.05, n), 2e-15 * std::pow(1.05, n)) << "1.05^" << n;
        EXPECT_NEAR(portable_pow(0.85, n), std::pow(0.85, n), 2e-15 * std::pow(0.85, n)) << "0.85^" << n;
    }
}

TEST(PortableMath, TheSameBitsOnEveryBuild) {
    // Golden value: a change here means co-op peers of other builds would aim differently.
    std::string bytes;
    auto put = [&bytes](double v) {
        char b[sizeof v];
        std::memcpy(b, &v, sizeof v);
        bytes.append(b, sizeof v);
    };
    for (int i = -500; i <= 500; ++i) {
        double a = i * 0.0123456789;
        Vec2 d = Vec2::from_angle(a);
        put(d.x);
        put(d.y);
        Vec2 turned = Vec2(3, -4).rotated(a);
        put(turned.x);
        put(turned.y);
        put(portable_pow(1.0 + i / 1000.0, i % 41));
    }
    EXPECT_EQ(stable_hash(bytes), 12902869804299614339ull);
}

}  // namespace
}  // namespace vt
