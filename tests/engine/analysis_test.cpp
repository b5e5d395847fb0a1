// Analysis of pictures from other programs: the estimators of lowest-bit replacement against
// embedding made here at known rates, the readers of plain layouts against texts and files
// written here, and the JPEG checks on coefficients made here.
#include "analysis_jpeg.h"
#include "analysis_layouts.h"
#include "analysis_lsb.h"
#include "bin.h"
#include "payload_file.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace murk::analysis {
namespace {

SampleView View(const cv::Mat& m) { return {m.data, m.rows, m.cols, m.channels(), m.step[0]}; }

// A natural-looking colour picture: smooth shading (random low-resolution field enlarged),
// a few blurred shapes, sensor-like noise; channels correlated; kept off 0 and 255.
cv::Mat Natural(int rows, int cols, std::uint64_t seed, double noise = 1.6) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  cv::Mat field(6, 8, CV_32FC3);
  cv::randu(field, cv::Scalar::all(60), cv::Scalar::all(190));
  cv::Mat base;
  cv::resize(field, base, cv::Size(cols, rows), 0, 0, cv::INTER_CUBIC);
  for (int k = 0; k < 12; ++k) {
    const cv::Scalar colour(40 + 170 * u(rng), 40 + 170 * u(rng), 40 + 170 * u(rng));
    const cv::Point centre(static_cast<int>(cols * u(rng)), static_cast<int>(rows * u(rng)));
    if (k % 2 == 0) {
      cv::circle(base, centre, static_cast<int>(5 + rows * 0.2 * u(rng)), colour, cv::FILLED, cv::LINE_AA);
    } else {
      cv::rectangle(base,
                    cv::Rect(centre.x, centre.y, static_cast<int>(10 + cols * 0.2 * u(rng)),
                             static_cast<int>(10 + rows * 0.2 * u(rng))),
                    colour, cv::FILLED);
    }
  }
  cv::GaussianBlur(base, base, cv::Size(0, 0), 1.2);
  // Texture: fine noise shared by the channels (luminance) plus a little of each channel's own.
  cv::Mat grain(rows, cols, CV_32F), own(rows, cols, CV_32FC3);
  cv::theRNG().state = seed;
  cv::randn(grain, 0, noise * 2);
  cv::GaussianBlur(grain, grain, cv::Size(0, 0), 0.7);
  cv::randn(own, cv::Scalar::all(0), cv::Scalar::all(noise));
  cv::Mat grain3;
  cv::merge(std::vector<cv::Mat>{grain, grain, grain}, grain3);
  base += grain3 + own;
  cv::Mat out;
  base.convertTo(out, CV_8UC3);
  cv::max(out, cv::Scalar::all(8), out);
  cv::min(out, cv::Scalar::all(247), out);
  return out;
}

// Replaces the lowest bit of each sample of channel k (all channels when k < 0) with a
// random bit, with probability rate.
void Embed(cv::Mat& m, double rate, int k, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  for (int y = 0; y < m.rows; ++y) {
    std::uint8_t* p = m.ptr<std::uint8_t>(y);
    for (int x = 0; x < m.cols * m.channels(); ++x) {
      if ((k < 0 || x % m.channels() == k) && u(rng) < rate)
        p[x] = static_cast<std::uint8_t>((p[x] & ~1u) | (rng() & 1u));
    }
  }
}

struct RateCase {
  std::uint64_t seed;
  double rate;
};

class EstimatorTest : public ::testing::TestWithParam<RateCase> {};

