#include "analysis_lsb.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <future>
#include <limits>
#include <utility>

namespace murk::analysis {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Pair counts by the first sample's parity and the difference second - first (-255..255,
// stored at +255).
using PairHistogram = std::array<std::array<std::uint64_t, 512>, 2>;

// A quadratic a t^2 + b t + c in t = 1 - p.
struct Quadratic {
  double a = 0, b = 0, c = 0;
};

// The equation of one class of couples, in t = 1 - p, from stego counts.
// For a class k (upper-seven-bit difference k) with n pairs, e of which have an even
// difference, and d = (odd difference starting even) - (odd difference starting odd), the
// cover's counts follow from p exactly; equating the cover's pairs of difference 2k+1 that
// start on an even sample (class k) with those that start on an odd one (class k+1) gives
//   t^2 (n_k - n_k+1) + 2 t (d_k + d_k+1) + (n_k - n_k+1 - 2 e_k + 2 e_k+1) = 0.
Quadratic CouplesEquation(double n0, double e0, double d0, double n1, double e1, double d1) {
  return {n0 - n1, 2 * (d0 + d1), n0 - n1 - 2 * e0 + 2 * e1};
}

// Counts of the ordered classes k = -127..127 (index k + 127).
struct Classes {
  std::array<double, 255> n{}, e{}, d{};
};

Classes OrderedClasses(const PairHistogram& h) {
  // Starting even, the class of difference d is floor(d / 2); starting odd, floor((d + 1) / 2).
  Classes c;
  for (int diff = -255; diff <= 255; ++diff) {
    for (int parity = 0; parity < 2; ++parity) {
      const double count = static_cast<double>(h[parity][diff + 255]);
      if (count == 0) continue;
      const int k = parity == 0 ? (diff >= 0 ? diff / 2 : -((-diff + 1) / 2))
                                : (diff + 1 >= 0 ? (diff + 1) / 2 : -((-(diff + 1) + 1) / 2));
      const int i = k + 127;
      c.n[i] += count;
      if (diff % 2 == 0) {
        c.e[i] += count;
      } else {
        c.d[i] += parity == 0 ? count : -count;
      }
    }
  }
  return c;
}

// Samples whose upper seven bits are 0 or 127 are left out of every estimate: a clipped
// cover has its own parity there (all 255 or all 0), which breaks both the prediction and the
// pair assumption; leaving them out depends on the upper bits only, so it biases nothing.
inline bool Unsaturated(int v) { return static_cast<unsigned>(v - 2) <= 251u; }

// Rows summed in floats before they are added into doubles: over 64 rows a float's rounding
// stays below 64 x 2^-24 of a column's sum, far below the estimates' own scatter.
constexpr int kWsFlushRows = 64;

// Pictures above kSampledPixels are read in bands of kBandRows rows. Four million pixels
// put the estimators' sampling scatter near 0.002, a tenth of what covers give.
constexpr std::uint64_t kSampledPixels = 4u << 20;
constexpr int kBandRows = 32;

// WS terms of one row (b, between a above and c below; sa, sb, sc their x - flipped x)
// added into per-column sums: the weight, the weighted residual and the weighted flip
// prediction, each residual and prediction 4 x its value and times the sample's x -
// flipped x. Plain float arithmetic, no branch: the compiler's vector lanes take it.
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define MURK_WS_INLINE inline __attribute__((always_inline))
#define MURK_WS_AVX2 1
#else
#define MURK_WS_INLINE inline
#endif

MURK_WS_INLINE void WsRowBody(const float* __restrict a, const float* __restrict b, const float* __restrict c,
                              const float* __restrict sa, const float* __restrict sb, const float* __restrict sc,
                              std::size_t n, float* __restrict sum_w, float* __restrict sum_r,
                              float* __restrict sum_f) {
  for (std::size_t x = 1; x + 1 < n; ++x) {
    const float edges = a[x] + b[x - 1] + b[x + 1] + c[x];
    const float corners = a[x - 1] + a[x + 1] + c[x - 1] + c[x + 1];
    const float sum = edges + corners;
    const float squares = a[x - 1] * a[x - 1] + a[x] * a[x] + a[x + 1] * a[x + 1] + b[x - 1] * b[x - 1] +
                          b[x + 1] * b[x + 1] + c[x - 1] * c[x - 1] + c[x] * c[x] + c[x + 1] * c[x + 1];
    const float s = b[x];
    // Saturated samples weigh nothing (see Unsaturated).
    const float keep = (s >= 2.0f && s <= 253.0f) ? 1.0f : 0.0f;
    // 64 x the neighbours' variance is exact in floats (below 2^24); weight 1 / (5 + variance).
    const float weight = keep * (64.0f / (320.0f + 8.0f * squares - sum * sum));
    const float residual = (4.0f * s - 2.0f * edges + corners) * sb[x];
    // The flip pattern (flipped - sample) is minus the sign.
    const float flip =
        (sa[x - 1] + sa[x + 1] + sc[x - 1] + sc[x + 1] - 2.0f * (sa[x] + sb[x - 1] + sb[x + 1] + sc[x])) * sb[x];
    sum_w[x] += weight;
    sum_r[x] += weight * residual;
    sum_f[x] += weight * flip;
  }
}

using WsRowFn = void (*)(const float*, const float*, const float*, const float*, const float*, const float*,
                         std::size_t, float*, float*, float*);

void WsRowPlain(const float* a, const float* b, const float* c, const float* sa, const float* sb, const float* sc,
                std::size_t n, float* sum_w, float* sum_r, float* sum_f) {
  WsRowBody(a, b, c, sa, sb, sc, n, sum_w, sum_r, sum_f);
}

#ifdef MURK_WS_AVX2
// The same terms in the wider lanes of AVX2 where the processor has them: every lane does
// the same single-precision operations in the same order (no fused multiply-add), so the
// sums are the same to the bit.
__attribute__((target("avx2"))) void WsRowAvx2(const float* a, const float* b, const float* c, const float* sa,
                                               const float* sb, const float* sc, std::size_t n, float* sum_w,
                                               float* sum_r, float* sum_f) {
  WsRowBody(a, b, c, sa, sb, sc, n, sum_w, sum_r, sum_f);
}
#endif

WsRowFn ChooseWsRow() {
#ifdef MURK_WS_AVX2
  if (__builtin_cpu_supports("avx2")) return WsRowAvx2;
#endif
  return WsRowPlain;
}

// WS terms of one row, in the widest lanes the processor has.
void WsRow(const float* a, const float* b, const float* c, const float* sa, const float* sb, const float* sc,
           std::size_t n, float* sum_w, float* sum_r, float* sum_f) {
  static const WsRowFn row = ChooseWsRow();
  row(a, b, c, sa, sb, sc, n, sum_w, sum_r, sum_f);
}

double Clamp(double x, double lo, double hi) { return std::min(hi, std::max(lo, x)); }

// Couples: p at a minimum of the sum of squared class equations, t in -0.25..1.5.
double CouplesEstimate(const PairHistogram& h) {
  const Classes c = OrderedClasses(h);
  // Sum of (a t^2 + b t + c)^2 as a quartic q4 t^4 + q3 t^3 + q2 t^2 + q1 t + q0.
  double q4 = 0, q3 = 0, q2 = 0, q1 = 0, q0 = 0;
  for (int i = 0; i + 1 < 255; ++i) {
    if (c.n[i] == 0 && c.n[i + 1] == 0) continue;
    const Quadratic q = CouplesEquation(c.n[i], c.e[i], c.d[i], c.n[i + 1], c.e[i + 1], c.d[i + 1]);
    q4 += q.a * q.a;
    q3 += 2 * q.a * q.b;
    q2 += q.b * q.b + 2 * q.a * q.c;
    q1 += 2 * q.b * q.c;
    q0 += q.c * q.c;
  }
  if (q4 == 0 && q3 == 0 && q2 == 0) return kNaN;
  const auto f = [&](double t) { return (((q4 * t + q3) * t + q2) * t + q1) * t + q0; };
  // Besides the minimum at the true t, the sum has one near t = 0 (p = 1): pairs whose
  // differences are spread smoothly have as many even as odd differences in every class,
  // which is what full embedding makes too. Every class's second root lies below the true
  // t, so the local minimum with the largest t is taken. The range reaches below t = 0 so
  // that full embedding still has its minimum inside; a picture whose sum only falls
  // toward the lower end has no estimate (NaN). A grid fine enough to separate the two
  // minima, then golden-section refinement.
  constexpr double kLo = -0.25, kHi = 1.5;
  constexpr int kSteps = 350;
  std::array<double, kSteps + 1> v{};
  for (int s = 0; s <= kSteps; ++s) v[s] = f(kLo + (kHi - kLo) * s / kSteps);
  int best = -1;
  for (int s = kSteps - 1; s >= 1; --s) {
    if (v[s] <= v[s + 1] && v[s] <= v[s - 1]) {
      best = s;
      break;
    }
  }
  if (best < 0) return kNaN;
  double a = kLo + (kHi - kLo) * (best - 1) / kSteps;
  double b = kLo + (kHi - kLo) * (best + 1) / kSteps;
  const double g = (std::sqrt(5.0) - 1) / 2;
  for (int it = 0; it < 60; ++it) {
    const double x1 = b - g * (b - a), x2 = a + g * (b - a);
    if (f(x1) < f(x2))
      b = x2;
    else
      a = x1;
  }
  return 1 - (a + b) / 2;
}

// Sample pair analysis: the classes folded on the sign of the difference (pairs taken from
// the smaller sample) and all their equations summed into one quadratic.
double SpaEstimate(const PairHistogram& h) {
  // f[parity of the smaller sample][difference 0..255]
  std::array<std::array<double, 257>, 2> f{};
  for (int parity = 0; parity < 2; ++parity) f[parity][0] = static_cast<double>(h[parity][255]);
  for (int d = 1; d <= 255; ++d) {
    for (int parity = 0; parity < 2; ++parity) {
      // An ordered pair of difference -d whose second (smaller) sample has this parity
      // starts on a sample of parity (parity + d) mod 2.
      f[parity][d] = static_cast<double>(h[parity][255 + d]) + static_cast<double>(h[parity ^ (d & 1)][255 - d]);
    }
  }
  // Folded class m >= 0: e = pairs of difference 2m, o+ = difference 2m+1 from an even
  // smaller sample, o- = difference 2m-1 from an odd one (none in class 0).
  std::array<double, 129> n{}, e{}, d{};
  for (int m = 0; m <= 127; ++m) {
    const double even = f[0][2 * m] + f[1][2 * m];
    const double up = 2 * m + 1 <= 255 ? f[0][2 * m + 1] : 0;
    const double down = m >= 1 ? f[1][2 * m - 1] : 0;
    e[m] = even;
    n[m] = even + up + down;
    d[m] = up - down;
  }
  // Class 0 has no o- pairs, and flipping both samples of an o+ pair keeps it one: its
  // cover o+ is n - e, and its equation with class 1 becomes
  //   t^2 (2 n0 - n1) + 2 t d1 + (2 n0 - 4 e0 - n1 + 2 e1) = 0.
  Quadratic sum{2 * n[0] - n[1], 2 * d[1], 2 * n[0] - 4 * e[0] - n[1] + 2 * e[1]};
  for (int m = 1; m + 1 <= 127; ++m) {
    const Quadratic q = CouplesEquation(n[m], e[m], d[m], n[m + 1], e[m + 1], d[m + 1]);
    sum.a += q.a;
    sum.b += q.b;
    sum.c += q.c;
  }
  if (sum.a == 0) return sum.b == 0 ? kNaN : 1 + sum.c / sum.b;
  const double disc = sum.b * sum.b - 4 * sum.a * sum.c;
  double t;
  if (disc < 0) {
    t = -sum.b / (2 * sum.a);
  } else {
    // The larger root: the other one is t times 1 - 2 e0 / n0 (class 0's share of equal
    // pairs), below the true t.
    const double r = std::sqrt(disc);
    t = std::max((-sum.b + r) / (2 * sum.a), (-sum.b - r) / (2 * sum.a));
  }
  return 1 - t;
}

// The low-frequency DCT modes looked at for a former JPEG's quantisation, (vertical,
// horizontal) frequency, and the quantisation steps tried: quality 50 to about 92 puts the
// luminance steps of these modes between 2 and 16.
constexpr std::array<std::array<int, 2>, 5> kTraceModes = {{{0, 1}, {1, 0}, {1, 1}, {0, 2}, {2, 0}}};
constexpr int kTraceMinStep = 2, kTraceMaxStep = 16;
// Blocks sampled per grid alignment (a regular grid of at most 16 x 16 blocks).
constexpr int kTraceGrid = 16;

}  // namespace

