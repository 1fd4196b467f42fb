// Evaluation of the L1.2 series: the elements a, lambda, z = k + i h and
// zeta = q + i p of each satellite as sums of periodic terms, with the
// long-period Chebyshev corrections added to lambda, z and zeta, turned into a
// position by the equinoctial form of Kepler's problem and rotated from the
// theory's frame (Jupiter's equator) into the mean equator and equinox of
// J2000 by the angles Psi and I of the data file.
#include "modern/l12.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>

#include "modern/fast_sincos.h"
#include "modern/l12_data.h"
#include "modern/series_kernel.h"

namespace galilean::modern {

namespace {

using l12data::Term;

constexpr double kDaysPerJulianYear = 365.25;

// The series of each satellite laid out by field for the kernel.
struct MoonFields {
  SeriesFields a, L, z, zeta;
};

std::array<MoonFields, 4> allFields() {
  std::array<MoonFields, 4> out;
  for (std::size_t m = 0; m < 4; ++m) {
    const l12data::Series& series = l12data::kSeries[m];
    out[m] = {seriesFields(series.a), seriesFields(series.L), seriesFields(series.z),
              seriesFields(series.zeta)};
  }
  return out;
}

const std::array<MoonFields, 4>& moonFields() {
  static const std::array<MoonFields, 4> fields = allFields();
  return fields;
}

// The five corrections (lambda, Re z, Im z, Re zeta, Im zeta): sum of
// c_n T_n(x) - c_0 / 2, as the data file defines them.  Outside T1..T2 they
// are held at their values at the nearer end rather than extrapolated (a
// polynomial of degree 8 would run away).
struct Corrections {
  std::array<double, 5> value{};
};

Corrections chebyshevCorrections(int moon, double tDays) {
  constexpr double t1 = l12data::kChebyshevT1Years;
  constexpr double t2 = l12data::kChebyshevT2Years;
  const double x =
      std::clamp((tDays / kDaysPerJulianYear - (t1 + t2) / 2) / ((t2 - t1) / 2), -1.0, 1.0);
  // T_n(x) by the recurrence T_{n+1} = 2x T_n - T_{n-1}.
  std::array<double, 9> T{};
  T[0] = 1;
  T[1] = x;
  for (int n = 1; n < 8; ++n) T[n + 1] = 2 * x * T[n] - T[n - 1];
  const auto& c = l12data::kChebyshev[moon - 1];
  Corrections out;
  for (int e = 0; e < 5; ++e) {
    double v = -c[0][e] / 2;
    for (int n = 0; n < 9; ++n) v += c[n][e] * T[n];
    out.value[e] = v;
  }
  return out;
}

struct Rotation {
  std::array<std::array<double, 3>, 3> m;
  Vec3 apply(Vec3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
};

Rotation toJ2000() {
  const double cp = std::cos(l12data::kPsiRadians), sp = std::sin(l12data::kPsiRadians);
  const double ci = std::cos(l12data::kInclinationRadians);
  const double si = std::sin(l12data::kInclinationRadians);
  return {{{{cp, -sp * ci, sp * si}, {sp, cp * ci, -cp * si}, {0, si, ci}}}};
}

const Rotation kToJ2000 = toJ2000();

}  // namespace

SeriesFields seriesFields(std::span<const l12data::Term> terms) {
  SeriesFields fields;
  fields.terms = terms.size();
  const std::size_t padded = (terms.size() + 7) / 8 * 8;
  fields.amplitude.assign(padded, 0);
  fields.phase.assign(padded, 0);
  fields.frequency.assign(padded, 0);
  for (std::size_t i = 0; i < terms.size(); ++i) {
    fields.amplitude[i] = terms[i].amplitude;
    fields.phase[i] = terms[i].phaseRadians;
    fields.frequency[i] = terms[i].frequencyRadiansPerDay;
  }
  return fields;
}

double l12FirstJulianDayTT() {
  return l12data::kEpochJulianDayTT + l12data::kChebyshevT1Years * kDaysPerJulianYear;
}

double l12LastJulianDayTT() {
  return l12data::kEpochJulianDayTT + l12data::kChebyshevT2Years * kDaysPerJulianYear;
}

MoonState l12Moon(int moon, double julianDayTT) {
  return l12Moon(moon, julianDayTT, activeSeriesPath());
}

MoonState l12Moon(int moon, double julianDayTT, SeriesPath path) {
  const double t = julianDayTT - l12data::kEpochJulianDayTT;
  const MoonFields& series = moonFields()[static_cast<std::size_t>(moon - 1)];
  const Corrections corr = chebyshevCorrections(moon, t);

  // a is a sum of cosines and lambda of sines: one sum each.
  const double a = sumSeries(series.a, t, SeriesWant::Cos, path).cosSum;

  const auto& meanLongitude = l12data::kMeanLongitude[moon - 1];
  const SeriesSum lSum = sumSeries(series.L, t, SeriesWant::Sin, path);
  double lambda = meanLongitude[0] + meanLongitude[1] * t + lSum.sinSum + corr.value[0];
  // Into [0, 2 pi): the angle goes into Kepler's equation below.
  lambda -= 2 * std::numbers::pi * std::floor(lambda / (2 * std::numbers::pi));

  const SeriesSum zSum = sumSeries(series.z, t, SeriesWant::Both, path);
  const double k = zSum.cosSum + corr.value[1];
  const double h = zSum.sinSum + corr.value[2];
  const SeriesSum zetaSum = sumSeries(series.zeta, t, SeriesWant::Both, path);
  const double q = zetaSum.cosSum + corr.value[3];
  const double p = zetaSum.sinSum + corr.value[4];

  // Kepler's equation in the eccentric longitude F: F - k sin F + h cos F =
  // lambda, by Newton's method on d = F - lambda from its first-order value
  // k sin lambda - h cos lambda (e < 0.01: off by e^2).  A step s leaves the
  // next one near e s^2 / 2, so below 1e-8 the next would be under 1e-18 rad,
  // beneath the last place of F: two steps as a rule.  |d| stays below e, so
  // the sine and cosine of F come from those of lambda and the kernels' of d,
  // without a reduction at each step.
  const SinCos sL = fastSinCos(lambda);
  auto turned = [&](double by) {
    const SinCos sd = kernelSinCos(by);
    return SinCos{sL.sin * sd.cos + sL.cos * sd.sin, sL.cos * sd.cos - sL.sin * sd.sin};
  };
  double d = k * sL.sin - h * sL.cos;
  SinCos scF = turned(d);
  for (int i = 0; i < 10; ++i) {
    const double step = (d - k * scF.sin + h * scF.cos) / (1 - k * scF.cos - h * scF.sin);
    d -= step;
    scF = turned(d);
    if (std::fabs(step) < 1e-8) break;
  }
  const double sF = scF.sin, cF = scF.cos;
  const double beta = 1 / (1 + std::sqrt(1 - k * k - h * h));
  const double x1 = a * ((1 - beta * h * h) * cF + beta * h * k * sF - k);
  const double y1 = a * ((1 - beta * k * k) * sF + beta * h * k * cF - h);
  // Velocity of the elliptic motion with these elements, as IMCCE's test
  // output gives it: dF/dt = n a / r, n = sqrt(mu / a^3).
  const double n = std::sqrt(l12data::kMuAU3PerDay2[moon - 1] / (a * a * a));
  const double r = a * (1 - k * cF - h * sF);
  const double dF = n * a / r;
  const double vx1 = a * (-(1 - beta * h * h) * sF + beta * h * k * cF) * dF;
  const double vy1 = a * ((1 - beta * k * k) * cF - beta * h * k * sF) * dF;

  // zeta = sin(i/2) exp(i Omega): the plane of the orbit.
  const double c = std::sqrt(1 - q * q - p * p);
  auto toFrame = [&](double u, double v) {
    return Vec3{u * (1 - 2 * p * p) + v * (2 * p * q), u * (2 * p * q) + v * (1 - 2 * q * q),
                2 * c * (q * v - p * u)};
  };
  return {kToJ2000.apply(toFrame(x1, y1)), kToJ2000.apply(toFrame(vx1, vy1))};
}

}  // namespace galilean::modern