// Each estimator, and the combined rate, within tolerance of the rate embedded in every
// channel; the verdict follows.
TEST_P(EstimatorTest, EstimatesTheRateOfEveryChannel) {
  const RateCase c = GetParam();
  cv::Mat m = Natural(320, 400, c.seed);
  Embed(m, c.rate, -1, c.seed * 7 + 1);
  const LsbResult r = AnalyseLsb(View(m));
  ASSERT_EQ(r.channels.size(), 3u);
  EXPECT_FALSE(r.grey);
  for (const ChannelResult& ch : r.channels) {
    SCOPED_TRACE("channel " + std::to_string(ch.channel));
    // A channel's estimates scatter by a few hundredths; the structural ones by up to a tenth
    // at full embedding, where their equations lose their hold.
    EXPECT_NEAR(ch.estimates.ws, c.rate, 0.05);
    EXPECT_NEAR(ch.estimates.spa, c.rate, c.rate == 1 ? 0.1 : 0.05);
    EXPECT_NEAR(ch.estimates.couples, c.rate, c.rate == 1 ? 0.1 : 0.05);
    ASSERT_TRUE(ch.rate.has_value());
    EXPECT_NEAR(*ch.rate, c.rate, 0.05);
  }
  ASSERT_TRUE(r.rate.has_value());
  EXPECT_NEAR(*r.rate, c.rate, 0.03);
  EXPECT_EQ(r.verdict, c.rate == 0 ? Verdict::kClean : Verdict::kSuspect);
  EXPECT_EQ(r.reason, Unsure::kNone);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EstimatorTest,
                         ::testing::Values(RateCase{1, 0.0}, RateCase{1, 0.1}, RateCase{1, 0.5}, RateCase{1, 1.0},
                                           RateCase{2, 0.0}, RateCase{2, 0.1}, RateCase{2, 0.5}, RateCase{2, 1.0},
                                           RateCase{3, 0.0}, RateCase{3, 0.1}, RateCase{3, 0.5}, RateCase{3, 1.0}));

// Channel by channel: each channel's estimate follows its own rate, and a channel holding
// plenty makes the picture suspect on its own.
TEST(LsbAnalysis, EstimatesEachChannelApart) {
  const double rates[3] = {0.0, 0.5, 1.0};  // blue, green, red
  for (std::uint64_t seed : {4, 5}) {
    cv::Mat m = Natural(320, 400, seed);
    for (int k = 0; k < 3; ++k) Embed(m, rates[k], k, seed * 31 + k);
    const LsbResult r = AnalyseLsb(View(m));
    ASSERT_EQ(r.channels.size(), 3u);
    for (int k = 0; k < 3; ++k) {
      ASSERT_TRUE(r.channels[k].rate.has_value());
      EXPECT_NEAR(*r.channels[k].rate, rates[k], 0.04) << "seed " << seed << " channel " << k;
    }
    EXPECT_EQ(r.channels[0].verdict, Verdict::kClean);
    EXPECT_EQ(r.channels[1].verdict, Verdict::kSuspect);
    EXPECT_EQ(r.channels[2].verdict, Verdict::kSuspect);
    EXPECT_EQ(r.verdict, Verdict::kSuspect);
    EXPECT_NEAR(*r.rate, 0.5, 0.03);
  }
  // Only blue, fully: a third of the samples.
  cv::Mat m = Natural(320, 400, 6);
  Embed(m, 1.0, 0, 99);
  const LsbResult r = AnalyseLsb(View(m));
  EXPECT_EQ(r.verdict, Verdict::kSuspect);
  EXPECT_NEAR(*r.rate, 1.0 / 3, 0.03);
}

// The vectorised WS pass against the estimator written out plainly in doubles.
double PlainWs(const cv::Mat& m, int k) {
  double wsum = 0, rsum = 0, fsum = 0;
  const auto at = [&](int y, int x) { return static_cast<double>(m.at<cv::Vec3b>(y, x)[k]); };
  const auto flip = [&](int y, int x) { return (m.at<cv::Vec3b>(y, x)[k] & 1) ? -1.0 : 1.0; };  // flipped - value
  for (int y = 1; y + 1 < m.rows; ++y) {
    for (int x = 1; x + 1 < m.cols; ++x) {
      const double s = at(y, x);
      if (s < 2 || s > 253) continue;
      double mean = 0, sq = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          if (dy == 0 && dx == 0) continue;
          mean += at(y + dy, x + dx) / 8;
          sq += at(y + dy, x + dx) * at(y + dy, x + dx) / 8;
        }
      }
      const double w = 1 / (5 + sq - mean * mean);
      const double predict = (2 * (at(y - 1, x) + at(y + 1, x) + at(y, x - 1) + at(y, x + 1)) -
                              (at(y - 1, x - 1) + at(y - 1, x + 1) + at(y + 1, x - 1) + at(y + 1, x + 1))) /
                             4;
      const double predict_flip =
          (2 * (flip(y - 1, x) + flip(y + 1, x) + flip(y, x - 1) + flip(y, x + 1)) -
           (flip(y - 1, x - 1) + flip(y - 1, x + 1) + flip(y + 1, x - 1) + flip(y + 1, x + 1))) /
          4;
      const double sign = -flip(y, x);  // value - flipped
      wsum += w;
      rsum += w * sign * (s - predict);
      fsum += w * sign * predict_flip;
    }
  }
  const double beta = rsum / wsum;
  return 2 * (beta + beta * fsum / wsum);
}

