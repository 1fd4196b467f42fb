// The correction's terms are cos and sin of integer combinations of the
// theory's fundamental arguments: one sine and cosine per argument an
// instant, their multiples by the angle-addition recurrence, and each
// combination's exp(i theta) as a product of those, with no further sine.
// Terms that share a combination share its product, and velocities are
// summed only for the callers that ask for them.
#include "sky/jup365.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "sky/fast_sincos.h"
#include "sky/jup365_correction.h"
#include "sky/modern_theory.h"

namespace galilean::sky {

namespace {

constexpr int kMaxMultiple = jup365::kMaxMultiple;
constexpr std::size_t kMultiples = 2 * kMaxMultiple + 1;

// A complex number (real, imaginary) in one register of two lanes.
using Pair = double __attribute__((vector_size(16)));

// exp(i m phi) of every argument phi for m = -kMaxMultiple .. kMaxMultiple,
// the argument's m at index argument * kMultiples + kMaxMultiple + m; and
// the same times i, so that a product takes two multiplications of pairs.
struct Powers {
  std::array<Pair, jup365::kArgumentCount * kMultiples> z, iz;
};

void powersAt(double julianDay, Powers& p) {
  const double t = julianDay - jup365::kEpochJulianDayTT;
  for (std::size_t j = 0; j < jup365::kArguments.size(); ++j) {
    const auto& [phase, rate] = jup365::kArguments[j];
    const SinCos sc = fastSinCos(phase + rate * t);
    const std::size_t zero = j * kMultiples + kMaxMultiple;
    double re = 1, im = 0;
    p.z[zero] = Pair{1, 0}, p.iz[zero] = Pair{0, 1};
    for (std::size_t m = 1; m <= kMaxMultiple; ++m) {
      const double next = re * sc.cos - im * sc.sin;
      im = re * sc.sin + im * sc.cos;
      re = next;
      p.z[zero + m] = Pair{re, im}, p.iz[zero + m] = Pair{-im, re};
      p.z[zero - m] = Pair{re, -im}, p.iz[zero - m] = Pair{im, re};
    }
  }
}

// The same cached for the last instant asked, per thread: the four moons of
// one configuration are taken at one instant (Jupiter's retarded one).
const Powers& cachedPowersAt(double julianDay) {
  thread_local double cachedDay = std::numeric_limits<double>::quiet_NaN();
  thread_local Powers cached;
  if (julianDay != cachedDay) {
    powersAt(julianDay, cached);
    cachedDay = julianDay;
  }
  return cached;
}

// tools/fit-jup365 draws at most four mean longitudes and two other
// arguments into a term, and fewer than kMaxCombinations distinct
// combinations into a moon.
constexpr std::size_t kFactors = 6;
constexpr std::size_t kMaxCombinations = 256;

// Terms of one power of their drift, field by field: each one's
// combination and its (cos, sin) coefficients along the radial,
// along-track and across-track directions.
struct LaidOutTerms {
  std::vector<std::uint32_t> combination;
  std::vector<std::array<Pair, 3>> cs;
};

// A moon's terms laid out for evaluation.  The distinct combinations of
// arguments come first, grouped by their number of factors so that each
// group's products take exactly as many multiplications as they need; terms
// that differ only by the power of their drift share one combination.  The
// terms follow, by power of their drift (0 to 2).
struct MoonLayout {
  // Combinations with n factors are [groupEnd[n - 1], groupEnd[n]).
  std::array<std::size_t, kFactors + 1> groupEnd{};
  // Per combination, its factors' indices into Powers.
  std::vector<std::array<std::uint8_t, kFactors>> factor;
  // Per combination, its rate (rad/day).
  std::vector<double> frequency;
  std::array<LaidOutTerms, 3> terms;
};

MoonLayout layOut(const jup365::Moon& m) {
  std::array<std::vector<std::array<std::int8_t, jup365::kArgumentCount>>, kFactors + 1> groups;
  for (int i = 0; i < m.termCount; ++i) {
    const auto& k = m.terms[i].k;
    const auto n = static_cast<std::size_t>(
        std::count_if(k.begin(), k.end(), [](std::int8_t v) { return v != 0; }));
    if (n == 0 || n > kFactors) std::abort();
    if (std::find(groups[n].begin(), groups[n].end(), k) == groups[n].end()) groups[n].push_back(k);
  }
  MoonLayout out;
  std::vector<std::array<std::int8_t, jup365::kArgumentCount>> combinations;
  for (std::size_t n = 1; n <= kFactors; ++n) {
    for (const auto& k : groups[n]) {
      std::array<std::uint8_t, kFactors> factor{};
      double frequency = 0;
      std::size_t f = 0;
      for (std::size_t j = 0; j < k.size(); ++j) {
        if (k[j] == 0) continue;
        factor[f++] = static_cast<std::uint8_t>(j * kMultiples + kMaxMultiple + k[j]);
        frequency += k[j] * jup365::kArguments[j][1];
      }
      out.factor.push_back(factor);
      out.frequency.push_back(frequency);
      combinations.push_back(k);
    }
    out.groupEnd[n] = combinations.size();
  }
  if (combinations.size() > kMaxCombinations) std::abort();
  for (int i = 0; i < m.termCount; ++i) {
    const jup365::Term& t = m.terms[i];
    if (t.power < 0 || t.power > 2) std::abort();
    LaidOutTerms& terms = out.terms[static_cast<std::size_t>(t.power)];
    terms.combination.push_back(static_cast<std::uint32_t>(
        std::find(combinations.begin(), combinations.end(), t.k) - combinations.begin()));
    terms.cs.push_back({Pair{t.cs[0], t.cs[1]}, Pair{t.cs[2], t.cs[3]}, Pair{t.cs[4], t.cs[5]}});
  }
  return out;
}

const std::array<MoonLayout, 4>& layouts() {
  static const std::array<MoonLayout, 4> all = [] {
    std::array<MoonLayout, 4> out;
    for (std::size_t moon = 0; moon < out.size(); ++moon) out[moon] = layOut(jup365::kMoons[moon]);
    return out;
  }();
  return all;
}

// exp(i theta) of every combination of a moon.
using Waves = std::array<Pair, kMaxCombinations>;

template <std::size_t N>
void multiplyGroup(const MoonLayout& layout, const Powers& p, Waves& w) {
  for (std::size_t u = layout.groupEnd[N - 1]; u < layout.groupEnd[N]; ++u) {
    const auto& f = layout.factor[u];
    Pair e = p.z[f[0]];
    for (std::size_t n = 1; n < N; ++n) e = e[0] * p.z[f[n]] + e[1] * p.iz[f[n]];
    w[u] = e;
  }
}

// Per direction, the terms' (a cos theta, b sin theta) summed; term i into
// lane i mod kLanes, so that the additions of a lane do not wait on the
// others'.
constexpr std::size_t kLanes = 4;
using Sums = std::array<std::array<Pair, 3>, kLanes>;

std::array<Pair, 3> addLanes(const Sums& lanes) {
  std::array<Pair, 3> sum;
  for (std::size_t c = 0; c < 3; ++c) {
    sum[c] = (lanes[0][c] + lanes[2][c]) + (lanes[1][c] + lanes[3][c]);
  }
  return sum;
}

std::array<Pair, 3> sumWaves(const LaidOutTerms& terms, const Waves& w) {
  Sums lanes{};
  for (std::size_t i = 0; i < terms.combination.size(); ++i) {
    const Pair e = w[terms.combination[i]];
    for (std::size_t c = 0; c < 3; ++c) lanes[i % kLanes][c] += terms.cs[i][c] * e;
  }
  return addLanes(lanes);
}

// The same differentiated: theta' (-a sin theta, b cos theta).
std::array<Pair, 3> sumWaveRates(const LaidOutTerms& terms, const MoonLayout& layout,
                                 const Waves& w) {
  Sums lanes{};
  for (std::size_t i = 0; i < terms.combination.size(); ++i) {
    const Pair e = layout.frequency[terms.combination[i]] * w[terms.combination[i]];
    const Pair turned = {-e[1], e[0]};
    for (std::size_t c = 0; c < 3; ++c) lanes[i % kLanes][c] += terms.cs[i][c] * turned;
  }
  return addLanes(lanes);
}

// Bonnet's recurrence (d + 1) P[d + 1] = (2d + 1) x P[d] - d P[d - 1] with
// its quotients taken once.
constexpr auto kLegendreA = [] {
  std::array<double, jup365::kPolynomialTerms> a{};
  for (std::size_t d = 1; d < a.size(); ++d) a[d] = (2.0 * d + 1) / (d + 1.0);
  return a;
}();
constexpr auto kLegendreB = [] {
  std::array<double, jup365::kPolynomialTerms> b{};
  for (std::size_t d = 1; d < b.size(); ++d) b[d] = d / (d + 1.0);
  return b;
}();

Vec3 along(const std::array<double, 3>& rtn, Vec3 r, Vec3 t, Vec3 n) {
  return rtn[0] * r + rtn[1] * t + rtn[2] * n;
}

// Smoothstep from 1 inside the span to 0 kFadeDays beyond it.
double fade(const jup365::Moon& m, double julianDay) {
  const double beyond = std::max({m.firstJulianDay - julianDay, julianDay - m.lastJulianDay, 0.0});
  const double u = std::min(beyond / jup365::kFadeDays, 1.0);
  return 1 - u * u * (3 - 2 * u);
}

}  // namespace

double jup365FirstJulianDay(int moon) {
  return jup365::kMoons[static_cast<std::size_t>(moon - 1)].firstJulianDay;
}

double jup365LastJulianDay(int moon) {
  return jup365::kMoons[static_cast<std::size_t>(moon - 1)].lastJulianDay;
}

namespace {

enum class Rates { Included, Omitted };

MoonState corrected(int moon, double julianDay, const MoonState& l12, Rates rates) {
  const jup365::Moon& m = jup365::kMoons[static_cast<std::size_t>(moon - 1)];
  const double weight = fade(m, julianDay);
  if (weight == 0) return l12;
  const bool withRates = rates == Rates::Included;

  // The displacement (km) and its rate (km/day) along each direction.
  std::array<double, 3> value{}, rate{};
  // Legendre polynomials in x over the span, and the terms' drifts, held at
  // their ends beyond it.
  const double half = (m.lastJulianDay - m.firstJulianDay) / 2;
  const double raw = (julianDay - (m.firstJulianDay + m.lastJulianDay) / 2) / half;
  const double x = std::clamp(raw, -1.0, 1.0);
  const double xRate = std::fabs(raw) <= 1 ? 1 / half : 0;
  std::array<double, jup365::kPolynomialTerms> P{}, dP{};
  P[0] = 1;
  if (P.size() > 1) P[1] = x, dP[1] = 1;
  for (std::size_t d = 1; d + 1 < P.size(); ++d) {
    const double dd = static_cast<double>(d);
    P[d + 1] = kLegendreA[d] * x * P[d] - kLegendreB[d] * P[d - 1];
    dP[d + 1] = dP[d - 1] + (2 * dd + 1) * P[d];
  }
  for (std::size_t c = 0; c < 3; ++c) {
    for (std::size_t i = 0; i < P.size(); ++i) {
      value[c] += m.polynomial[c][i] * P[i];
      rate[c] += m.polynomial[c][i] * dP[i] * xRate;
    }
  }

  const MoonLayout& layout = layouts()[static_cast<std::size_t>(moon - 1)];
  const Powers& powers = cachedPowersAt(julianDay);
  Waves waves;
  [&]<std::size_t... N>(std::index_sequence<N...>) {
    (multiplyGroup<N + 1>(layout, powers, waves), ...);
  }
  (std::make_index_sequence<kFactors>{});
  // x^power and its rate, powers 0 to 2.
  const std::array<double, 3> drift = {1, x, x * x};
  const std::array<double, 3> driftRate = {0, xRate, 2 * x * xRate};
  for (std::size_t power = 0; power < layout.terms.size(); ++power) {
    const auto& terms = layout.terms[power];
    if (terms.combination.empty()) continue;
    const std::array<Pair, 3> sum = sumWaves(terms, waves);
    for (std::size_t c = 0; c < 3; ++c) {
      const double wave = sum[c][0] + sum[c][1];
      value[c] += drift[power] * wave;
      rate[c] += driftRate[power] * wave;
    }
    if (!withRates) continue;
    const std::array<Pair, 3> sumRate = sumWaveRates(terms, layout, waves);
    for (std::size_t c = 0; c < 3; ++c) rate[c] += drift[power] * (sumRate[c][0] + sumRate[c][1]);
  }

  // L1.2's orbital frame and the rate at which it turns.
  const Vec3 r = l12.positionAU, v = l12.velocityAUPerDay;
  const Vec3 h = cross(r, v);
  const Vec3 eR = unit(r), eN = unit(h), eT = cross(eN, eR);
  const double scale = weight / kAstronomicalUnitKm;
  const Vec3 position = l12.positionAU + scale * along(value, eR, eT, eN);
  if (!withRates) return {position, l12.velocityAUPerDay};
  const double omega = norm(h) / dot(r, r);
  const std::array<double, 3> velocity = {rate[0] - omega * value[1], rate[1] + omega * value[0],
                                          rate[2]};
  return {position, l12.velocityAUPerDay + scale * along(velocity, eR, eT, eN)};
}

}  // namespace

MoonState correctedToJup365(int moon, double julianDay, const MoonState& l12) {
  return corrected(moon, julianDay, l12, Rates::Included);
}

MoonState correctedPositionToJup365(int moon, double julianDay, const MoonState& l12) {
  return corrected(moon, julianDay, l12, Rates::Omitted);
}

}  // namespace galilean::sky
