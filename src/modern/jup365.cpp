// The correction's terms are cos and sin of integer combinations of the
// theory's fundamental arguments.  Each combination is one angle, its phase
// and rate summed from the arguments' once, and the terms are summed like
// the L1.2 series: a sine and cosine of each angle by the vector kernel, with
// the three directions' displacements and their rates taken from them
// together (six sums of the same angles).  A recurrence on the arguments'
// powers (exp(i theta) as products of exp(i phi) of the arguments) needs
// fewer sines but a chain of dependent products a term, and measured slower.
#include "modern/jup365.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "modern/jup365_correction.h"
#include "modern/modern_theory.h"
#include "modern/series_kernel.h"

namespace galilean::modern {

namespace {

// A moon's terms laid out for the kernel: by power of their drift (0 to 2),
// each as its angle's phase (at the table's epoch) and rate and, for sums 0
// to 2, the radial, along-track and across-track (cos, sin) coefficients,
// for sums 3 to 5 those of the rates: theta' (b, -a).
struct MoonLayout {
  // The Legendre polynomials per direction as one polynomial in x, its
  // coefficients from x^0 up, for Horner's scheme.
  std::array<std::array<double, jup365::kPolynomialTerms>, 3> monomial{};
  std::array<WaveFields, 3> terms;
};

MoonLayout layOut(const jup365::Moon& m) {
  MoonLayout out;
  // Bonnet's recurrence (d + 1) P[d + 1] = (2d + 1) x P[d] - d P[d - 1] on
  // the polynomials' coefficients.
  std::array<std::array<double, jup365::kPolynomialTerms>, jup365::kPolynomialTerms> legendre{};
  legendre[0][0] = 1;
  if (legendre.size() > 1) legendre[1][1] = 1;
  for (std::size_t d = 1; d + 1 < legendre.size(); ++d) {
    for (std::size_t i = 0; i < legendre.size(); ++i) {
      const double up = i > 0 ? (2.0 * d + 1) * legendre[d][i - 1] : 0;
      legendre[d + 1][i] = (up - d * legendre[d - 1][i]) / (d + 1.0);
    }
  }
  for (std::size_t c = 0; c < 3; ++c) {
    for (std::size_t d = 0; d < legendre.size(); ++d) {
      for (std::size_t i = 0; i < legendre.size(); ++i) {
        out.monomial[c][i] += m.polynomial[c][d] * legendre[d][i];
      }
    }
  }

  for (int i = 0; i < m.termCount; ++i) {
    const jup365::Term& t = m.terms[i];
    if (t.power < 0 || t.power > 2) std::abort();
    double phase = 0, frequency = 0;
    for (std::size_t j = 0; j < t.k.size(); ++j) {
      phase += t.k[j] * jup365::kArguments[j][0];
      frequency += t.k[j] * jup365::kArguments[j][1];
    }
    WaveFields& f = out.terms[static_cast<std::size_t>(t.power)];
    f.phase.push_back(std::remainder(phase, 2 * std::numbers::pi));
    f.frequency.push_back(frequency);
    for (std::size_t c = 0; c < 3; ++c) {
      const double a = t.cs[2 * c], b = t.cs[2 * c + 1];
      f.cosine[c].push_back(a);
      f.sine[c].push_back(b);
      f.cosine[3 + c].push_back(frequency * b);
      f.sine[3 + c].push_back(-frequency * a);
    }
    ++f.terms;
  }
  for (WaveFields& f : out.terms) {
    while (f.phase.size() % 8 != 0) {
      f.phase.push_back(0);
      f.frequency.push_back(0);
      for (std::size_t k = 0; k < kWaveSums; ++k) {
        f.cosine[k].push_back(0);
        f.sine[k].push_back(0);
      }
    }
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

Vec3 along(const std::array<double, 3>& rtn, Vec3 r, Vec3 t, Vec3 n) {
  return rtn[0] * r + rtn[1] * t + rtn[2] * n;
}

// Smoothstep from 1 inside the span to 0 kFadeDays beyond it.
double fade(const jup365::Moon& m, double julianDay) {
  const double beyond = std::max({m.firstJulianDay - julianDay, julianDay - m.lastJulianDay, 0.0});
  const double u = std::min(beyond / jup365::kFadeDays, 1.0);
  return 1 - u * u * (3 - 2 * u);
}

MoonState corrected(int moon, double julianDay, const MoonState& l12, SeriesPath path) {
  const jup365::Moon& m = jup365::kMoons[static_cast<std::size_t>(moon - 1)];
  const double weight = fade(m, julianDay);
  if (weight == 0) return l12;

  // The displacement (km) and its rate (km/day) along each direction.
  std::array<double, 3> value{}, rate{};
  // x over the span from -1 to 1, for the polynomial and the terms' drifts,
  // held at its ends beyond it.
  const double half = (m.lastJulianDay - m.firstJulianDay) / 2;
  const double raw = (julianDay - (m.firstJulianDay + m.lastJulianDay) / 2) / half;
  const double x = std::clamp(raw, -1.0, 1.0);
  const double xRate = std::fabs(raw) <= 1 ? 1 / half : 0;
  const MoonLayout& layout = layouts()[static_cast<std::size_t>(moon - 1)];
  // The polynomial and its derivative by Horner's scheme, the directions
  // side by side.
  {
    constexpr std::size_t kDegree = jup365::kPolynomialTerms - 1;
    std::array<double, 3> slope{};
    for (std::size_t c = 0; c < 3; ++c) value[c] = layout.monomial[c][kDegree];
    for (std::size_t i = kDegree; i-- > 0;) {
      for (std::size_t c = 0; c < 3; ++c) {
        slope[c] = slope[c] * x + value[c];
        value[c] = value[c] * x + layout.monomial[c][i];
      }
    }
    for (std::size_t c = 0; c < 3; ++c) rate[c] = slope[c] * xRate;
  }

  // x^power and its rate, powers 0 to 2.
  const std::array<double, 3> drift = {1, x, x * x};
  const std::array<double, 3> driftRate = {0, xRate, 2 * x * xRate};
  const double t = julianDay - jup365::kEpochJulianDayTT;
  for (std::size_t power = 0; power < layout.terms.size(); ++power) {
    const WaveFields& terms = layout.terms[power];
    if (terms.terms == 0) continue;
    const std::array<double, kWaveSums> sum = sumWaves(terms, t, path);
    for (std::size_t c = 0; c < 3; ++c) {
      value[c] += drift[power] * sum[c];
      rate[c] += driftRate[power] * sum[c] + drift[power] * sum[3 + c];
    }
  }

  // L1.2's orbital frame and the rate at which it turns.
  const Vec3 r = l12.positionAU, v = l12.velocityAUPerDay;
  const Vec3 h = cross(r, v);
  const Vec3 eR = unit(r), eN = unit(h), eT = cross(eN, eR);
  const double scale = weight / kAstronomicalUnitKm;
  const Vec3 position = l12.positionAU + scale * along(value, eR, eT, eN);
  const double omega = norm(h) / dot(r, r);
  const std::array<double, 3> velocity = {rate[0] - omega * value[1], rate[1] + omega * value[0],
                                          rate[2]};
  return {position, l12.velocityAUPerDay + scale * along(velocity, eR, eT, eN)};
}

}  // namespace

double jup365FirstJulianDay(int moon) {
  return jup365::kMoons[static_cast<std::size_t>(moon - 1)].firstJulianDay;
}

double jup365LastJulianDay(int moon) {
  return jup365::kMoons[static_cast<std::size_t>(moon - 1)].lastJulianDay;
}

MoonState correctedToJup365(int moon, double julianDay, const MoonState& l12) {
  return corrected(moon, julianDay, l12, activeSeriesPath());
}

MoonState correctedToJup365(int moon, double julianDay, const MoonState& l12, SeriesPath path) {
  return corrected(moon, julianDay, l12, path);
}

}  // namespace galilean::modern
