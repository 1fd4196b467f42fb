// The correction's terms are cos and sin of integer combinations of the
// theory's fundamental arguments: one sine and cosine per argument an
// instant, their multiples by the angle-addition recurrence, and each
// combination's exp(i theta) as a product of those, with no further sine.
// Combinations that begin alike share their partial products, and a term's
// rate is summed with its value, by coefficients taken once.
#include "modern/jup365.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "modern/fast_sincos.h"
#include "modern/jup365_correction.h"
#include "modern/modern_theory.h"
#include "modern/series_kernel.h"

namespace galilean::modern {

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

// The largest multiple of each argument that a term of any moon takes:
// the powers beyond are never read.
const std::array<std::size_t, jup365::kArgumentCount>& largestMultiples() {
  static const auto largest = [] {
    std::array<std::size_t, jup365::kArgumentCount> out{};
    for (const jup365::Moon& m : jup365::kMoons) {
      for (int i = 0; i < m.termCount; ++i) {
        for (std::size_t j = 0; j < out.size(); ++j) {
          out[j] = std::max(out[j], static_cast<std::size_t>(std::abs(m.terms[i].k[j])));
        }
      }
    }
    return out;
  }();
  return largest;
}

void powersAt(double julianDay, Powers& p) {
  const auto& largest = largestMultiples();
  const double t = julianDay - jup365::kEpochJulianDayTT;
  std::array<double, jup365::kArgumentCount> angle, sine, cosine;
  for (std::size_t j = 0; j < angle.size(); ++j) {
    angle[j] = jup365::kArguments[j][0] + jup365::kArguments[j][1] * t;
  }
  sinCosOfAngles(angle, sine, cosine, activeSeriesPath());
  for (std::size_t j = 0; j < jup365::kArguments.size(); ++j) {
    const std::size_t zero = j * kMultiples + kMaxMultiple;
    double re = 1, im = 0;
    p.z[zero] = Pair{1, 0}, p.iz[zero] = Pair{0, 1};
    for (std::size_t m = 1; m <= largest[j]; ++m) {
      const double next = re * cosine[j] - im * sine[j];
      im = re * sine[j] + im * cosine[j];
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
// arguments into a term; a moon's products take fewer than kMaxProducts.
constexpr std::size_t kFactors = 6;
constexpr std::size_t kMaxProducts = 512;
// The lanes of the terms' sums.
constexpr std::size_t kLanes = 4;

// Terms of one power of their drift, field by field: each one's product
// (below) and its (cos, sin) coefficients along the radial, along-track and
// across-track directions, then the same for its rate, times the term's
// frequency theta': (theta' b, -theta' a).
constexpr std::size_t kPairs = 6;
struct LaidOutTerms {
  std::vector<std::uint32_t> product;
  std::vector<std::array<Pair, kPairs>> cs;
};

// One multiplication: the product `parent` times the power `factor`.
// Both as offsets in bytes into their tables of pairs.
struct Step {
  std::uint32_t parent, factor;
};
constexpr std::uint32_t kPairBytes = sizeof(Pair);

// A moon's terms laid out for evaluation.  Each combination of arguments,
// its factors in the order of the arguments, is the last of a chain of
// products: its first factor alone, times the second, and so on.  Chains
// that begin alike share their products, so terms that differ only by the
// power of their drift, or only by their last arguments, share work.
// Products 0 .. roots.size() - 1 are single powers, the others one step
// each, every step after its parent.
struct MoonLayout {
  // The Legendre polynomials per direction as one polynomial in x, its
  // coefficients from x^0 up, for Horner's scheme.
  std::array<std::array<double, jup365::kPolynomialTerms>, 3> monomial{};
  std::vector<std::uint8_t> roots;
  std::vector<Step> steps;
  // The terms by power of their drift (0 to 2), padded with zeros to a
  // multiple of kLanes.
  std::array<LaidOutTerms, 3> terms;
};

MoonLayout layOut(const jup365::Moon& m) {
  using Chain = std::vector<std::uint8_t>;
  std::vector<Chain> chains;
  for (int i = 0; i < m.termCount; ++i) {
    const auto& k = m.terms[i].k;
    Chain chain;
    for (std::size_t j = 0; j < k.size(); ++j) {
      if (k[j] != 0)
        chain.push_back(static_cast<std::uint8_t>(j * kMultiples + kMaxMultiple + k[j]));
    }
    if (chain.empty() || chain.size() > kFactors) std::abort();
    chains.push_back(chain);
  }
  // Every distinct beginning of a chain is one product, the shorter first.
  std::vector<Chain> products;
  for (std::size_t length = 1; length <= kFactors; ++length) {
    for (const Chain& chain : chains) {
      if (chain.size() < length) continue;
      const Chain begin(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(length));
      if (std::find(products.begin(), products.end(), begin) == products.end()) {
        products.push_back(begin);
      }
    }
  }
  if (products.size() > kMaxProducts) std::abort();
  const auto indexOf = [&](const Chain& c) {
    return static_cast<std::size_t>(std::find(products.begin(), products.end(), c) -
                                    products.begin());
  };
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
  for (const Chain& product : products) {
    if (product.size() == 1) {
      out.roots.push_back(product[0]);
    } else {
      const Chain parent(product.begin(), product.end() - 1);
      out.steps.push_back({static_cast<std::uint32_t>(indexOf(parent)) * kPairBytes,
                           std::uint32_t{product.back()} * kPairBytes});
    }
  }
  for (int i = 0; i < m.termCount; ++i) {
    const jup365::Term& t = m.terms[i];
    if (t.power < 0 || t.power > 2) std::abort();
    double frequency = 0;
    for (std::size_t j = 0; j < t.k.size(); ++j) frequency += t.k[j] * jup365::kArguments[j][1];
    LaidOutTerms& terms = out.terms[static_cast<std::size_t>(t.power)];
    terms.product.push_back(
        static_cast<std::uint32_t>(indexOf(chains[static_cast<std::size_t>(i)])));
    std::array<Pair, kPairs> cs;
    for (std::size_t c = 0; c < 3; ++c) {
      const double a = t.cs[2 * c], b = t.cs[2 * c + 1];
      cs[c] = Pair{a, b};
      cs[3 + c] = Pair{frequency * b, -frequency * a};
    }
    terms.cs.push_back(cs);
  }
  for (LaidOutTerms& terms : out.terms) {
    while (terms.product.size() % kLanes != 0) {
      terms.product.push_back(0);
      terms.cs.push_back({});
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

// exp(i theta) of every product of a moon.
using Waves = std::array<Pair, kMaxProducts>;

void multiply(const MoonLayout& layout, const Powers& p, Waves& w) {
  std::size_t u = 0;
  for (const std::uint8_t root : layout.roots) w[u++] = p.z[root];
  for (const Step& s : layout.steps) {
    const Pair e = w[s.parent / kPairBytes];
    w[u++] = e[0] * p.z[s.factor / kPairBytes] + e[1] * p.iz[s.factor / kPairBytes];
  }
}

// The same with AVX2 and fused multiply-adds, the parent's parts broadcast
// as they are loaded.
__attribute__((target("avx2,fma"))) void multiplyAvx2(const MoonLayout& layout, const Powers& p,
                                                      Waves& w) {
  std::size_t u = 0;
  for (const std::uint8_t root : layout.roots) w[u++] = p.z[root];
  auto* out = reinterpret_cast<double*>(w.data());
  const auto* waves = reinterpret_cast<const char*>(out);
  const auto* z = reinterpret_cast<const char*>(p.z.data());
  const auto* iz = reinterpret_cast<const char*>(p.iz.data());
  double* next = out + 2 * u;
  for (const Step& s : layout.steps) {
    const auto* e = reinterpret_cast<const double*>(waves + s.parent);
    const __m128d im = _mm_mul_pd(_mm_loaddup_pd(e + 1),
                                  _mm_load_pd(reinterpret_cast<const double*>(iz + s.factor)));
    _mm_store_pd(next,
                 _mm_fmadd_pd(_mm_loaddup_pd(e),
                              _mm_load_pd(reinterpret_cast<const double*>(z + s.factor)), im));
    next += 2;
  }
}

// Per direction, the terms' (a cos theta, b sin theta) summed, and their
// rates theta' (b cos theta, -a sin theta) by the same coefficients taken
// times theta' (pairs 3 to 5); term i into lane i mod kLanes, so that the
// additions of a lane do not wait on the others' (the terms padded with
// zeros to a multiple of kLanes).
using Sum = std::array<Pair, kPairs>;

Sum sumWaves(const LaidOutTerms& terms, const Waves& w) {
  std::array<Sum, kLanes> lanes{};
  for (std::size_t i = 0; i < terms.product.size(); i += kLanes) {
    for (std::size_t k = 0; k < kLanes; ++k) {
      const Pair e = w[terms.product[i + k]];
      for (std::size_t c = 0; c < kPairs; ++c) lanes[k][c] += terms.cs[i + k][c] * e;
    }
  }
  Sum sum;
  for (std::size_t c = 0; c < kPairs; ++c) {
    sum[c] = (lanes[0][c] + lanes[2][c]) + (lanes[1][c] + lanes[3][c]);
  }
  return sum;
}

// The same with AVX2 and fused multiply-adds, two pairs in a register, the
// lanes added in the same order.
__attribute__((target("avx2,fma"))) Sum sumWavesAvx2(const LaidOutTerms& terms, const Waves& w) {
  constexpr std::size_t kQuads = kPairs / 2;
  __m256d lanes[kLanes][kQuads];
  for (auto& lane : lanes) {
    for (auto& quad : lane) quad = _mm256_setzero_pd();
  }
  for (std::size_t i = 0; i < terms.product.size(); i += kLanes) {
    for (std::size_t k = 0; k < kLanes; ++k) {
      const double* cs = &terms.cs[i + k][0][0];
      const __m256d e =
          _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(&w[terms.product[i + k]]));
      for (std::size_t q = 0; q < kQuads; ++q) {
        lanes[k][q] = _mm256_fmadd_pd(_mm256_loadu_pd(cs + 4 * q), e, lanes[k][q]);
      }
    }
  }
  Sum sum;
  for (std::size_t q = 0; q < kQuads; ++q) {
    const __m256d t = _mm256_add_pd(_mm256_add_pd(lanes[0][q], lanes[2][q]),
                                    _mm256_add_pd(lanes[1][q], lanes[3][q]));
    sum[2 * q] = Pair(_mm256_castpd256_pd128(t));
    sum[2 * q + 1] = Pair(_mm256_extractf128_pd(t, 1));
  }
  return sum;
}

// The same with AVX-512: the first four pairs in one register, the last two
// in one of AVX2.
__attribute__((target("avx512f,avx2,fma"))) Sum sumWavesAvx512(const LaidOutTerms& terms,
                                                               const Waves& w) {
  __m512d low[kLanes];
  __m256d high[kLanes];
  for (std::size_t k = 0; k < kLanes; ++k) {
    low[k] = _mm512_setzero_pd();
    high[k] = _mm256_setzero_pd();
  }
  for (std::size_t i = 0; i < terms.product.size(); i += kLanes) {
    for (std::size_t k = 0; k < kLanes; ++k) {
      const double* cs = &terms.cs[i + k][0][0];
      const __m256d e =
          _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(&w[terms.product[i + k]]));
      low[k] = _mm512_fmadd_pd(_mm512_loadu_pd(cs), _mm512_maskz_broadcast_f64x4(0xFF, e), low[k]);
      high[k] = _mm256_fmadd_pd(_mm256_loadu_pd(cs + 8), e, high[k]);
    }
  }
  alignas(64) double out[12];
  _mm512_store_pd(out, _mm512_add_pd(_mm512_add_pd(low[0], low[2]), _mm512_add_pd(low[1], low[3])));
  _mm256_store_pd(out + 8,
                  _mm256_add_pd(_mm256_add_pd(high[0], high[2]), _mm256_add_pd(high[1], high[3])));
  Sum sum;
  for (std::size_t c = 0; c < kPairs; ++c) sum[c] = Pair{out[2 * c], out[2 * c + 1]};
  return sum;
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

namespace {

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

  const Powers& powers = cachedPowersAt(julianDay);
  Waves waves;
  if (path == SeriesPath::Scalar) {
    multiply(layout, powers, waves);
  } else {
    multiplyAvx2(layout, powers, waves);
  }
  // x^power and its rate, powers 0 to 2.
  const std::array<double, 3> drift = {1, x, x * x};
  const std::array<double, 3> driftRate = {0, xRate, 2 * x * xRate};
  for (std::size_t power = 0; power < layout.terms.size(); ++power) {
    const auto& terms = layout.terms[power];
    if (terms.product.empty()) continue;
    const Sum sum = path == SeriesPath::Scalar   ? sumWaves(terms, waves)
                    : path == SeriesPath::Avx512 ? sumWavesAvx512(terms, waves)
                                                 : sumWavesAvx2(terms, waves);
    for (std::size_t c = 0; c < 3; ++c) {
      const double wave = sum[c][0] + sum[c][1];
      value[c] += drift[power] * wave;
      rate[c] += driftRate[power] * wave + drift[power] * (sum[3 + c][0] + sum[3 + c][1]);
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

MoonState correctedToJup365(int moon, double julianDay, const MoonState& l12) {
  return corrected(moon, julianDay, l12, activeSeriesPath());
}

MoonState correctedToJup365(int moon, double julianDay, const MoonState& l12, SeriesPath path) {
  return corrected(moon, julianDay, l12, path);
}

}  // namespace galilean::modern