double JpegTrace(const SampleView& view) {
  const int rows = view.rows, cols = view.cols;
  if (rows < 24 || cols < 24 || view.channels < 1) return 0;
  // Blocks i, j of an alignment (dy, dx) start at (dy + 8 i, dx + 8 j); every alignment
  // samples the same block numbers, so they look at nearly the same content.
  const int brows = (rows - 7) / 8, bcols = (cols - 7) / 8;
  const int gi = std::min(kTraceGrid, brows), gj = std::min(kTraceGrid, bcols);
  const int blocks = gi * gj;
  std::array<std::array<float, 64>, kTraceModes.size()> basis{};
  const double pi = 3.14159265358979323846;
  for (std::size_t m = 0; m < kTraceModes.size(); ++m) {
    const int u = kTraceModes[m][0], v = kTraceModes[m][1];
    const double cu = u == 0 ? std::sqrt(0.5) : 1.0, cv = v == 0 ? std::sqrt(0.5) : 1.0;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        basis[m][y * 8 + x] = static_cast<float>(0.25 * cu * cv * std::cos((2 * y + 1) * u * pi / 16) *
                                                 std::cos((2 * x + 1) * v * pi / 16));
      }
    }
  }
  const auto luma = [&](int y, int x) -> float {
    const std::uint8_t* p =
        view.data + static_cast<std::size_t>(y) * view.stride + static_cast<std::size_t>(x) * view.channels;
    if (view.channels < 3) return p[0];
    return 0.299f * p[2] + 0.587f * p[1] + 0.114f * p[0];
  };
  // coef[alignment][mode][block]
  std::vector<float> coef(static_cast<std::size_t>(64) * kTraceModes.size() * blocks);
  // The 64 alignments' blocks of one grid point lie in a window of 15 x 15 pixels from
  // (top, left); its luma is taken once. Each coefficient is summed over k = 0..63 in
  // order, the modes side by side.
  constexpr int kWindow = 15;
  std::array<float, kWindow * kWindow> window{};
  for (int bi = 0; bi < gi; ++bi) {
    const int i = static_cast<int>(static_cast<long long>(bi) * brows / gi);
    const int top = std::min(8 * i, rows - 8);
    for (int bj = 0; bj < gj; ++bj) {
      const int j = static_cast<int>(static_cast<long long>(bj) * bcols / gj);
      const int left = std::min(8 * j, cols - 8);
      for (int y = 0; y < kWindow && top + y < rows; ++y) {
        for (int x = 0; x < kWindow && left + x < cols; ++x) window[y * kWindow + x] = luma(top + y, left + x);
      }
      for (int a = 0; a < 64; ++a) {
        const int dy = a / 8, dx = a % 8;
        const int oy = std::min(dy + 8 * i, rows - 8) - top, ox = std::min(dx + 8 * j, cols - 8) - left;
        std::array<float, kTraceModes.size()> c{};
        for (int k = 0; k < 64; ++k) {
          const float sample = window[(oy + k / 8) * kWindow + ox + k % 8];
          for (std::size_t m = 0; m < kTraceModes.size(); ++m) c[m] += basis[m][k] * sample;
        }
        for (std::size_t m = 0; m < kTraceModes.size(); ++m)
          coef[(static_cast<std::size_t>(a) * kTraceModes.size() + m) * blocks + bi * gj + bj] = c[m];
      }
    }
  }
  // For each mode and step, the phase concentration |mean exp(2 pi i c / q)| over the
  // coefficients not quantised to zero, scaled by the square root of their count: about 1
  // for phases spread evenly. The score is the strongest alignment's excess over the median
  // alignment, which takes out what the coefficients' own spread gives every alignment.
  constexpr int kTurnSteps = 1024;
  static const auto tables = [] {
    std::array<std::array<float, kTurnSteps>, 2> t{};
    for (int i = 0; i < kTurnSteps; ++i) {
      t[0][i] = static_cast<float>(std::cos(2 * 3.14159265358979323846 * (i + 0.5) / kTurnSteps));
      t[1][i] = static_cast<float>(std::sin(2 * 3.14159265358979323846 * (i + 0.5) / kTurnSteps));
    }
    return t;
  }();
  const auto& cosine = tables[0];
  const auto& sine = tables[1];
  double score = 0;
  constexpr int kSteps = kTraceMaxStep - kTraceMinStep + 1;
  // z[step][alignment]; each step's sums run over the blocks in order, the steps side by
  // side (their sums are independent), without a branch: a coefficient quantised to zero
  // adds nothing.
  std::array<std::array<double, 64>, kSteps> z{};
  for (std::size_t m = 0; m < kTraceModes.size(); ++m) {
    for (int a = 0; a < 64; ++a) {
      const float* c = &coef[(static_cast<std::size_t>(a) * kTraceModes.size() + m) * blocks];
      std::array<double, kSteps> re{}, im{};
      std::array<int, kSteps> n{};
      for (int k = 0; k < blocks; ++k) {
        for (int s = 0; s < kSteps; ++s) {
          const int q = kTraceMinStep + s;
          const bool counted = !(std::abs(c[k]) < 0.5f * q);
          const float turns = c[k] * (1.0f / static_cast<float>(q));
          // floor(turns) without a library call (|turns| < 2^24: a coefficient over a step).
          float whole = static_cast<float>(static_cast<int>(turns));
          whole -= whole > turns ? 1.0f : 0.0f;
          const int at = static_cast<int>((turns - whole) * kTurnSteps) & (kTurnSteps - 1);
          re[s] += counted ? cosine[at] : 0.0f;
          im[s] += counted ? sine[at] : 0.0f;
          n[s] += counted;
        }
      }
      for (int s = 0; s < kSteps; ++s) {
        z[s][a] = n[s] >= 16 ? std::sqrt(re[s] * re[s] + im[s] * im[s]) / std::sqrt(static_cast<double>(n[s])) : 0;
      }
    }
    for (const std::array<double, 64>& zs : z) {
      std::array<double, 64> sorted = zs;
      std::nth_element(sorted.begin(), sorted.begin() + 32, sorted.end());
      const double median = sorted[32];
      score = std::max(score, *std::max_element(zs.begin(), zs.end()) - median);
    }
  }
  return score;
}

