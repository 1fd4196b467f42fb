/*
 * Adds up trigonometric series, either as one cosine and one sine sum or as several weighted sums
 * sharing their angles, and fills arrays with sines and cosines. An angle phase + frequency * t is
 * reduced to within about pi/4 of zero, put through two polynomials, then swapped and signed by
 * its quadrant. The products gather in lanes that are folded in a fixed order at the end. The path
 * argument picks scalar, AVX2 or AVX-512 code and is not checked against the processor here, so
 * callers settle support first. The cached choice in activeSeriesPath is the one piece of state
 * kept between calls.
 */
#include "modern/series_kernel.h"

#include <immintrin.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "modern/fast_sincos.h"

namespace galilean::modern {

namespace {

// The constants of fast_sincos.h.
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
// Pi/2 in three pieces. The first has only 33 significant bits, so n times it is exact for |n| up
// to 2^20; the other two restore the digits it leaves out.
constexpr double kPiOver2Part1 = 1.57079632673412561417e+00;
constexpr double kPiOver2Part2 = 6.07710050630396597660e-11;
constexpr double kPiOver2Part3 = 2.02226624871116645580e-21;
// Equal to 1.5 x 2^52. Adding it pushes the fraction out of the double, which rounds to the
// nearest integer, and subtracting it gives that integer back. A build that lets the compiler
// reassociate floating point would cancel the pair.
constexpr double kRounder = 6755399441055744.0;
// With z = r^2, sin r is taken as r + r z (S1 + z (S2 + ...)); S1 lies near -1/6 and S2 near
// 1/120.
constexpr double kS1 = -1.66666666666666324348e-01, kS2 = 8.33333333332248946124e-03,
                 kS3 = -1.98412698298579493134e-04, kS4 = 2.75573137070700676789e-06,
                 kS5 = -2.50507602534068634195e-08, kS6 = 1.58969099521155010221e-10;
// With z = r^2, cos r is taken as 1 - z/2 + z^2 (C1 + z (C2 + ...)); C1 lies near 1/24.
constexpr double kC1 = 4.16666666666666019037e-02, kC2 = -1.38888888888741095749e-03,
                 kC3 = 2.48015872894767294178e-05, kC4 = -2.75573143513906633035e-07,
                 kC5 = 2.08757232129817482790e-09, kC6 = -1.13596475577881948265e-11;

// Every path adds term i into lane i mod 8 and the lanes in this one order,
// so that they differ only by the roundings their fused steps save.
SeriesSum addLanes(const double (&cosLanes)[8], const double (&sinLanes)[8]) {
  auto add = [](const double(&l)[8]) {
    // Pairing l[k] with l[k + 4] first matches folding a vector of eight into halves.
    // Floating-point addition is not associative, so another order would change the last digits.
    return ((l[0] + l[4]) + (l[1] + l[5])) + ((l[2] + l[6]) + (l[3] + l[7]));
  };
  return {add(cosLanes), add(sinLanes)};
}

// The wanted sums are a template argument so that the loop carries no test per term; lanes of an
// unwanted sum stay zero and fold to 0.
template <SeriesWant want>
SeriesSum sumScalar(const SeriesFields& f, double t) {
  double cosLanes[8] = {}, sinLanes[8] = {};
  // Stops at the real terms, whereas the vector loops also run over the padding, whose zero
  // amplitudes add nothing.
  for (std::size_t i = 0; i < f.terms; ++i) {
    const SinCos sc = fastSinCos(f.phase[i] + f.frequency[i] * t);
    if constexpr (want != SeriesWant::Sin) cosLanes[i & 7] += f.amplitude[i] * sc.cos;
    if constexpr (want != SeriesWant::Cos) sinLanes[i & 7] += f.amplitude[i] * sc.sin;
  }
  return addLanes(cosLanes, sinLanes);
}

// The kernels of four angles: each angle reduced and its quadrant found as
// in the scalar path, the polynomials fused.
struct SinCos4 {
  __m256d s, c;  // the kernels' sine and cosine of the reduced angle
  __m256i q;     // the quadrant n mod 4 in the low bits
  __m256d odd;   // all ones where the quadrant is odd
};

// For x = 2, x * 2/pi is 1.27, so n = 1 and r = 2 - 1.5708 = 0.4292. The result still lacks the
// swap and sign, which sineAvx2 and cosineAvx2 apply, so that a caller can ask for just one of
// them.
__attribute__((target("avx2,fma"))) inline SinCos4 kernelsAvx2(__m256d x) {
  const __m256d twoOverPi = _mm256_set1_pd(kTwoOverPi), rounder = _mm256_set1_pd(kRounder);
  const __m256d p1 = _mm256_set1_pd(kPiOver2Part1), p2 = _mm256_set1_pd(kPiOver2Part2),
                p3 = _mm256_set1_pd(kPiOver2Part3);
  const __m256i one = _mm256_set1_epi64x(1);
  const __m256d shifted = _mm256_add_pd(_mm256_mul_pd(x, twoOverPi), rounder);
  const __m256d n = _mm256_sub_pd(shifted, rounder);
  // The pieces go from largest to smallest: the first subtraction cancels most of x, and the
  // smaller ones then correct a remainder that has room for their digits.
  __m256d r = _mm256_sub_pd(x, _mm256_mul_pd(n, p1));
  r = _mm256_sub_pd(r, _mm256_mul_pd(n, p2));
  r = _mm256_sub_pd(r, _mm256_mul_pd(n, p3));
  const __m256d z = _mm256_mul_pd(r, r);
  __m256d ps = _mm256_fmadd_pd(z, _mm256_set1_pd(kS6), _mm256_set1_pd(kS5));
  ps = _mm256_fmadd_pd(z, ps, _mm256_set1_pd(kS4));
  ps = _mm256_fmadd_pd(z, ps, _mm256_set1_pd(kS3));
  ps = _mm256_fmadd_pd(z, ps, _mm256_set1_pd(kS2));
  ps = _mm256_fmadd_pd(z, ps, _mm256_set1_pd(kS1));
  // The large term r is added last, inside the fused step, so the small correction r z ps meets a
  // single rounding.
  const __m256d s = _mm256_fmadd_pd(_mm256_mul_pd(r, z), ps, r);
  __m256d pc = _mm256_fmadd_pd(z, _mm256_set1_pd(kC6), _mm256_set1_pd(kC5));
  pc = _mm256_fmadd_pd(z, pc, _mm256_set1_pd(kC4));
  pc = _mm256_fmadd_pd(z, pc, _mm256_set1_pd(kC3));
  pc = _mm256_fmadd_pd(z, pc, _mm256_set1_pd(kC2));
  pc = _mm256_fmadd_pd(z, pc, _mm256_set1_pd(kC1));
  const __m256d c = _mm256_fmadd_pd(_mm256_mul_pd(z, z), pc,
                                    _mm256_fnmadd_pd(_mm256_set1_pd(0.5), z, _mm256_set1_pd(1)));
  // Reads the bits of the sum, without converting it. Negative n works too: n = -1 leaves the low
  // bits 11, which is quadrant 3.
  const __m256i q = _mm256_castpd_si256(shifted);
  const __m256d odd = _mm256_castsi256_pd(_mm256_cmpeq_epi64(_mm256_and_si256(q, one), one));
  return {s, c, q, odd};
}

// Odd quadrants take the cosine kernel, and quadrants 2 and 3 are negated: shifting bit 1 left by
// 62 lands it on the sign bit. For x = 4, n = 3 and r = -0.712, so the result is -cos(-0.712) =
// -0.757.
__attribute__((target("avx2,fma"))) inline __m256d sineAvx2(const SinCos4& k) {
  const __m256i two = _mm256_set1_epi64x(2);
  const __m256d sinSign = _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_and_si256(k.q, two), 62));
  return _mm256_xor_pd(_mm256_blendv_pd(k.s, k.c, k.odd), sinSign);
}