TEST(LsbAnalysis, WsPassMatchesThePlainEstimator) {
  cv::Mat m = Natural(97, 131, 8);
  Embed(m, 0.3, -1, 5);
  m.at<cv::Vec3b>(10, 10) = cv::Vec3b(255, 0, 254);  // saturated samples are left out
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(EstimateChannel(View(m), k).ws, PlainWs(m, k), 1e-5) << "channel " << k;
}

// Above four megapixels the estimators read bands of rows; the figures stay as accurate.
TEST(LsbAnalysis, LargePictureIsSampledInBands) {
  cv::Mat small = Natural(540, 720, 9);
  cv::Mat m;
  cv::resize(small, m, cv::Size(2880, 1620), 0, 0, cv::INTER_CUBIC);
  cv::Mat noise(m.size(), CV_16SC3), wide;
  cv::randn(noise, 0, 2);
  m.convertTo(wide, CV_16SC3);
  wide += noise;
  wide.convertTo(m, CV_8UC3);
  Embed(m, 0.4, -1, 17);
  const LsbResult r = AnalyseLsb(View(m));
  ASSERT_TRUE(r.rate.has_value());
  EXPECT_NEAR(*r.rate, 0.4, 0.03);
  EXPECT_EQ(r.verdict, Verdict::kSuspect);
}

