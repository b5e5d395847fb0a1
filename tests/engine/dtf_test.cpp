// Frequency-domain watermark and spectrum views, one channel and three.
#include "dtf.h"
#include "engine_test_util.h"
#include "forged_pictures.h"

#include "common/binarise.h"

#include <opencv2/core.hpp>

namespace murk::testing {
namespace {

TEST(Spectrum, PaddedSizes) {
  EXPECT_EQ(PaddedSize(cv::Size(512, 384)), cv::Size(512, 384));
  EXPECT_EQ(PaddedSize(cv::Size(513, 385)), cv::Size(540, 400));
  EXPECT_EQ(PaddedSize(cv::Size(375, 7)), cv::Size(375, 8));
  EXPECT_EQ(PaddedSize(cv::Size(1, 1)), cv::Size(1, 1));
}

// cx = 2, cy = 1 for 5 x 3: the last column and the last row stay where they are.
TEST(Spectrum, SwapQuadrantsLeavesTheOddColumnAndRow) {
  cv::Mat m = (cv::Mat_<float>(3, 5) << 0, 1, 2, 3, 4,  //
               10, 11, 12, 13, 14,                      //
               20, 21, 22, 23, 24);
  SwapQuadrants(m);
  const cv::Mat expected = (cv::Mat_<float>(3, 5) << 12, 13, 10, 11, 4,  //
                            2, 3, 0, 1, 14,                              //
                            20, 21, 22, 23, 24);
  EXPECT_EQ(cv::norm(m, expected, cv::NORM_INF), 0);
}

TEST(Spectrum, SwapQuadrantsOnEvenSizesIsItsOwnInverse) {
  cv::Mat m(4, 6, CV_32F);
  cv::randu(m, 0, 1);
  const cv::Mat original = m.clone();
  SwapQuadrants(m);
  EXPECT_EQ(m.at<float>(0, 0), original.at<float>(2, 3));
  SwapQuadrants(m);
  EXPECT_EQ(cv::norm(m, original, cv::NORM_INF), 0);
}

cv::Mat TestMask(int rows, int cols) {
  cv::Mat mask(rows, cols, CV_8U, cv::Scalar(1));
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      if ((r * 7 + c * 3) % 5 == 0 || c == 0) mask.at<std::uint8_t>(r, c) = 0;
    }
  }
  return mask;
}

// The steps as written out one library call each: zero border, float conversion, merge
// with a zero imaginary plane; complex forward DFT; mark; complex inverse DFT into a new
// matrix; real part cropped and min-max normalised; x 255 to 8 bits.
cv::Mat PlainSpectrum(const cv::Mat& plane) {
  const cv::Size padded = PaddedSize(plane.size());
  cv::Mat extended, real, complex, F;
  cv::copyMakeBorder(plane, extended, 0, padded.height - plane.rows, 0, padded.width - plane.cols,
                     cv::BORDER_CONSTANT, cv::Scalar::all(0));
  extended.convertTo(real, CV_32F);
  const cv::Mat parts[] = {real, cv::Mat::zeros(padded, CV_32F)};
  cv::merge(parts, 2, complex);
  cv::dft(complex, F);
  return F;
}

cv::Mat PlainWatermarkPlane(const cv::Mat& plane, const cv::Mat& mask) {
  cv::Mat F = PlainSpectrum(plane), G, planes[2];
  EmbedMark(F, mask);
  cv::dft(F, G, cv::DFT_INVERSE);
  cv::split(G, planes);
  cv::Mat t = planes[0](cv::Rect(0, 0, plane.cols, plane.rows)).clone();
  cv::normalize(t, t, 0, 1, cv::NORM_MINMAX);
  cv::Mat out;
  cv::Mat(t * 255).convertTo(out, CV_8U);
  return out;
}

cv::Mat PlainView8(const cv::Mat& plane) {
  cv::Mat parts[2], view;
  cv::split(PlainSpectrum(plane), parts);
  cv::magnitude(parts[0], parts[1], view);
  view += cv::Scalar::all(1);
  cv::log(view, view);
  SwapQuadrants(view);
  cv::normalize(view, view, 0, 1, cv::NORM_MINMAX);
  cv::Mat out;
  cv::Mat(view * 255).convertTo(out, CV_8U);
  return out;
}

struct TransformCase {
  int rows, cols, mask_rows, mask_cols;
};
class Transforms : public ::testing::TestWithParam<TransformCase> {};

