#include "engine/core/portable_math.h"

#include <cmath>

namespace vt {

namespace {

// pi/2 in three pieces whose first two hold 33 bits each, so k * piece is exact for |k| < 2^20
// (Cody and Waite's reduction).
constexpr double PIO2_1 = 1.57079632673412561417e+00;
constexpr double PIO2_2 = 6.07710050630396597660e-11;
constexpr double PIO2_3 = 2.02226624879595063154e-21;
constexpr double TWO_OVER_PI = 6.36619772367581382433e-01;
constexpr double REDUCIBLE = 1.0e6;

// Minimax polynomials of sine and cosine on [-pi/4, pi/4] (the coefficients of the freely
// published fdlibm kernels).
double kernel_sin(double x) {
    constexpr double S1 = -1.66666666666666324348e-01, S2 = 8.33333333332248946124e-03,
                     S3 = -1.98412698298579493134e-04, S4 = 2.75573137070700676789e-06,
                     S5 = -2.50507602534068634195e-08, S6 = 1.58969099521155010221e-10;
    double z = x * x;
    double r = S2 + z * (S3 + z * (S4 + z * (S5 + z * S6)));
    return x + z * x * (S1 + z * r);
}

double kernel_cos(double x) {
    constexpr double C1 = 4.16666666666666019037e-02, C2 = -1.38888888888741095749e-03,
                     C3 = 2.48015872894767294178e-05, C4 = -2.75573143513906633035e-07,
                     C5 = 2.08757232129817482790e-09, C6 = -1.13596475577881948265e-11;
    double z = x * x;
    double r = z * (C1 + z * (C2 + z * (C3 + z * (C4 + z * (C5 + z * C6)))));
    double hz = 0.5 * z;
    double w = 1.0 - hz;
    return w + (((1.0 - w) - hz) + z * r);
}

// x = k * pi/2 + r with |r| <= pi/4 (about); the quadrant is k mod 4.
double reduce(double x, int& quadrant) {
    double k = std::floor(x * TWO_OVER_PI + 0.5);
    double r = ((x - k * PIO2_1) - k * PIO2_2) - k * PIO2_3;
    quadrant = static_cast<int>(static_cast<long long>(k) & 3);
    return r;
}

}  // namespace

double portable_sin(double x) {
    if (!(std::fabs(x) <= REDUCIBLE)) return std::sin(x);  // also NaN and infinities
    int q = 0;
    double r = reduce(x, q);
    switch (q) {
        case 0: return kernel_sin(r);
        case 1: return kernel_cos(r);
        case 2: return -kernel_sin(r);
        default: return -kernel_cos(r);
    }
}

double portable_cos(double x) {
    if (!(std::fabs(x) <= REDUCIBLE)) return std::cos(x);
    int q = 0;
    double r = reduce(x, q);
    switch (q) {
        case 0: return kernel_cos(r);
        case 1: return -kernel_sin(r);
        case 2: return -kernel_cos(r);
        default: return kernel_sin(r);
    }
}

double portable_pow(double base, int n) {
    // The exponent's magnitude as unsigned, so that the lowest int negates safely.
    unsigned int e = n < 0 ? 0u - static_cast<unsigned int>(n) : static_cast<unsigned int>(n);
    double result = 1.0, square = base;
    while (e) {
        if (e & 1u) result *= square;
        square *= square;
        e >>= 1;
    }
    return n < 0 ? 1.0 / result : result;
}

}  // namespace vt