// Cosine is negative in quadrants 1 and 2, the ones where q + 1 has bit 1 set. For x = 2, q = 1
// picks the sine kernel and flips it: -sin(0.4292) = -0.416.
__attribute__((target("avx2,fma"))) inline __m256d cosineAvx2(const SinCos4& k) {
  const __m256i one = _mm256_set1_epi64x(1), two = _mm256_set1_epi64x(2);
  const __m256d cosSign =
      _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_and_si256(_mm256_add_epi64(k.q, one), two), 62));
  return _mm256_xor_pd(_mm256_blendv_pd(k.c, k.s, k.odd), cosSign);
}

// Four terms a lane.  The angle, its quadrant and its reduction are rounded
// as in the scalar path (fused there, they would move an angle of 1e6 rad by
// its last place, 1e-10 rad, or reduce it otherwise beyond 2^20 x pi/2); the
// polynomials and the sums fuse.  The quadrant n mod 4 is read from the low bits of the
// rounded sum's mantissa (1.5 x 2^52 has a unit in the last place of 1).
template <SeriesWant want>
__attribute__((target("avx2,fma"))) SeriesSum sumAvx2(const SeriesFields& f, double t) {
  const __m256d vt = _mm256_set1_pd(t);
  // Lanes 0-3 and 4-7 of the eight, the two halves of each eight terms in
  // one pass (an index into the halves would keep them in memory).
  __m256d cosAcc[2] = {_mm256_setzero_pd(), _mm256_setzero_pd()};
  __m256d sinAcc[2] = {_mm256_setzero_pd(), _mm256_setzero_pd()};
  const std::size_t size = f.amplitude.size();
  // Each pass loads eight values from all three arrays, so they must share one length, a multiple
  // of 8; 13 terms padded to 16 take two passes.
  for (std::size_t i = 0; i < size; i += 8) {
    for (std::size_t half = 0; half < 2; ++half) {
      // Term 13 falls in the pass i = 8 with half = 1, so j = 12 and it sits in slot 1 of that
      // half, which is lane 5 = 13 mod 8.
      const std::size_t j = i + 4 * half;
      const __m256d x = _mm256_add_pd(_mm256_loadu_pd(&f.phase[j]),
                                      _mm256_mul_pd(_mm256_loadu_pd(&f.frequency[j]), vt));
      const SinCos4 k = kernelsAvx2(x);
      const __m256d amplitude = _mm256_loadu_pd(&f.amplitude[j]);
      if constexpr (want != SeriesWant::Cos) {
        sinAcc[half] = _mm256_fmadd_pd(amplitude, sineAvx2(k), sinAcc[half]);
      }
      if constexpr (want != SeriesWant::Sin) {
        cosAcc[half] = _mm256_fmadd_pd(amplitude, cosineAvx2(k), cosAcc[half]);
      }
    }
  }
  double cosLanes[8], sinLanes[8];
  for (std::size_t h = 0; h < 2; ++h) {
    _mm256_storeu_pd(&cosLanes[4 * h], cosAcc[h]);
    _mm256_storeu_pd(&sinLanes[4 * h], sinAcc[h]);
  }
  return addLanes(cosLanes, sinLanes);
}