// Written samples equal, byte for byte, those of the complex transforms done step by step
// (a real-input forward or real-output inverse transform is off by one in some samples),
// including odd padded sizes, a quadrant-sized mark and one-row or one-column pictures.
TEST_P(Transforms, SamplesEqualThePlainComplexTransforms) {
  const TransformCase c = GetParam();
  cv::Mat plane;
  cv::extractChannel(PhotoLike(c.rows, c.cols, 21), plane, 1);
  const cv::Mat plain_F = PlainSpectrum(plane);
  EXPECT_EQ(cv::norm(ForwardSpectrum(plane), plain_F, cv::NORM_INF), 0);
  const cv::Mat mask = TestMask(c.mask_rows, c.mask_cols);
  EXPECT_EQ(cv::norm(WatermarkPlane(plane, mask), PlainWatermarkPlane(plane, mask), cv::NORM_INF), 0);
  EXPECT_EQ(cv::norm(SpectrumView8(plane), PlainView8(plane), cv::NORM_INF), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Transforms,
                         ::testing::Values(TransformCase{48, 64, 6, 9}, TransformCase{37, 45, 5, 7},
                                           TransformCase{25, 27, 12, 13}, TransformCase{30, 40, 15, 20},
                                           TransformCase{9, 15, 1, 1}, TransformCase{20, 30, 0, 0},
                                           TransformCase{1, 12, 0, 0}, TransformCase{12, 1, 0, 0},
                                           TransformCase{2, 2, 1, 1}, TransformCase{1, 1, 0, 0},
                                           TransformCase{385, 513, 77, 102}, TransformCase{300, 375, 60, 80}));

// A watermark shows as dark copies in the top-left (upright) and bottom-right (turned)
// corners of the spectrum view: darkness under the mark's black half relative to its white half.
double CornerDarkness(const cv::Mat& view, int w, int h) {
  const int half = w / 2, right = view.cols, bottom = view.rows;
  auto mean = [&view](cv::Rect r) { return cv::mean(view(r))[0]; };
  return (mean({0, 0, half, h}) + mean({right - half, bottom - h, half, h})) /
         (mean({half, 0, w - half, h}) + mean({right - w, bottom - h, w - half, h}));
}

using test_shared::HalfBlackMark;

TEST_F(EngineTest, EnDtfMarkShowsAsDarkCornersOfTheViewOfItsChannelOnly) {
  const cv::Mat source = PhotoLike(96, 128, 31);
  Save(Path("in.png"), source);
  Save(Path("mark.png"), HalfBlackMark(24, 32));
  const EngineRun mark = RunEngine({"en_dtf", Path("in.png"), Path("mark.png"), Path("out.png"), "2"});
  ASSERT_EQ(mark.status, 0) << mark.err;
  const cv::Mat out = Load(Path("out.png"));
  ASSERT_EQ(out.type(), CV_8UC3);
  cv::Mat planes[3], source_planes[3];
  cv::split(out, planes);
  cv::split(source, source_planes);
  EXPECT_EQ(cv::norm(planes[0], source_planes[0], cv::NORM_INF), 0);
  EXPECT_EQ(cv::norm(planes[1], source_planes[1], cv::NORM_INF), 0);
  double lo, hi;
  cv::minMaxLoc(planes[2], &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 255);

  ASSERT_EQ(RunEngine({"de_dtf", Path("out.png"), Path("view2.png"), "2"}).status, 0);
  ASSERT_EQ(RunEngine({"de_dtf", Path("out.png"), Path("view1.png"), "1"}).status, 0);
  ASSERT_EQ(RunEngine({"de_dtf_3", Path("out.png"), Path("view3.png")}).status, 0);
  const cv::Mat red = Load(Path("view2.png")), green = Load(Path("view1.png")), all = Load(Path("view3.png"));
  ASSERT_EQ(red.type(), CV_8UC1);
  ASSERT_EQ(all.type(), CV_8UC3);
  EXPECT_LT(CornerDarkness(red, 32, 24), 0.8);
  EXPECT_GT(CornerDarkness(green, 32, 24), 0.9);
  cv::Mat all_planes[3];
  cv::split(all, all_planes);
  EXPECT_EQ(cv::norm(all_planes[2], red, cv::NORM_INF), 0);
  EXPECT_EQ(cv::norm(all_planes[1], green, cv::NORM_INF), 0);
  EXPECT_EQ(cv::norm(all_planes[1], SpectrumView8(source_planes[1]), cv::NORM_INF), 0);
}

TEST_F(EngineTest, EnDtf3EqualsThreeOneChannelRunsOnOneFile) {
  Save(Path("in.png"), PhotoLike(40, 60, 32));
  Save(Path("mark.png"), HalfBlackMark(10, 14));
  ASSERT_EQ(RunEngine({"en_dtf_3", Path("in.png"), Path("mark.png"), Path("three.png")}).status, 0);
  Save(Path("chain.png"), Load(Path("in.png")));
  for (const char* k : {"2", "1", "0"}) {
    ASSERT_EQ(RunEngine({"en_dtf", Path("chain.png"), Path("mark.png"), Path("chain.png"), k}).status, 0);
  }
  EXPECT_EQ(cv::norm(Load(Path("three.png")), Load(Path("chain.png")), cv::NORM_INF), 0);
  EXPECT_GT(cv::norm(Load(Path("three.png")), Load(Path("in.png")), cv::NORM_INF), 0);
  ASSERT_EQ(RunEngine({"de_dtf_3", Path("three.png"), Path("views.png")}).status, 0);
  cv::Mat views[3];
  cv::split(Load(Path("views.png")), views);
  for (int k = 0; k < 3; ++k) EXPECT_LT(CornerDarkness(views[k], 14, 10), 0.8) << "channel " << k;
}

// An unreadable watermark changes no coefficient, yet the channel is stretched to 0..255.
TEST_F(EngineTest, UnreadableWatermarkStillStretchesTheChannel) {
  cv::Mat source = PhotoLike(30, 40, 33);
  cv::Mat blue;
  cv::extractChannel(source, blue, 0);
  cv::normalize(blue, blue, 20, 200, cv::NORM_MINMAX);
  cv::insertChannel(blue, source, 0);
  Save(Path("in.png"), source);
  cv::Mat flat = source.clone();
  cv::Mat grey(30, 40, CV_8U, cv::Scalar(77));
  cv::insertChannel(grey, flat, 1);
  Save(Path("flat.png"), flat);
  WriteBytes(Path("mark.gif"), TinyGif());
  for (const std::string& mark : {Path("missing.png"), std::string(""), Path("mark.gif")}) {
    const EngineRun run = RunEngine({"en_dtf", Path("in.png"), mark, Path("out.png"), "0"});
    ASSERT_EQ(run.status, 0) << run.err;
    cv::Mat out_blue;
    cv::extractChannel(Load(Path("out.png")), out_blue, 0);
    double lo, hi;
    cv::minMaxLoc(out_blue, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 255);
    EXPECT_LE(cv::norm(out_blue, (blue - 20) * (255.0 / 180.0), cv::NORM_INF), 1);
  }
  // A channel that comes back exactly flat is written as all 0.
  ASSERT_EQ(RunEngine({"en_dtf", Path("flat.png"), Path("missing.png"), Path("out.png"), "1"}).status, 0);
  cv::Mat out_green;
  cv::extractChannel(Load(Path("out.png")), out_green, 1);
  EXPECT_EQ(cv::countNonZero(out_green), 0);
}

TEST_F(EngineTest, GreyPictureGivesThreeEqualChannels) {
  cv::Mat grey;
  cv::extractChannel(PhotoLike(30, 32, 34), grey, 1);
  Save(Path("grey.png"), grey);
  Save(Path("mark.png"), HalfBlackMark(6, 8));
  ASSERT_EQ(RunEngine({"en_dtf_3", Path("grey.png"), Path("mark.png"), Path("out.png")}).status, 0);
  ASSERT_EQ(RunEngine({"de_dtf_3", Path("grey.png"), Path("views.png")}).status, 0);
  for (const char* name : {"out.png", "views.png"}) {
    const cv::Mat picture = Load(Path(name));
    ASSERT_EQ(picture.type(), CV_8UC3) << name;
    cv::Mat p[3];
    cv::split(picture, p);
    EXPECT_EQ(cv::norm(p[0], p[1], cv::NORM_INF), 0) << name;
    EXPECT_EQ(cv::norm(p[0], p[2], cv::NORM_INF), 0) << name;
  }
}

TEST_F(EngineTest, ViewsHaveThePaddedSize) {
  Save(Path("in.png"), PhotoLike(385, 513, 35));
  ASSERT_EQ(RunEngine({"de_dtf", Path("in.png"), Path("one.png"), "0"}).status, 0);
  ASSERT_EQ(RunEngine({"de_dtf_3", Path("in.png"), Path("three.png")}).status, 0);
  const cv::Mat one = Load(Path("one.png")), three = Load(Path("three.png"));
  EXPECT_EQ(one.size(), cv::Size(540, 400));
  EXPECT_EQ(one.type(), CV_8UC1);
  EXPECT_EQ(three.size(), cv::Size(540, 400));
  EXPECT_EQ(three.type(), CV_8UC3);
  double lo, hi;
  cv::minMaxLoc(one, &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 255);
  EXPECT_EQ(one.at<std::uint8_t>(200, 270), 255) << "the zero frequency sits in the middle";
}

TEST_F(EngineTest, EnDtfReplacesItsOwnInput) {
  Save(Path("in.png"), PhotoLike(20, 24, 36));
  Save(Path("mark.png"), HalfBlackMark(4, 4));
  Save(Path("copy.png"), Load(Path("in.png")));
  ASSERT_EQ(RunEngine({"en_dtf", Path("copy.png"), Path("mark.png"), Path("other.png"), "1"}).status, 0);
  ASSERT_EQ(RunEngine({"en_dtf", Path("in.png"), Path("mark.png"), Path("in.png"), "1"}).status, 0);
  EXPECT_EQ(cv::norm(Load(Path("in.png")), Load(Path("other.png")), cv::NORM_INF), 0);
  EXPECT_EQ(Files(), (std::vector<std::string>{"copy.png", "in.png", "mark.png", "other.png"}));
}

// The padded size of 30 x 40 is 30 x 40: a mark of 20 x 15 (cx x cy) fits, one more does not.
TEST_F(EngineTest, WatermarkLargerThanTheQuadrantFails) {
  Save(Path("in.png"), PhotoLike(30, 40, 37));
  Save(Path("fits.png"), HalfBlackMark(15, 20));
  Save(Path("wide.png"), HalfBlackMark(15, 21));
  Save(Path("tall.png"), HalfBlackMark(16, 20));
  ASSERT_EQ(RunEngine({"en_dtf", Path("in.png"), Path("fits.png"), Path("ok.png"), "0"}).status, 0);
  ASSERT_EQ(RunEngine({"en_dtf_3", Path("in.png"), Path("fits.png"), Path("ok3.png")}).status, 0);
  for (const char* mark : {"wide.png", "tall.png"}) {
    ExpectFailure(RunEngine({"en_dtf", Path("in.png"), Path(mark), Path("out.png"), "0"}), Path(mark), Path("out.png"));
    ExpectFailure(RunEngine({"en_dtf_3", Path("in.png"), Path(mark), Path("out.png")}), Path(mark), Path("out.png"));
  }
}

TEST(Watermark, SingleGreyMarkZeroesBothBlocks) {
  for (int grey : {0, 255}) {
    const cv::Mat mask = common::Binarise(cv::Mat(3, 4, CV_8U, cv::Scalar(grey)));
    cv::Mat F(10, 12, CV_32FC2, cv::Scalar(1, 2));
    EmbedMark(F, mask);
    // Centre block at rows 5..7, columns 6..9; mirror block at rows 2..4, columns 2..5.
    for (int r = 0; r < 10; ++r) {
      for (int c = 0; c < 12; ++c) {
        const bool zeroed = (r >= 5 && r < 8 && c >= 6 && c < 10) || (r >= 2 && r < 5 && c >= 2 && c < 6);
        EXPECT_EQ(F.at<cv::Vec2f>(r, c), zeroed ? cv::Vec2f(0, 0) : cv::Vec2f(1, 2)) << r << "," << c;
      }
    }
  }
}

TEST(Watermark, MirrorBlockTakesTheMaskTurned) {
  cv::Mat mask(2, 3, CV_8U, cv::Scalar(1));
  mask.at<std::uint8_t>(0, 0) = 0;  // top-left of the mark
  cv::Mat F(8, 8, CV_32FC2, cv::Scalar(1, 1));
  EmbedMark(F, mask);
  EXPECT_EQ(F.at<cv::Vec2f>(4, 4), cv::Vec2f(0, 0));  // centre block, upright
  EXPECT_EQ(F.at<cv::Vec2f>(3, 3), cv::Vec2f(0, 0));  // mirror block (cy - 1, cx - 1), turned
  EXPECT_EQ(cv::countNonZero(F.reshape(1) == 0), 4);
}

}  // namespace
}  // namespace murk::testing