// Pictures the estimators cannot judge are unsure with their reason, whatever their bits.
TEST(LsbAnalysis, UnusablePicturesAreUnsure) {
  struct Case {
    const char* name;
    cv::Mat picture;
    Unsure reason;
  };
  cv::Mat flat(300, 400, CV_8UC3);
  for (int y = 0; y < flat.rows; ++y) {
    for (int x = 0; x < flat.cols; ++x) flat.at<cv::Vec3b>(y, x) = cv::Vec3b(100 + x / 80, 120 + y / 60, 90);
  }
  cv::Mat flat_noisy = flat.clone();
  Embed(flat_noisy, 1.0, -1, 3);
  cv::Mat saturated = Natural(300, 400, 11);
  saturated(cv::Rect(0, 0, 400, 200)).setTo(cv::Scalar::all(255));
  cv::Mat black = Natural(300, 400, 12);
  black(cv::Rect(0, 50, 400, 250)).setTo(cv::Scalar::all(0));
  const std::vector<Case> cases = {
      {"flat", flat, Unsure::kFlat},
      {"flat with random low bits", flat_noisy, Unsure::kFlat},
      {"saturated white", saturated, Unsure::kSaturated},
      {"saturated black", black, Unsure::kSaturated},
      {"too small", Natural(40, 60, 13), Unsure::kTooSmall},
      {"one row", Natural(1, 5000, 14), Unsure::kTooSmall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LsbResult r = AnalyseLsb(View(c.picture));
    EXPECT_EQ(r.verdict, Verdict::kUnsure);
    EXPECT_EQ(r.reason, c.reason);
    EXPECT_FALSE(r.rate.has_value());
  }
  const LsbResult empty = AnalyseLsb(SampleView{});
  EXPECT_EQ(empty.verdict, Verdict::kUnsure);
}

// A picture decoded from a JPEG shows the quantiser's trace; never compressed, it does not.
// Clean, it is never an alarm; fully embedded, it is suspect.
TEST(LsbAnalysis, FormerJpegIsRecognised) {
  for (std::uint64_t seed : {21, 22}) {
    const cv::Mat original = Natural(320, 400, seed);
    for (int quality : {60, 80, 90}) {
      std::vector<std::uint8_t> file;
      cv::imencode(".jpg", original, file, {cv::IMWRITE_JPEG_QUALITY, quality});
      cv::Mat decoded = cv::imdecode(file, cv::IMREAD_COLOR);
      SCOPED_TRACE("seed " + std::to_string(seed) + " quality " + std::to_string(quality));
      EXPECT_GT(JpegTrace(View(decoded)), kWasJpegTrace);
      EXPECT_NE(AnalyseLsb(View(decoded)).verdict, Verdict::kSuspect);
      Embed(decoded, 1.0, -1, seed);
      EXPECT_EQ(AnalyseLsb(View(decoded)).verdict, Verdict::kSuspect);
    }
    EXPECT_LT(JpegTrace(View(original)), kWasJpegTrace) << "seed " << seed;
  }
}

// A grey picture, as one plane or as three equal channels, is analysed once.
TEST(LsbAnalysis, GreyPictureIsAnalysedOnce) {
  cv::Mat grey;
  cv::cvtColor(Natural(300, 400, 30), grey, cv::COLOR_BGR2GRAY);
  Embed(grey, 0.5, -1, 2);
  cv::Mat three;
  cv::cvtColor(grey, three, cv::COLOR_GRAY2BGR);
  for (const cv::Mat& m : {grey, three}) {
    const LsbResult r = AnalyseLsb(View(m));
    EXPECT_TRUE(r.grey);
    ASSERT_EQ(r.channels.size(), 1u);
    ASSERT_TRUE(r.rate.has_value());
    EXPECT_NEAR(*r.rate, 0.5, 0.04);
    EXPECT_EQ(r.verdict, Verdict::kSuspect);
  }
}

// The combination: weighted mean, an outlier left out, clipped, none with one estimate.
TEST(LsbAnalysis, CombinesEstimates) {
  const double nan = std::nan("");
  struct Case {
    Estimates e;
    double rate;  // < 0: none
  };
  const std::vector<Case> cases = {
      {{0.2, 0.2, 0.2}, 0.2},     {{0.2, 0.3, 0.1}, 0.2},  {{0.3, 0.28, 1.0}, 0.2933},
      {{-0.02, -0.01, -0.03}, 0}, {{1.02, 1.01, 0.99}, 1}, {{0.4, nan, 0.2}, (0.5 * 0.4 + 0.25 * 0.2) / 0.75},
      {{0.4, nan, nan}, -1},      {{nan, 0.1, 0.1}, 0.1},
  };
  for (const Case& c : cases) {
    const std::optional<double> r = Combine(c.e);
    if (c.rate < 0) {
      EXPECT_FALSE(r.has_value());
    } else {
      ASSERT_TRUE(r.has_value());
      EXPECT_NEAR(*r, c.rate, 1e-3) << c.e.ws << " " << c.e.spa << " " << c.e.couples;
    }
  }
  EXPECT_STREQ(VerdictName(Verdict::kSuspect), "suspect");
  EXPECT_STREQ(UnsureName(Unsure::kWasJpeg), "was-jpeg");
}

// ---- Plain layouts ------------------------------------------------------------------

// Writes bytes into a layout as its description says, one bit at a time.
void Write(cv::Mat& m, const Layout& layout, const std::vector<std::uint8_t>& bytes) {
  const auto set = [&](std::size_t pixel, int channel, unsigned bit) {
    std::uint8_t& v = m.at<cv::Vec3b>(static_cast<int>(pixel / m.cols), static_cast<int>(pixel % m.cols))[channel];
    v = static_cast<std::uint8_t>((v & 0xFE) | bit);
  };
  if (layout.walk == Layout::Walk::kStopBit) {
    // Byte i: pixels 3i..3i+2, values red, green, blue of each; eight data bits, then the end flag.
    const int rgb[3] = {2, 1, 0};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      for (int v = 0; v < 9; ++v) {
        const unsigned bit = v < 8 ? (bytes[i] >> (7 - v)) & 1u : i + 1 == bytes.size();
        set(3 * i + v / 3, rgb[v % 3], bit);
      }
    }
    return;
  }
  std::size_t j = 0;
  for (std::uint8_t byte : bytes) {
    for (int b = 0; b < 8; ++b, ++j) {
      const unsigned bit = layout.lsb_first ? (byte >> b) & 1u : (byte >> (7 - b)) & 1u;
      set(j / layout.count, layout.channels[j % layout.count], bit);
    }
  }
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
std::string Str(const std::vector<std::uint8_t>& b) { return {b.begin(), b.end()}; }

TEST(PlainLayouts, NamesAndOrder) {
  std::vector<std::string> names;
  for (const Layout& l : PlainLayouts()) names.push_back(l.Name());
  const std::vector<std::string> expected = {"lsb:RGB:msb", "lsb:BGR:msb", "lsb:R:msb",   "lsb:G:msb",
                                             "lsb:B:msb",   "lsb:RGB:lsb", "lsb:BGR:lsb", "lsb:R:lsb",
                                             "lsb:G:lsb",   "lsb:B:lsb",   "stopbit:RGB"};
  EXPECT_EQ(names, expected);
}

// Every layout and framing, written here and read back: the text is shown with its layout.
TEST(PlainLayouts, TextsInEveryLayoutAreShown) {
  const std::string english = "Meet me at the old bridge at nine.";
  const std::string chinese = "\xe6\x98\x8e\xe5\xa4\xa9\xe5\x8d\x81\xe7\x82\xb9\xe5\x9b\xbe\xe4\xb9\xa6\xe9\xa6\x86";
  const cv::Mat cover = Natural(120, 160, 40);
  for (const Layout& layout : PlainLayouts()) {
    const bool rows = layout.walk == Layout::Walk::kRows;
    struct Framed {
      std::vector<std::uint8_t> bytes;
      std::string suffix;
      std::string text;
      bool exact;  // the end is known: a length, the stop bit or a zero byte
    };
    std::vector<Framed> framings = {{Bytes(english), "", english, !rows}, {Bytes(chinese), "", chinese, !rows}};
    if (rows) {
      std::vector<std::uint8_t> ended = Bytes("short text");
      ended.push_back(0);
      framings.push_back({ended, "", "short text", true});
      const std::uint32_t n = static_cast<std::uint32_t>(english.size());
      std::vector<std::uint8_t> be = {std::uint8_t(n >> 24), std::uint8_t(n >> 16), std::uint8_t(n >> 8),
                                      std::uint8_t(n)};
      std::vector<std::uint8_t> le(be.rbegin(), be.rend());
      for (auto* prefix : {&be, &le}) {
        std::vector<std::uint8_t> b = *prefix;
        b.insert(b.end(), english.begin(), english.end());
        framings.push_back({b, prefix == &be ? "+len32be" : "+len32le", english, true});
      }
    }
    for (const Framed& f : framings) {
      SCOPED_TRACE(layout.Name() + f.suffix + " " + f.text);
      cv::Mat m = cover.clone();
      Write(m, layout, f.bytes);
      const std::vector<Find> finds = FindReadable(View(m));
      ASSERT_EQ(finds.size(), 1u);
      EXPECT_EQ(finds[0].name, layout.Name() + f.suffix);
      EXPECT_EQ(finds[0].kind, FindKind::kText);
      EXPECT_EQ(finds[0].extension, ".txt");
      // Without a length or an end, the text runs on while the picture's own bits happen to
      // read as text: the preview starts with the text.
      EXPECT_EQ(Str(finds[0].preview).substr(0, f.text.size()), f.text);
      EXPECT_EQ(finds[0].length_exact, f.exact);
      if (f.exact) EXPECT_EQ(Str(finds[0].content), f.text);
    }
  }
}

// Files with a signature: found with their type, cut at their format's end or their length,
// and read again whole.
TEST(PlainLayouts, FilesAreFoundAndExtracted) {
  std::vector<std::uint8_t> png, jpg;
  cv::imencode(".png", Natural(20, 30, 41), png);
  cv::imencode(".jpg", Natural(24, 24, 42), jpg);
  std::vector<std::uint8_t> pdf = Bytes("%PDF-1.4\n1 0 obj <<>> endobj\ntrailer <<>>\n%%EOF\n");
  std::vector<std::uint8_t> gz = {0x1f, 0x8b, 0x08, 0x00, 0, 0, 0, 0, 0, 3, 1, 2, 3, 4, 5, 6, 7, 8};
  const cv::Mat cover = Natural(200, 240, 43);
  struct Case {
    std::string layout;
    std::vector<std::uint8_t> bytes;
    bool prefix;
    std::string type;
    bool exact;
  };
  const std::vector<Case> cases = {
      {"lsb:RGB:msb", png, false, "png", true}, {"lsb:B:lsb", jpg, false, "jpeg", true},
      {"lsb:BGR:lsb", pdf, false, "pdf", true}, {"lsb:G:msb", gz, false, "gzip", false},
      {"lsb:R:msb", gz, true, "gzip", true},    {"lsb:RGB:lsb", png, true, "png", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout + " " + c.type);
    const Layout* layout = nullptr;
    for (const Layout& l : PlainLayouts()) {
      if (l.Name() == c.layout) layout = &l;
    }
    ASSERT_NE(layout, nullptr);
    std::vector<std::uint8_t> bytes = c.bytes;
    if (c.prefix) {
      const std::uint32_t n = static_cast<std::uint32_t>(bytes.size());
      bytes.insert(bytes.begin(),
                   {std::uint8_t(n >> 24), std::uint8_t(n >> 16), std::uint8_t(n >> 8), std::uint8_t(n)});
    }
    cv::Mat m = cover.clone();
    Write(m, *layout, bytes);
    const std::vector<Find> finds = FindReadable(View(m));
    ASSERT_EQ(finds.size(), 1u);
    const Find& f = finds[0];
    EXPECT_EQ(f.kind, FindKind::kFile);
    EXPECT_EQ(f.type, c.type);
    EXPECT_EQ(f.name, c.layout + (c.prefix ? "+len32be" : ""));
    EXPECT_EQ(f.length_exact, c.exact);
    const std::vector<std::uint8_t> got = ExtractFind(View(m), f);
    if (c.exact) {
      EXPECT_EQ(got, c.bytes);
    } else {
      EXPECT_EQ(got.size(), LayoutCapacity(View(m), *layout));
      EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), got.begin()));
    }
    EXPECT_EQ(f.preview, std::vector<std::uint8_t>(got.begin(),
                                                   got.begin() + std::min<std::size_t>(got.size(), kPreviewFileBytes)));
  }
}