// Eight angles: the kernels, quadrant and signs as in kernelsAvx2.  (GCC 12
// takes the intrinsics' deliberately undefined start values for
// uninitialised variables.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Finished values, already swapped and signed, unlike the raw kernels in SinCos4.
struct SinCos8 {
  __m512d sine, cosine;
};

__attribute__((target("avx512f"))) inline SinCos8 sinCosAvx512(__m512d x) {
  const __m512i one = _mm512_set1_epi64(1), two = _mm512_set1_epi64(2);
  const __m512d shifted =
      _mm512_add_pd(_mm512_mul_pd(x, _mm512_set1_pd(kTwoOverPi)), _mm512_set1_pd(kRounder));
  const __m512d n = _mm512_sub_pd(shifted, _mm512_set1_pd(kRounder));
  __m512d r = _mm512_sub_pd(x, _mm512_mul_pd(n, _mm512_set1_pd(kPiOver2Part1)));
  r = _mm512_sub_pd(r, _mm512_mul_pd(n, _mm512_set1_pd(kPiOver2Part2)));
  r = _mm512_sub_pd(r, _mm512_mul_pd(n, _mm512_set1_pd(kPiOver2Part3)));
  const __m512d z = _mm512_mul_pd(r, r);
  __m512d ps = _mm512_fmadd_pd(z, _mm512_set1_pd(kS6), _mm512_set1_pd(kS5));
  ps = _mm512_fmadd_pd(z, ps, _mm512_set1_pd(kS4));
  ps = _mm512_fmadd_pd(z, ps, _mm512_set1_pd(kS3));
  ps = _mm512_fmadd_pd(z, ps, _mm512_set1_pd(kS2));
  ps = _mm512_fmadd_pd(z, ps, _mm512_set1_pd(kS1));
  const __m512d s = _mm512_fmadd_pd(_mm512_mul_pd(r, z), ps, r);
  __m512d pc = _mm512_fmadd_pd(z, _mm512_set1_pd(kC6), _mm512_set1_pd(kC5));
  pc = _mm512_fmadd_pd(z, pc, _mm512_set1_pd(kC4));
  pc = _mm512_fmadd_pd(z, pc, _mm512_set1_pd(kC3));
  pc = _mm512_fmadd_pd(z, pc, _mm512_set1_pd(kC2));
  pc = _mm512_fmadd_pd(z, pc, _mm512_set1_pd(kC1));
  const __m512d c = _mm512_fmadd_pd(_mm512_mul_pd(z, z), pc,
                                    _mm512_fnmadd_pd(_mm512_set1_pd(0.5), z, _mm512_set1_pd(1)));
  const __m512i q = _mm512_castpd_si512(shifted);
  // AVX-512 blends by a bit mask, one bit an angle, in place of the full-width mask of the AVX2
  // code.
  const __mmask8 odd = _mm512_test_epi64_mask(q, one);
  const __m512i sinSign = _mm512_slli_epi64(_mm512_and_si512(q, two), 62);
  const __m512i cosSign = _mm512_slli_epi64(_mm512_and_si512(_mm512_add_epi64(q, one), two), 62);
  // The signs are flipped with integer xor because the floating-point xor of this width belongs to
  // AVX512DQ, which the target attribute does not enable.
  return {_mm512_castsi512_pd(
              _mm512_xor_si512(_mm512_castpd_si512(_mm512_mask_blend_pd(odd, s, c)), sinSign)),
          _mm512_castsi512_pd(
              _mm512_xor_si512(_mm512_castpd_si512(_mm512_mask_blend_pd(odd, c, s)), cosSign))};
}