const char* VerdictName(Verdict v) {
  switch (v) {
    case Verdict::kClean:
      return "clean";
    case Verdict::kSuspect:
      return "suspect";
    case Verdict::kUnsure:
      return "unsure";
  }
  return "unsure";
}

const char* UnsureName(Unsure u) {
  switch (u) {
    case Unsure::kNone:
      return "";
    case Unsure::kDisagree:
      return "disagree";
    case Unsure::kTooSmall:
      return "too-small";
    case Unsure::kFlat:
      return "flat";
    case Unsure::kSaturated:
      return "saturated";
    case Unsure::kWasJpeg:
      return "was-jpeg";
    case Unsure::kHistogram:
      return "histogram";
  }
  return "";
}

Estimates EstimateChannel(const SampleView& view, int channel, ChannelShape* shape) {
  const int rows = view.rows, cols = view.cols, step = view.channels;
  Estimates out{kNaN, kNaN, kNaN};
  ChannelShape sh;
  sh.samples = static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(cols);
  if (rows < 1 || cols < 1 || channel < 0 || channel >= step) {
    if (shape) *shape = sh;
    return out;
  }

  // Three rows of the channel, rolling (the middle one is the row analysed), as bytes for
  // the pair counts and as floats for WS: the values, and each value's x - flipped x (+1 odd,
  // -1 even). WS runs on floats only, in lanes of the vector units.
  const std::size_t n = static_cast<std::size_t>(cols);
  std::vector<std::uint8_t> bytes(n * 3);
  std::vector<float> values(n * 3), signs(n * 3);
  const auto slot = [&](int y) { return static_cast<std::size_t>(y % 3) * n; };
  // Per column sums (added up at the end): WS weights, weighted residuals, weighted flip
  // predictions.
  std::vector<double> acc_w(n, 0.0), acc_r(n, 0.0), acc_f(n, 0.0);
  std::vector<float> row_w(n, 0.0f), row_r(n, 0.0f), row_f(n, 0.0f);
  int pending = 0;
  const auto flush = [&] {
    for (std::size_t x = 0; x < n; ++x) {
      acc_w[x] += row_w[x], acc_r[x] += row_r[x], acc_f[x] += row_f[x];
      row_w[x] = row_r[x] = row_f[x] = 0;
    }
    pending = 0;
  };
  // Pair counts by first parity and difference: the cell of pair (u, v) is first[u] +
  // second[v], parity * 512 + v - u + 255 for unsaturated samples; a saturated sample sends
  // the pair to the spare cells from 1024 on. Four tables (horizontal and vertical pairs,
  // even and odd columns) so that runs of equal pairs do not wait on one cell.
  constexpr std::size_t kCells = 1024 + 1280 + 256;
  std::array<std::uint32_t, 256> first{}, second{};
  for (int v = 0; v < 256; ++v) {
    first[v] = Unsaturated(v) ? static_cast<std::uint32_t>((v & 1) * 512 + 255 - v) : 1024u;
    second[v] = Unsaturated(v) ? static_cast<std::uint32_t>(v) : 1280u;
  }
  std::vector<std::uint32_t> cells(4 * kCells, 0);
  std::uint32_t* const pair_h0 = cells.data();
  std::uint32_t* const pair_h1 = pair_h0 + kCells;
  std::uint32_t* const pair_v0 = pair_h1 + kCells;
  std::uint32_t* const pair_v1 = pair_v0 + kCells;
  std::uint64_t saturated = 0;

  // A large picture is read in bands of kBandRows rows spread evenly over it, about
  // kSampledPixels pixels in all: the estimates are sums over samples, and a few million
  // samples put their own scatter far below the covers' (see kSampledPixels).
  const std::uint64_t pixels = static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(cols);
  const int band_step =
      pixels <= kSampledPixels ? rows : kBandRows * static_cast<int>((pixels + kSampledPixels - 1) / kSampledPixels);
  const int band_rows = pixels <= kSampledPixels ? rows : kBandRows;
  for (int band = 0; band < rows; band += band_step) {
    const int band_end = std::min(rows, band + band_rows);
    for (int y = band; y < band_end; ++y) {
      const int i = y - band;  // row within the band
      std::uint8_t* cur = bytes.data() + slot(y);
      float* val = values.data() + slot(y);
      float* sgn = signs.data() + slot(y);
      const std::uint8_t* src = view.data + static_cast<std::size_t>(y) * view.stride + channel;
      for (int x = 0; x < cols; ++x) cur[x] = src[static_cast<std::size_t>(x) * step];
      std::uint32_t sat = 0;
      for (std::size_t x = 0; x < n; ++x) {
        val[x] = cur[x];
        sgn[x] = static_cast<float>(2 * (cur[x] & 1) - 1);
        sat += static_cast<std::uint32_t>((cur[x] <= 1) | (cur[x] >= 254));
      }
      saturated += sat;
      std::size_t x = 0;
      for (; x + 2 < n; x += 2) {
        ++pair_h0[first[cur[x]] + second[cur[x + 1]]];
        ++pair_h1[first[cur[x + 1]] + second[cur[x + 2]]];
      }
      if (x + 1 < n) ++pair_h0[first[cur[x]] + second[cur[x + 1]]];
      if (i >= 1) {
        const std::uint8_t* prev = bytes.data() + slot(y - 1);
        for (x = 0; x + 1 < n; x += 2) {
          ++pair_v0[first[prev[x]] + second[cur[x]]];
          ++pair_v1[first[prev[x + 1]] + second[cur[x + 1]]];
        }
        if (x < n) ++pair_v0[first[prev[x]] + second[cur[x]]];
      }
      if (i < 2 || cols < 3) continue;

      // WS on row y - 1.
      WsRow(values.data() + slot(y - 2), values.data() + slot(y - 1), val, signs.data() + slot(y - 2),
            signs.data() + slot(y - 1), sgn, n, row_w.data(), row_r.data(), row_f.data());
      // Float sums of up to kWsFlushRows rows at a time, then added into doubles.
      if (++pending == kWsFlushRows) flush();
    }
  }
  flush();

  double weights = 0, residuals = 0, flips = 0;
  for (int x = 0; x < cols; ++x) weights += acc_w[x], residuals += acc_r[x], flips += acc_f[x];
  if (weights > 0) {
    const double beta = residuals / 4 / weights;
    const double bias = beta * (flips / 4 / weights);
    out.ws = 2 * (beta + bias);
  }

  PairHistogram both{};
  std::uint64_t pairs = 0, flat = 0;
  for (int parity = 0; parity < 2; ++parity) {
    for (int i = 0; i < 512; ++i) {
      const std::size_t k = static_cast<std::size_t>(parity * 512 + i);
      both[parity][i] = std::uint64_t(pair_h0[k]) + pair_h1[k] + pair_v0[k] + pair_v1[k];
      pairs += both[parity][i];
    }
  }
  // Equal upper bits: difference 0, or +1 from an even sample, or -1 from an odd one.
  flat = both[0][255] + both[1][255] + both[0][256] + both[1][254];
  if (pairs > 0) {
    out.spa = SpaEstimate(both);
    out.couples = CouplesEstimate(both);
  }

  sh.flat = pairs > 0 ? static_cast<double>(flat) / static_cast<double>(pairs) : 1;
  sh.saturated = sh.samples > 0 ? static_cast<double>(saturated) / static_cast<double>(sh.samples) : 0;
  if (shape) *shape = sh;
  return out;
}