// A content too large to keep is read again on demand.
TEST(PlainLayouts, LargeContentIsExtractedAgain) {
  const cv::Mat cover = Natural(1600, 2000, 44);  // room for 1.2 MB in lsb:RGB
  std::vector<std::uint8_t> text(kKeepBytes + 1000);
  const std::string words = "alpha beta gamma delta ";
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<std::uint8_t>(words[i % words.size()]);
  const std::uint32_t n = static_cast<std::uint32_t>(text.size());
  std::vector<std::uint8_t> bytes = {std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(n >> 16),
                                     std::uint8_t(n >> 24)};
  bytes.insert(bytes.end(), text.begin(), text.end());
  cv::Mat m = cover.clone();
  Write(m, PlainLayouts()[5], bytes);  // lsb:RGB:lsb
  const std::vector<Find> finds = FindReadable(View(m));
  ASSERT_EQ(finds.size(), 1u);
  EXPECT_EQ(finds[0].name, "lsb:RGB:lsb+len32le");
  EXPECT_EQ(finds[0].length, text.size());
  EXPECT_TRUE(finds[0].content.empty());
  EXPECT_EQ(finds[0].preview.size(), kPreviewTextBytes);
  EXPECT_EQ(ExtractFind(View(m), finds[0]), text);
}