// Eight terms a lane, the same steps.
template <SeriesWant want>
__attribute__((target("avx512f"))) SeriesSum sumAvx512(const SeriesFields& f, double t) {
  const __m512d vt = _mm512_set1_pd(t);
  __m512d cosAcc = _mm512_setzero_pd(), sinAcc = _mm512_setzero_pd();
  const std::size_t size = f.amplitude.size();
  // One vector holds all eight lanes, so term i lands in lane i mod 8 without the split into
  // halves; the same length rule applies.
  for (std::size_t i = 0; i < size; i += 8) {
    const __m512d x = _mm512_add_pd(_mm512_loadu_pd(&f.phase[i]),
                                    _mm512_mul_pd(_mm512_loadu_pd(&f.frequency[i]), vt));
    const SinCos8 sc = sinCosAvx512(x);
    const __m512d amplitude = _mm512_loadu_pd(&f.amplitude[i]);
    if constexpr (want != SeriesWant::Cos) sinAcc = _mm512_fmadd_pd(amplitude, sc.sine, sinAcc);
    if constexpr (want != SeriesWant::Sin) cosAcc = _mm512_fmadd_pd(amplitude, sc.cosine, cosAcc);
  }
  double cosLanes[8], sinLanes[8];
  _mm512_storeu_pd(cosLanes, cosAcc);
  _mm512_storeu_pd(sinLanes, sinAcc);
  return addLanes(cosLanes, sinLanes);
}
#pragma GCC diagnostic pop

SeriesPath chooseSeriesPath() {
  SeriesPath best = SeriesPath::Scalar;
  if (seriesPathSupported(SeriesPath::Avx512)) {
    best = SeriesPath::Avx512;
  } else if (seriesPathSupported(SeriesPath::Avx2Fma)) {
    best = SeriesPath::Avx2Fma;
  }
  // The variable overrides the automatic choice. A name that matches none of the three leaves the
  // fastest path in place.
  if (const char* asked = std::getenv("GALILEAN_SERIES")) {
    const std::string_view name = asked;
    SeriesPath wanted = best;
    if (name == "scalar") wanted = SeriesPath::Scalar;
    if (name == "avx2") wanted = SeriesPath::Avx2Fma;
    if (name == "avx512") wanted = SeriesPath::Avx512;
    // An unsupported request drops to scalar, not to the next best: asking for avx512 on a
    // processor with only AVX2 and FMA gives the scalar path.
    best = seriesPathSupported(wanted) ? wanted : SeriesPath::Scalar;
  }
  return best;
}

}  // namespace

bool seriesPathSupported(SeriesPath path) {
  switch (path) {
    case SeriesPath::Scalar:
      return true;
    case SeriesPath::Avx2Fma:
      // Both are needed, as AVX2 and FMA are separate processor features and the kernels use both.
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case SeriesPath::Avx512:
      return __builtin_cpu_supports("avx512f");
  }
  return false;
}