namespace {

double Allowance(double rate) { return kAgreeSpread + kAgreeSpreadPerRate * std::max(rate, 0.0); }

// The estimates with an outlier left out (NaN): the one of three farthest from the other
// two when those two agree and it lies beyond the allowed spread from both. A structural
// estimator fails that way on some textures (its equations then have no minimum near the
// true rate).
Estimates WithoutOutlier(Estimates est) {
  if (std::isnan(est.ws) || std::isnan(est.spa) || std::isnan(est.couples)) return est;
  double* v[3] = {&est.ws, &est.spa, &est.couples};
  for (int i = 0; i < 3; ++i) {
    const double a = *v[(i + 1) % 3], b = *v[(i + 2) % 3];
    const double pair_rate = (a + b) / 2;
    if (std::abs(a - b) <= Allowance(pair_rate) && std::abs(*v[i] - a) > Allowance(pair_rate) &&
        std::abs(*v[i] - b) > Allowance(pair_rate)) {
      *v[i] = kNaN;
      break;
    }
  }
  return est;
}

// The smallest and largest of the estimates there are (NaN when there is none).
std::pair<double, double> Range(const Estimates& est) {
  double lo = kNaN, hi = kNaN;
  for (double v : {est.ws, est.spa, est.couples}) {
    if (std::isnan(v)) continue;
    lo = std::isnan(lo) ? v : std::min(lo, v);
    hi = std::isnan(hi) ? v : std::max(hi, v);
  }
  return {lo, hi};
}

// Whether the estimates, an outlier left out, lie within the spread allowed at `rate`.
bool Agree(const Estimates& est, double rate) {
  const auto [lo, hi] = Range(WithoutOutlier(est));
  return hi - lo <= Allowance(rate);
}

}  // namespace

