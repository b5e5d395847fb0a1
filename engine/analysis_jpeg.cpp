#include "analysis_jpeg.h"

#include <algorithm>
#include <cmath>

namespace murk::analysis {

namespace {

constexpr int kRange = 1024;  // coefficient values counted: -1024..1023, larger ones clamped
constexpr double kAsymmetryMinCount = 100;
using Histogram = std::vector<std::uint64_t>;

inline std::uint64_t At(const Histogram& h, int v) {
  return v < -kRange || v >= kRange ? 0 : h[static_cast<std::size_t>(v + kRange)];
}

// ln Gamma(a) for a > 0 (Lanczos, g = 7, nine terms: about 15 digits).
double LogGamma(double a) {
  static const double c[] = {0.99999999999980993,  676.5203681218851,     -1259.1392167224028,
                             771.32342877765313,   -176.61502916214059,   12.507343278686905,
                             -0.13857109526572012, 9.9843695780195716e-6, 1.5056327351493116e-7};
  const double pi = 3.14159265358979323846;
  if (a < 0.5) return std::log(pi / std::sin(pi * a)) - LogGamma(1 - a);
  a -= 1;
  double x = c[0];
  for (int i = 1; i < 9; ++i) x += c[i] / (a + i);
  const double t = a + 7.5;
  return 0.5 * std::log(2 * pi) + (a + 0.5) * std::log(t) - t + std::log(x);
}

// The regularised upper incomplete gamma function Q(a, x): by its series below a + 1,
// by its continued fraction (modified Lentz) above.
double GammaQ(double a, double x) {
  if (x <= 0) return 1;
  const double lead = a * std::log(x) - x - LogGamma(a);
  if (x < a + 1) {
    double term = 1 / a, sum = term;
    for (int n = 1; n < 1000 && std::abs(term) > std::abs(sum) * 1e-15; ++n) {
      term *= x / (a + n);
      sum += term;
    }
    return std::clamp(1 - sum * std::exp(lead), 0.0, 1.0);
  }
  const double tiny = 1e-300;
  double b = x + 1 - a, c = 1 / tiny, d = 1 / b, h = d;
  for (int i = 1; i < 1000; ++i) {
    const double an = -i * (i - a);
    b += 2;
    d = an * d + b;
    if (std::abs(d) < tiny) d = tiny;
    c = b + an / c;
    if (std::abs(c) < tiny) c = tiny;
    d = 1 / d;
    const double delta = d * c;
    h *= delta;
    if (std::abs(delta - 1) < 1e-15) break;
  }
  return std::clamp(std::exp(lead) * h, 0.0, 1.0);
}

// The chi-square test of evened pairs for one pairing; `used` gets the coefficients the
// test looked at. p is 0 when fewer than two pairs have enough counts.
double PairsP(const Histogram& h, bool twos_complement, std::uint64_t* used) {
  double chi = 0;
  int categories = 0;
  std::uint64_t n_used = 0;
  const auto pair = [&](int a, int b) {
    const std::uint64_t ha = At(h, a), hb = At(h, b);
    const std::uint64_t n = ha + hb;
    if (n < 10) return;
    const double e = static_cast<double>(n) / 2;
    chi += (static_cast<double>(ha) - e) * (static_cast<double>(ha) - e) / e;
    ++categories;
    n_used += n;
  };
  if (twos_complement) {
    for (int k = -kRange / 2; k < kRange / 2; ++k) {
      if (k != 0) pair(2 * k, 2 * k + 1);
    }
  } else {
    for (int m = 1; m < kRange / 2; ++m) {
      pair(2 * m, 2 * m + 1);
      pair(-2 * m, -2 * m - 1);
    }
  }
  *used = n_used;
  return categories >= 2 ? GammaQ((categories - 1) / 2.0, chi / 2) : 0;
}

double EvenedP(const Histogram& h, std::uint64_t* used) {
  std::uint64_t u1 = 0, u2 = 0;
  const double p1 = PairsP(h, true, &u1), p2 = PairsP(h, false, &u2);
  *used = std::max(u1, u2);
  return std::max(p1, p2);
}

// Counts of -2..2 for each AC mode (index mode * 5 + value + 2).
using ModeCounts = std::array<std::uint64_t, 64 * 5>;

// One table for both counts, one increment per coefficient and no branch: values -2..2 by
// their mode (cells 0 .. 319, as ModeCounts), larger ones by their value alone (cells from
// kLarge on, value + kRange, as Histogram). 32-bit cells: they are drained after every
// sixty-fourth of the rows, which holds far fewer coefficients than that.
constexpr std::size_t kLarge = 64 * 5;
using Counts = std::vector<std::uint32_t>;

void AddRow(Counts& counts, const JpegComponent& c, int row) {
  const std::int16_t* block = c.rows[static_cast<std::size_t>(row)];
  std::uint32_t* const cells = counts.data();
  for (int b = 0; b < c.blocks_wide; ++b, block += 64) {
    for (int k = 1; k < 64; ++k) {
      const int v = std::clamp<int>(block[k], -kRange, kRange - 1);
      const bool small = static_cast<unsigned>(v + 2) <= 4u;
      const std::size_t cell = small ? static_cast<std::size_t>(k * 5 + v + 2) : kLarge + static_cast<std::size_t>(v + kRange);
      ++cells[cell];
    }
  }
}

// Adds the counts of rows taken since the last call into the histogram and the modes, and
// clears them.
void Drain(Counts& counts, Histogram& h, ModeCounts& modes) {
  for (std::size_t k = 0; k < kLarge; ++k) {
    modes[k] += counts[k];
    h[static_cast<std::size_t>(static_cast<int>(k % 5) - 2 + kRange)] += counts[k];
  }
  for (std::size_t v = 0; v < h.size(); ++v) h[v] += counts[kLarge + v];
  std::fill(counts.begin(), counts.end(), 0u);
}

// The median over the AC modes with enough counts of (h(+v) - h(-v)) / (h(+v) + h(-v)):
// a gradient across the picture tilts a few low modes, a tool's handling of signs tilts all.
double MedianAsymmetry(const ModeCounts& modes, int v) {
  std::vector<double> a;
  for (int k = 1; k < 64; ++k) {
    const double plus = static_cast<double>(modes[static_cast<std::size_t>(k * 5 + 2 + v)]);
    const double minus = static_cast<double>(modes[static_cast<std::size_t>(k * 5 + 2 - v)]);
    if (plus + minus >= kAsymmetryMinCount) a.push_back((plus - minus) / (plus + minus));
  }
  if (a.empty()) return 0;
  std::nth_element(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(a.size() / 2), a.end());
  return a[a.size() / 2];
}

}  // namespace

double ChiSquareUpperTail(double x, int dof) { return dof > 0 ? GammaQ(dof / 2.0, x / 2) : 0; }

JpegResult AnalyseJpeg(const std::vector<JpegComponent>& components) {
  JpegResult out;
  Histogram h(2 * kRange, 0);
  ModeCounts modes{};
  Counts counts(kLarge + 2 * kRange, 0u);
  // Prefixes of 1/64 of every component's block rows at a time: the order of a scan's
  // MCU rows, whatever the sampling.
  constexpr int kSteps = 64;
  std::vector<int> done(components.size(), 0);
  bool evened = true;
  bool tested = false;
  double share_rows = 0, first_p = 0;
  int evened_tests = 0;  // tested prefixes in the evened run from the start
  for (int step = 1; step <= kSteps; ++step) {
    for (std::size_t i = 0; i < components.size(); ++i) {
      const JpegComponent& c = components[i];
      const int upto = static_cast<int>((static_cast<long long>(c.blocks_high) * step + kSteps - 1) / kSteps);
      for (; done[i] < std::min<int>(upto, static_cast<int>(c.rows.size())); ++done[i]) AddRow(counts, c, done[i]);
    }
    Drain(counts, h, modes);
    if (!evened) continue;
    std::uint64_t used = 0;
    const double p = EvenedP(h, &used);
    if (used < kChiMinCoefficients) continue;
    if (!tested) first_p = p;
    tested = true;
    if (p > kChiEvenedP) {
      share_rows = static_cast<double>(step) / kSteps;
      ++evened_tests;
    } else {
      evened = false;
    }
  }
  std::uint64_t used = 0;
  out.chi_square_p = EvenedP(h, &used);
  out.evened_share = tested ? share_rows : 0;
  for (std::uint64_t v : h) out.coefficients += v;
  out.asymmetry1 = MedianAsymmetry(modes, 1);
  out.asymmetry2 = MedianAsymmetry(modes, 2);

  const std::uint64_t usable = out.coefficients - At(h, 0) - At(h, 1);
  if (usable < kJpegMinCoefficients) {
    out.verdict = Verdict::kUnsure;
    out.reason = Unsure::kTooSmall;
    return out;
  }
  const bool lopsided =
      std::abs(out.asymmetry1) > kHistogramAsymmetry || std::abs(out.asymmetry2) > kHistogramAsymmetry;
  // Evened from the start: plainly (p above kChiSuspectP), over two tested prefixes or
  // more, or together with a lopsided histogram.
  const bool from_start = first_p >= kChiSuspectP || (evened_tests >= 1 && (evened_tests >= 2 || lopsided));
  if (out.chi_square_p >= kChiSuspectP || from_start) {
    out.verdict = Verdict::kSuspect;
  } else if (lopsided) {
    out.verdict = Verdict::kUnsure;
    out.reason = Unsure::kHistogram;
  } else {
    out.verdict = Verdict::kClean;
  }
  return out;
}

}  // namespace murk::analysis