SeriesPath activeSeriesPath() {
  // A function-local static is initialised once, on the first call, even with several threads;
  // later changes to the environment have no effect.
  static const SeriesPath path = chooseSeriesPath();
  return path;
}

// Turns the run-time path and want into a template instance, once per call and outside the loops.
SeriesSum sumSeries(const SeriesFields& fields, double tDays, SeriesWant want, SeriesPath path) {
  switch (path) {
    case SeriesPath::Scalar:
      switch (want) {
        case SeriesWant::Cos:
          return sumScalar<SeriesWant::Cos>(fields, tDays);
        case SeriesWant::Sin:
          return sumScalar<SeriesWant::Sin>(fields, tDays);
        case SeriesWant::Both:
          return sumScalar<SeriesWant::Both>(fields, tDays);
      }
      break;
    case SeriesPath::Avx2Fma:
      switch (want) {
        case SeriesWant::Cos:
          return sumAvx2<SeriesWant::Cos>(fields, tDays);
        case SeriesWant::Sin:
          return sumAvx2<SeriesWant::Sin>(fields, tDays);
        case SeriesWant::Both:
          return sumAvx2<SeriesWant::Both>(fields, tDays);
      }
      break;
    case SeriesPath::Avx512:
      switch (want) {
        case SeriesWant::Cos:
          return sumAvx512<SeriesWant::Cos>(fields, tDays);
        case SeriesWant::Sin:
          return sumAvx512<SeriesWant::Sin>(fields, tDays);
        case SeriesWant::Both:
          return sumAvx512<SeriesWant::Both>(fields, tDays);
      }
      break;
  }
  // Reached only when path or want holds a value outside its enumeration; both sums are then 0.
  return {};
}

// ---- several sums of the same angles ----------------------------------------