std::optional<double> Combine(const Estimates& raw) {
  const Estimates est = WithoutOutlier(raw);
  double sum = 0, weight = 0;
  int n = 0;
  for (auto [v, w] :
       {std::pair{est.ws, kWeightWs}, std::pair{est.spa, kWeightSpa}, std::pair{est.couples, kWeightCouples}}) {
    if (std::isnan(v)) continue;
    sum += w * v;
    weight += w;
    ++n;
  }
  if (n < 2) return std::nullopt;
  return Clamp(sum / weight, 0, 1);
}

namespace {

// The reason a channel gives no figure at all, or kNone.
Unsure Unusable(const Estimates& est, const ChannelShape& shape) {
  // WS needs an interior (three rows and columns at least).
  if (shape.samples < static_cast<std::uint64_t>(kMinPixels) || std::isnan(est.ws) || !Combine(est)) {
    return Unsure::kTooSmall;
  }
  if (shape.flat > kFlatShare) return Unsure::kFlat;
  if (shape.saturated > kSaturatedShare) return Unsure::kSaturated;
  return Unsure::kNone;
}

// Mean of one estimator over the channels that have it.
double MeanOf(const std::vector<ChannelResult>& channels, double Estimates::*member) {
  double sum = 0;
  int n = 0;
  for (const ChannelResult& c : channels) {
    if (!c.rate || std::isnan(c.estimates.*member)) continue;
    sum += c.estimates.*member;
    ++n;
  }
  return n > 0 ? sum / n : kNaN;
}

}  // namespace