// Clean pictures, noise in the low bits and runs of constant bits show nothing.
TEST(PlainLayouts, NothingIsShownWithoutContent) {
  std::vector<cv::Mat> pictures;
  for (std::uint64_t seed = 50; seed < 58; ++seed) pictures.push_back(Natural(100, 120, seed));
  cv::Mat random = Natural(100, 120, 60);
  Embed(random, 1.0, -1, 61);
  pictures.push_back(random);
  pictures.push_back(cv::Mat(50, 50, CV_8UC3, cv::Scalar(10, 11, 12)));
  cv::Mat stripes(60, 60, CV_8UC3);
  for (int x = 0; x < 60; ++x) stripes.col(x).setTo(cv::Scalar::all(100 + x));
  pictures.push_back(stripes);
  for (const cv::Mat& m : pictures) {
    const std::vector<Find> finds = FindReadable(View(m));
    EXPECT_TRUE(finds.empty()) << finds.front().name << " " << finds.front().type << " " << Str(finds.front().preview);
  }
  EXPECT_TRUE(FindReadable(SampleView{}).empty());
  EXPECT_TRUE(FindReadable(View(cv::Mat(1, 2, CV_8UC3, cv::Scalar::all(3)))).empty());
}

// This program's own file packages are not shown as foreign texts or files, and are told
// apart for the caller.
TEST(PlainLayouts, OwnPackagesAreLeftToTheOwnDetection) {
  std::vector<std::uint8_t> package = {0xFF, 0xFE};
  const std::string content = "A plain text file hidden by this program, long enough to read as text.";
  package.insert(package.end(), content.begin(), content.end());
  const std::string tail = "\xFE\xFFnote.txt\xFE\xFF\x98\x0A\x14\xFD\xFE\xFF";
  package.insert(package.end(), tail.begin(), tail.end());

  cv::Mat depth1 = Natural(100, 120, 70);
  PayloadStream s1 = test_shared::PayloadOf(package);
  EmbedDepth1(depth1, s1);
  EXPECT_TRUE(FindReadable(View(depth1)).empty());
  EXPECT_EQ(OwnPackageAtStart(View(depth1)), OwnPackage::kDepth1);

  cv::Mat adaptive = Natural(100, 120, 71);
  PayloadStream s2 = test_shared::PayloadOf(package);
  std::ostringstream console;
  const int depth = EmbedAdaptive(adaptive, s2, console);
  EXPECT_GE(depth, 2);
  const std::vector<Find> finds = FindReadable(View(adaptive));
  EXPECT_TRUE(finds.empty()) << finds.front().name << " " << finds.front().type << " " << Str(finds.front().preview);
  EXPECT_EQ(OwnPackageAtStart(View(adaptive)), OwnPackage::kAdaptive);

  EXPECT_EQ(OwnPackageAtStart(View(Natural(100, 120, 72))), OwnPackage::kNone);
}

