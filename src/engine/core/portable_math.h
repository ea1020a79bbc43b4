// Portable math: sine, cosine and whole powers computed by our own code from additions,
// multiplications and divisions only, so that they give the same bits on every compiler, standard
// library and device. The C library's functions differ by a last bit between libraries (Android's,
// Apple's, glibc), and compilers fold calls with constant arguments in their own way; the battle's
// game play (directions, weak points, damage factors) must not, because co-op peers replay it.
// The results are within a few units in the last place of the exact values.
#pragma once

namespace vt {

// For |x| up to about 10^6 radians (far beyond any angle of the game); larger angles go to the C
// library and are not portable.
double portable_sin(double x);
double portable_cos(double x);
// base to the power n by repeated squaring (1 for n = 0; a negative n gives 1 / base^-n).
double portable_pow(double base, int n);

}  // namespace vt
