// The kernels of the series: for L1.2, the sum of A cos(phase + frequency t)
// and of A sin(phase + frequency t) over the terms of one series, and for
// the correction to jup365 several sums of a cos + b sin of the same angles;
// laid out by field
// (amplitudes, phases and frequencies each in an array of their own, padded
// with terms of amplitude zero to a multiple of eight).
//
// Three paths: the scalar one (any x86-64; the sine and cosine of
// fast_sincos.h term by term), four terms at a time with AVX2 and fused
// multiply-adds, eight at a time with AVX-512.  The fastest one the processor
// has is chosen once at start-up.  All three form and reduce the angles alike
// and add term i into lane i mod 8, the lanes in one order; they differ only
// by the roundings the fused steps of the polynomials and the sums save,
// a few 1e-16 of the sum of the amplitudes at most.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace galilean::modern {

enum class SeriesPath { Scalar, Avx2Fma, Avx512 };

// Which sums a caller needs: the cosine one, the sine one or both.
enum class SeriesWant { Cos, Sin, Both };

struct SeriesFields {
  std::vector<double> amplitude, phase, frequency;  // size a multiple of 8
  std::size_t terms = 0;                            // before the padding
};

struct SeriesSum {
  double cosSum = 0, sinSum = 0;
};

// True when this processor (and this build) can run the path.
bool seriesPathSupported(SeriesPath path);
// The path the series use: the fastest supported one, unless
// GALILEAN_SERIES=scalar|avx2|avx512 in the environment names another
// (a path the processor lacks falls back to the scalar one).
SeriesPath activeSeriesPath();

// The sums over `fields` at t days by `path`, which must be supported.  With
// SeriesWant::Cos or Sin the other sum is left 0.
SeriesSum sumSeries(const SeriesFields& fields, double tDays, SeriesWant want, SeriesPath path);

// Terms of several sums at once: term i has the angle phase[i] +
// frequency[i] t and adds cosine[k][i] cos + sine[k][i] sin of it to sum k
// (kWaveSums of them).  Laid out and padded as SeriesFields.
constexpr std::size_t kWaveSums = 6;
struct WaveFields {
  std::vector<double> phase, frequency;
  std::array<std::vector<double>, kWaveSums> cosine, sine;
  std::size_t terms = 0;  // before the padding
};

// The sums over `fields` at t days by `path`, which must be supported.  The
// paths add term i into lane i mod 8 (AVX2: mod 4) and the lanes in one
// order.
std::array<double, kWaveSums> sumWaves(const WaveFields& fields, double tDays, SeriesPath path);

// The sine and cosine of each angle (rad) by `path`, which must be supported
// (both vector paths take four angles at a time with AVX2); `sines` and
// `cosines` at least as long as `angles`.
void sinCosOfAngles(std::span<const double> angles, std::span<double> sines,
                    std::span<double> cosines, SeriesPath path);

}  // namespace galilean::modern