TEST(PlainLayouts, TextPrefixAndSignatures) {
  struct Case {
    std::string bytes;
    std::size_t text;
  };
  const std::vector<Case> cases = {
      {"hello\tworld\r\n", 13}, {"abc\x01", 3},  {"\xe4\xb8\xad\xe6\x96\x87", 6},
      {"ab\xe4\xb8", 2},        {"\xc0\x80", 0}, {"\xed\xa0\x80", 0},
      {"\xc2\x85", 0},          {"x\x7f", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextPrefix(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()), c.text) << c.bytes;
  }
  struct Sig {
    std::string bytes;
    std::string type;
  };
  const std::vector<Sig> sigs = {
      {std::string("\x89PNG\r\n\x1a\n", 8), "png"},
      {"\xff\xd8\xff\xe0", "jpeg"},
      {"PK\x03\x04", "zip"},
      {"%PDF-1.7", "pdf"},
      {std::string("\x1f\x8b\x08\x00", 4), "gzip"},
      {"RIFF1234WEBPVP8 ", "webp"},
      {"\xff\xd8\xff\xff", ""},
      {std::string("\x1f\x8b\x08\xff", 4), ""},
      {"BZh0", ""},
      {"hello", ""},
  };
  for (const Sig& s : sigs) {
    std::string type, ext;
    const bool found =
        FileSignature(reinterpret_cast<const std::uint8_t*>(s.bytes.data()), s.bytes.size(), &type, &ext);
    EXPECT_EQ(found, !s.type.empty()) << s.bytes;
    if (found) EXPECT_EQ(type, s.type);
  }
}

// ---- JPEG coefficients ----------------------------------------------------------------

// Coefficients like an encoder's: Laplacian in every AC mode, wider at low frequencies,
// symmetric about zero; DC smooth.
struct Coefficients {
  int wide, high;
  std::vector<std::int16_t> data;
  std::vector<JpegComponent> Components() {
    JpegComponent c;
    c.blocks_wide = wide;
    c.blocks_high = high;
    for (int r = 0; r < high; ++r) c.rows.push_back(data.data() + static_cast<std::size_t>(r) * wide * 64);
    return {c};
  }
};

Coefficients MakeCoefficients(int wide, int high, std::uint64_t seed) {
  Coefficients c{wide, high, std::vector<std::int16_t>(static_cast<std::size_t>(wide) * high * 64)};
  std::mt19937_64 rng(seed);
  for (std::size_t b = 0; b < c.data.size() / 64; ++b) {
    c.data[b * 64] = static_cast<std::int16_t>(50 + b % 20);
    for (int k = 1; k < 64; ++k) {
      const double scale = 6.0 / (1 + (k / 8) + (k % 8));
      std::exponential_distribution<double> e(1 / scale);
      const int magnitude = static_cast<int>(std::floor(e(rng) + 0.5));
      c.data[b * 64 + k] = static_cast<std::int16_t>(rng() & 1 ? magnitude : -magnitude);
    }
  }
  return c;
}