namespace {

using WaveSums = std::array<double, kWaveSums>;

// Folds each row in the order of addLanes, which addHalvesAvx2 also has to reproduce; change the
// three together.
WaveSums addWaveLanes(const double (&lanes)[kWaveSums][8]) {
  WaveSums out;
  for (std::size_t k = 0; k < kWaveSums; ++k) {
    const double(&l)[8] = lanes[k];
    out[k] = ((l[0] + l[4]) + (l[1] + l[5])) + ((l[2] + l[6]) + (l[3] + l[7]));
  }
  return out;
}

WaveSums wavesScalar(const WaveFields& f, double t) {
  double lanes[kWaveSums][8] = {};
  for (std::size_t i = 0; i < f.terms; ++i) {
    // One sine and cosine serves every sum, which is what makes summing them together cheaper than
    // separate passes.
    const SinCos sc = fastSinCos(f.phase[i] + f.frequency[i] * t);
    for (std::size_t k = 0; k < kWaveSums; ++k) {
      lanes[k][i & 7] += f.cosine[k][i] * sc.cos + f.sine[k][i] * sc.sin;
    }
  }
  return addWaveLanes(lanes);
}

// Four lanes of each sum (the scalar path's l0 + l4, l1 + l5, l2 + l6, l3 +
// l7) reduced in the scalar path's order, two sums at a time.
__attribute__((target("avx2,fma"))) WaveSums addHalvesAvx2(const __m256d (&halves)[kWaveSums]) {
  alignas(16) double out[kWaveSums];
  // Taking sums k and k + 1 together requires kWaveSums to be even; the even k also keeps &out[k]
  // on the 16-byte boundary that the aligned store demands.
  for (std::size_t k = 0; k < kWaveSums; k += 2) {
    // For sums a and b this gives a0 + a1, b0 + b1, a2 + a3, b2 + b3; adding the upper half to the
    // lower then completes both.
    const __m256d pairs = _mm256_hadd_pd(halves[k], halves[k + 1]);
    _mm_store_pd(&out[k],
                 _mm_add_pd(_mm256_castpd256_pd128(pairs), _mm256_extractf128_pd(pairs, 1)));
  }
  WaveSums sums;
  for (std::size_t k = 0; k < kWaveSums; ++k) sums[k] = out[k];
  return sums;
}

__attribute__((target("avx2,fma"))) WaveSums wavesAvx2(const WaveFields& f, double t) {
  const __m256d vt = _mm256_set1_pd(t);
  __m256d acc[kWaveSums];
  for (auto& a : acc) a = _mm256_setzero_pd();
  const std::size_t size = f.phase.size();
  for (std::size_t i = 0; i < size; i += 4) {
    const __m256d x = _mm256_add_pd(_mm256_loadu_pd(&f.phase[i]),
                                    _mm256_mul_pd(_mm256_loadu_pd(&f.frequency[i]), vt));
    const SinCos4 kernels = kernelsAvx2(x);
    const __m256d sine = sineAvx2(kernels), cosine = cosineAvx2(kernels);
    for (std::size_t k = 0; k < kWaveSums; ++k) {
      // The sine product joins the accumulator first and the cosine product second, while the
      // scalar path adds the two products to each other first, so last digits can differ.
      acc[k] = _mm256_fmadd_pd(_mm256_loadu_pd(&f.cosine[k][i]), cosine,
                               _mm256_fmadd_pd(_mm256_loadu_pd(&f.sine[k][i]), sine, acc[k]));
    }
  }
  return addHalvesAvx2(acc);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// AVX2 and FMA are enabled besides AVX-512 because the final fold is handed to addHalvesAvx2.
__attribute__((target("avx512f,avx2,fma"))) WaveSums wavesAvx512(const WaveFields& f, double t) {
  const __m512d vt = _mm512_set1_pd(t);
  __m512d acc[kWaveSums];
  for (auto& a : acc) a = _mm512_setzero_pd();
  const std::size_t size = f.phase.size();
  for (std::size_t i = 0; i < size; i += 8) {
    const __m512d x = _mm512_add_pd(_mm512_loadu_pd(&f.phase[i]),
                                    _mm512_mul_pd(_mm512_loadu_pd(&f.frequency[i]), vt));
    const SinCos8 sc = sinCosAvx512(x);
    for (std::size_t k = 0; k < kWaveSums; ++k) {
      acc[k] = _mm512_fmadd_pd(_mm512_loadu_pd(&f.cosine[k][i]), sc.cosine,
                               _mm512_fmadd_pd(_mm512_loadu_pd(&f.sine[k][i]), sc.sine, acc[k]));
    }
  }
  __m256d halves[kWaveSums];
  for (std::size_t k = 0; k < kWaveSums; ++k) {
    // Adds lanes 4-7 onto lanes 0-3, giving the l0 + l4 to l3 + l7 that addHalvesAvx2 expects.
    halves[k] = _mm256_add_pd(_mm512_castpd512_pd256(acc[k]), _mm512_extractf64x4_pd(acc[k], 1));
  }
  return addHalvesAvx2(halves);
}
#pragma GCC diagnostic pop

}  // namespace

std::array<double, kWaveSums> sumWaves(const WaveFields& fields, double tDays, SeriesPath path) {
  switch (path) {
    case SeriesPath::Scalar:
      return wavesScalar(fields, tDays);
    case SeriesPath::Avx2Fma:
      return wavesAvx2(fields, tDays);
    case SeriesPath::Avx512:
      return wavesAvx512(fields, tDays);
  }
  return {};
}

namespace {

__attribute__((target("avx2,fma"))) void sinCosAvx2(std::span<const double> angles,
                                                    std::span<double> sines,
                                                    std::span<double> cosines) {
  std::size_t i = 0;
  // The angles need no padding: full groups of four go through the vectors and the rest through
  // the scalar loop, so 10 angles take two groups and two single steps. Writing the test as i + 4
  // <= size avoids an unsigned underflow for short input.
  for (; i + 4 <= angles.size(); i += 4) {
    const SinCos4 k = kernelsAvx2(_mm256_loadu_pd(&angles[i]));
    _mm256_storeu_pd(&sines[i], sineAvx2(k));
    _mm256_storeu_pd(&cosines[i], cosineAvx2(k));
  }
  for (; i < angles.size(); ++i) {
    const SinCos sc = fastSinCos(angles[i]);
    sines[i] = sc.sin, cosines[i] = sc.cos;
  }
}

}  // namespace

// Neither output's length is checked, so a span shorter than angles would be written past its end.
void sinCosOfAngles(std::span<const double> angles, std::span<double> sines,
                    std::span<double> cosines, SeriesPath path) {
  if (path == SeriesPath::Scalar) {
    for (std::size_t i = 0; i < angles.size(); ++i) {
      const SinCos sc = fastSinCos(angles[i]);
      sines[i] = sc.sin, cosines[i] = sc.cos;
    }
  } else {
    sinCosAvx2(angles, sines, cosines);
  }
}

}  // namespace galilean::modern
