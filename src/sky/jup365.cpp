// The correction's terms are cos and sin of integer combinations of the
// theory's fundamental arguments: one sine and cosine per argument an
// instant, their multiples by the angle-addition recurrence, and each term's
// exp(i theta) as a product of those, with no further sine.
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

struct Complex {
  double re = 1, im = 0;
};
constexpr Complex times(Complex a, Complex b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// exp(i m phi) of every argument for m = 0 .. kMaxMultiple.
using Powers = std::array<std::array<Complex, kMaxMultiple + 1>, jup365::kArgumentCount>;

Powers powersAt(double julianDay) {
  const double t = julianDay - jup365::kEpochJulianDayTT;
  Powers p;
  for (std::size_t j = 0; j < p.size(); ++j) {
    const auto& [phase, rate] = jup365::kArguments[j];
    const SinCos sc = fastSinCos(phase + rate * t);
    const Complex one{sc.cos, sc.sin};
    p[j][0] = Complex{};
    for (std::size_t m = 1; m <= kMaxMultiple; ++m) p[j][m] = times(p[j][m - 1], one);
  }
  return p;
}

// The same cached for the last instant asked, per thread: the four moons of
// one configuration are taken at one instant (Jupiter's retarded one).
const Powers& cachedPowersAt(double julianDay) {
  thread_local double cachedDay = std::numeric_limits<double>::quiet_NaN();
  thread_local Powers cached;
  if (julianDay != cachedDay) {
    cached = powersAt(julianDay);
    cachedDay = julianDay;
  }
  return cached;
}

// A term with its arguments' non-zero multiples listed, and its frequency.
constexpr std::size_t kFactors = 6;
struct CompactTerm {
  std::array<std::uint8_t, kFactors> argument{};
  std::array<std::uint8_t, kFactors> multiple{};
  std::array<std::int8_t, kFactors> sign{};
  int power = 0;
  double frequency = 0;
  std::array<double, 6> cs{};
};

// A moon's terms grouped by their number of factors (1 to kFactors), so
// that each group's products take exactly as many multiplications as they
// need, in loops of fixed length.
using CompactMoon = std::array<std::vector<CompactTerm>, kFactors + 1>;

const std::array<CompactMoon, 4>& compactTerms() {
  static const std::array<CompactMoon, 4> terms = [] {
    std::array<CompactMoon, 4> out;
    for (std::size_t moon = 0; moon < 4; ++moon) {
      const jup365::Moon& m = jup365::kMoons[moon];
      for (int i = 0; i < m.termCount; ++i) {
        const jup365::Term& t = m.terms[i];
        CompactTerm c;
        c.sign.fill(1);
        std::size_t n = 0;
        for (std::size_t j = 0; j < t.k.size(); ++j) {
          if (t.k[j] == 0) continue;
          // tools/fit-jup365 draws at most four mean longitudes and two
          // other arguments into a term.
          if (n == kFactors) std::abort();
          c.argument[n] = static_cast<std::uint8_t>(j);
          c.multiple[n] = static_cast<std::uint8_t>(std::abs(t.k[j]));
          c.sign[n] = static_cast<std::int8_t>(t.k[j] > 0 ? 1 : -1);
          c.frequency += t.k[j] * jup365::kArguments[j][1];
          ++n;
        }
        c.power = t.power;
        c.cs = t.cs;
        out[moon][n].push_back(c);
      }
    }
    return out;
  }();
  return terms;
}

// exp(i theta) of each term of a group of N factors, handed to `add`.
template <std::size_t N, typename Add>
void sumGroup(const std::vector<CompactTerm>& group, const Powers& powers, const Add& add) {
  for (const CompactTerm& term : group) {
    Complex e;
    for (std::size_t n = 0; n < N; ++n) {
      const Complex p = powers[term.argument[n]][term.multiple[n]];
      e = n == 0 ? Complex{p.re, term.sign[n] * p.im}
                 : times(e, Complex{p.re, term.sign[n] * p.im});
    }
    add(term, e);
  }
}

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

MoonState correctedToJup365(int moon, double julianDay, const MoonState& l12) {
  const jup365::Moon& m = jup365::kMoons[static_cast<std::size_t>(moon - 1)];
  const double weight = fade(m, julianDay);
  if (weight == 0) return l12;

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
    P[d + 1] = ((2 * dd + 1) * x * P[d] - dd * P[d - 1]) / (dd + 1);
    dP[d + 1] = dP[d - 1] + (2 * dd + 1) * P[d];
  }
  for (std::size_t c = 0; c < 3; ++c) {
    for (std::size_t i = 0; i < P.size(); ++i) {
      value[c] += m.polynomial[c][i] * P[i];
      rate[c] += m.polynomial[c][i] * dP[i] * xRate;
    }
  }

  const Powers& powers = cachedPowersAt(julianDay);
  const auto add = [&](const CompactTerm& term, Complex e) {
    const double frequency = term.frequency;
    // x^power and its rate (powers 0 to 2).
    const double drift = term.power == 0 ? 1 : term.power == 1 ? x : x * x;
    const double driftRate = term.power == 0 ? 0 : term.power == 1 ? xRate : 2 * x * xRate;
    for (std::size_t c = 0; c < 3; ++c) {
      const double a = term.cs[2 * c], b = term.cs[2 * c + 1];
      const double wave = a * e.re + b * e.im;
      value[c] += drift * wave;
      rate[c] += driftRate * wave + drift * frequency * (b * e.re - a * e.im);
    }
  };
  const CompactMoon& groups = compactTerms()[static_cast<std::size_t>(moon - 1)];
  [&]<std::size_t... N>(std::index_sequence<N...>) {
    (sumGroup<N + 1>(groups[N + 1], powers, add), ...);
  }
  (std::make_index_sequence<kFactors>{});

  // L1.2's orbital frame and the rate at which it turns.
  const Vec3 r = l12.positionAU, v = l12.velocityAUPerDay;
  const Vec3 h = cross(r, v);
  const Vec3 eR = unit(r), eN = unit(h), eT = cross(eN, eR);
  const double omega = norm(h) / dot(r, r);
  const std::array<double, 3> velocity = {rate[0] - omega * value[1], rate[1] + omega * value[0],
                                          rate[2]};
  const double scale = weight / kAstronomicalUnitKm;
  return {l12.positionAU + scale * along(value, eR, eT, eN),
          l12.velocityAUPerDay + scale * along(velocity, eR, eT, eN)};
}

}  // namespace galilean::sky
