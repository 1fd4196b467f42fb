// Sine and cosine of one angle together, without a library call: the series
// of the satellite theory take about 700 of them per instant.
//
// Range reduction by n x pi/2 in three parts (the constants of fdlibm's
// __ieee754_rem_pio2, exact products for |n| < 2^20, that is for angles up to
// 1.6e6 rad); the kernels are fdlibm's minimax polynomials on [-pi/4, pi/4]
// (__kernel_sin, __kernel_cos), good to about one unit in the last place.
// The fastest terms of the series (25 rad a day) pass 1.6e6 rad some 180
// years from the theory's epoch (1950); beyond, the first product rounds by
// up to half a unit of the angle's last place, as the angle itself does
// (1e-9 rad at the ends of the span, in terms whose amplitudes are 1.3e-5
// at most), so nothing finer is needed.
#pragma once

#include <cstdint>

namespace galilean::modern {

struct SinCos {
  double sin;
  double cos;
};

// Sine and cosine of an angle within [-pi/4, pi/4]: the kernels alone.
inline SinCos kernelSinCos(double r) {
  const double z = r * r;
  const double s =
      r + r * z *
              (-1.66666666666666324348e-01 +
               z * (8.33333333332248946124e-03 +
                    z * (-1.98412698298579493134e-04 +
                         z * (2.75573137070700676789e-06 + z * (-2.50507602534068634195e-08 +
                                                                z * 1.58969099521155010221e-10)))));
  const double c =
      1 - 0.5 * z +
      z * z *
          (4.16666666666666019037e-02 +
           z * (-1.38888888888741095749e-03 +
                z * (2.48015872894767294178e-05 +
                     z * (-2.75573143513906633035e-07 +
                          z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11)))));
  return {s, c};
}

inline SinCos fastSinCos(double x) {
  constexpr double kTwoOverPi = 6.36619772367581382433e-01;
  constexpr double kPiOver2Part1 = 1.57079632673412561417e+00;
  constexpr double kPiOver2Part2 = 6.07710050630396597660e-11;
  constexpr double kPiOver2Part3 = 2.02226624871116645580e-21;
  // Adding and taking away 1.5 x 2^52 rounds to the nearest whole number.
  constexpr double kRounder = 6755399441055744.0;
  const double n = (x * kTwoOverPi + kRounder) - kRounder;
  const double r = ((x - n * kPiOver2Part1) - n * kPiOver2Part2) - n * kPiOver2Part3;
  const SinCos k = kernelSinCos(r);
  const double s = k.sin, c = k.cos;
  // Quadrant q: sin x is s, c, -s, -c and cos x is c, -s, -c, s; chosen
  // without branches, whose mispredictions would cost more than the rest.
  const auto q = static_cast<std::uint64_t>(static_cast<std::int64_t>(n)) & 3;
  const bool odd = (q & 1) != 0;
  const double sinMagnitude = odd ? c : s;
  const double cosMagnitude = odd ? s : c;
  constexpr double kSign[2] = {1, -1};
  return {kSign[q >> 1] * sinMagnitude, kSign[((q + 1) >> 1) & 1] * cosMagnitude};
}

}  // namespace galilean::modern