// Lowest-bit replacement of the coefficients other than 0 and 1 (two's complement), in
// block order, over the first `share` of them.
void Jsteg(Coefficients& c, double share, std::uint64_t seed) {
  std::size_t usable = 0;
  for (std::size_t i = 0; i < c.data.size(); ++i) usable += i % 64 != 0 && c.data[i] != 0 && c.data[i] != 1;
  std::size_t todo = static_cast<std::size_t>(share * usable);
  std::mt19937_64 rng(seed);
  for (std::size_t i = 0; i < c.data.size() && todo > 0; ++i) {
    if (i % 64 == 0 || c.data[i] == 0 || c.data[i] == 1) continue;
    c.data[i] = static_cast<std::int16_t>((c.data[i] & ~1) | static_cast<int>(rng() & 1));
    --todo;
  }
}

TEST(JpegChecks, CleanCoefficientsAreClean) {
  for (std::uint64_t seed : {1, 2, 3}) {
    Coefficients c = MakeCoefficients(60, 40, seed);
    const JpegResult r = AnalyseJpeg(c.Components());
    EXPECT_EQ(r.verdict, Verdict::kClean) << "seed " << seed;
    EXPECT_LT(r.chi_square_p, 0.01);
    EXPECT_EQ(r.evened_share, 0);
    EXPECT_EQ(r.coefficients, 60u * 40 * 63);
  }
}

TEST(JpegChecks, LowestBitReplacementIsSuspect) {
  for (double share : {1.0, 0.3}) {
    Coefficients c = MakeCoefficients(60, 40, 4);
    Jsteg(c, share, 5);
    const JpegResult r = AnalyseJpeg(c.Components());
    EXPECT_EQ(r.verdict, Verdict::kSuspect) << share;
    EXPECT_NEAR(r.evened_share, share, 0.1) << share;
  }
}

TEST(JpegChecks, LimitsAndLopsidedHistograms) {
  // Moving values by one towards zero (shrinkage) keeps the pairs' order: not seen.
  Coefficients f5 = MakeCoefficients(60, 40, 6);
  std::mt19937_64 rng(7);
  for (std::size_t i = 0; i < f5.data.size(); ++i) {
    if (i % 64 != 0 && f5.data[i] != 0 && rng() % 4 == 0)
      f5.data[i] = static_cast<std::int16_t>(f5.data[i] > 0 ? f5.data[i] - 1 : f5.data[i] + 1);
  }
  EXPECT_EQ(AnalyseJpeg(f5.Components()).verdict, Verdict::kClean);
  // Every -1 made -2 in half of the places: lopsided in every mode.
  Coefficients lopsided = MakeCoefficients(60, 40, 8);
  for (std::size_t i = 0; i < lopsided.data.size(); ++i) {
    if (i % 64 != 0 && lopsided.data[i] == -1 && rng() % 2 == 0) lopsided.data[i] = -2;
  }
  const JpegResult r = AnalyseJpeg(lopsided.Components());
  EXPECT_EQ(r.verdict, Verdict::kUnsure);
  EXPECT_EQ(r.reason, Unsure::kHistogram);
  EXPECT_GT(r.asymmetry1, kHistogramAsymmetry);
  // A few blocks are too few.
  Coefficients tiny = MakeCoefficients(4, 4, 9);
  EXPECT_EQ(AnalyseJpeg(tiny.Components()).reason, Unsure::kTooSmall);
  EXPECT_EQ(AnalyseJpeg({}).reason, Unsure::kTooSmall);
}

TEST(JpegChecks, ChiSquareTail) {
  EXPECT_NEAR(ChiSquareUpperTail(3.841459, 1), 0.05, 1e-5);
  EXPECT_NEAR(ChiSquareUpperTail(18.307038, 10), 0.05, 1e-5);
  EXPECT_NEAR(ChiSquareUpperTail(2, 2), std::exp(-1.0), 1e-9);
  EXPECT_NEAR(ChiSquareUpperTail(100, 100), 0.481192, 1e-5);
  EXPECT_EQ(ChiSquareUpperTail(0, 5), 1);
}

}  // namespace
}  // namespace murk::analysis