LsbResult Decide(std::vector<ChannelResult> channels, double jpeg_trace) {
  LsbResult out;
  out.jpeg_trace = jpeg_trace;
  const bool jpeg = jpeg_trace > kWasJpegTrace;
  double rate_sum = 0;
  int rated = 0;
  for (ChannelResult& c : channels) {
    c.reason = Unusable(c.estimates, c.shape);
    c.verdict = Verdict::kUnsure;
    c.rate.reset();
    if (c.reason != Unsure::kNone) continue;
    c.rate = Combine(c.estimates);
    rate_sum += *c.rate;
    ++rated;
  }
  out.channels = std::move(channels);
  if (rated == 0) {
    out.estimates = {kNaN, kNaN, kNaN};
    out.reason = out.channels.empty() ? Unsure::kTooSmall : out.channels.front().reason;
    return out;
  }
  out.estimates = {MeanOf(out.channels, &Estimates::ws), MeanOf(out.channels, &Estimates::spa),
                   MeanOf(out.channels, &Estimates::couples)};
  out.rate = rate_sum / rated;
  const double lo = Range(WithoutOutlier(out.estimates)).first;

  // One channel alone holding plenty (a tool that writes only blue, say).
  bool strong_channel = false;
  for (const ChannelResult& c : out.channels) {
    strong_channel = strong_channel || (c.rate && Range(WithoutOutlier(c.estimates)).first >= kSuspectChannelRate &&
                                        Agree(c.estimates, *c.rate));
  }
  const double hi = Range(WithoutOutlier(out.estimates)).second;
  if (!Agree(out.estimates, *out.rate) && !strong_channel) {
    out.verdict = Verdict::kUnsure;
    out.reason = Unsure::kDisagree;
  } else if (jpeg) {
    // A former JPEG's own rounding scatters the estimates more: clean only when every
    // estimate stays low, suspect only when every one is high, unsure between.
    out.verdict = lo >= kWasJpegSuspectRate ? Verdict::kSuspect
                  : hi < kSuspectRate       ? Verdict::kClean
                                            : Verdict::kUnsure;
    out.reason = out.verdict == Verdict::kUnsure ? Unsure::kWasJpeg : Unsure::kNone;
  } else {
    out.verdict = strong_channel || *out.rate >= kSuspectRate ? Verdict::kSuspect : Verdict::kClean;
  }

  // A channel is suspect when it holds its share of what the picture is suspected of, or
  // enough on its own; unsure when its own estimates straddle that.
  for (ChannelResult& c : out.channels) {
    if (!c.rate) continue;
    const auto [clo, chi] = Range(WithoutOutlier(c.estimates));
    const bool suspect = (out.verdict == Verdict::kSuspect && *c.rate >= kSuspectRate) ||
                         (clo >= (jpeg ? kWasJpegSuspectRate : kSuspectChannelRate) && Agree(c.estimates, *c.rate));
    if (suspect) {
      c.verdict = Verdict::kSuspect;
    } else if (jpeg && chi >= kSuspectRate) {
      c.reason = Unsure::kWasJpeg;
    } else if (!Agree(c.estimates, *c.rate) && chi >= kSuspectRate) {
      c.reason = Unsure::kDisagree;
    } else {
      c.verdict = Verdict::kClean;
    }
  }
  return out;
}

namespace {

bool ChannelsEqual(const SampleView& view) {
  if (view.channels < 3) return true;
  for (int y = 0; y < view.rows; ++y) {
    const std::uint8_t* p = view.data + static_cast<std::size_t>(y) * view.stride;
    for (int x = 0; x < view.cols; ++x, p += view.channels) {
      if (p[0] != p[1] || p[0] != p[2]) return false;
    }
  }
  return true;
}

}  // namespace

LsbResult AnalyseLsb(const SampleView& view) {
  const bool grey = view.channels == 1 || ChannelsEqual(view);
  const int count = grey ? 1 : std::min(view.channels, 3);
  std::vector<ChannelResult> channels(count);
  // The channels and the trace read the samples only and share nothing: each on a thread
  // of its own, the first channel on this one (the same figures as one after another).
  std::future<double> trace = std::async(std::launch::async, [&view] { return JpegTrace(view); });
  std::vector<std::future<void>> others;
  for (int c = 0; c < count; ++c) {
    channels[c].channel = c;
    if (c == 0) continue;
    others.push_back(std::async(std::launch::async, [&view, &channels, c] {
      channels[c].estimates = EstimateChannel(view, c, &channels[c].shape);
    }));
  }
  channels[0].estimates = EstimateChannel(view, 0, &channels[0].shape);
  for (std::future<void>& f : others) f.get();
  LsbResult out = Decide(std::move(channels), trace.get());
  out.grey = grey;
  return out;
}

}  // namespace murk::analysis
