// Image-in-image: binarisation, size step and placement, the parity plane.
#include "engine_test_util.h"
#include "mig.h"

#include "common/binarise.h"
#include "common/info_placement.h"

#include <opencv2/imgproc.hpp>

namespace murk::testing {
namespace {

using common::Binarise;
using common::RegionOrigin;
using common::SizeStep;

struct PlacementCase {
  int h, w, H, W;     // info and carrier, rows x columns
  int rows, cols;     // info after the size step
  int row, col;       // region's top-left corner
};
class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, SizeStepAndRegion) {
  const PlacementCase c = GetParam();
  const cv::Size size = SizeStep(c.h, c.w, c.H, c.W);
  EXPECT_EQ(size, cv::Size(c.cols, c.rows));
  EXPECT_EQ(RegionOrigin(size, cv::Size(c.W, c.H)), cv::Point(c.col, c.row));
}

INSTANTIATE_TEST_SUITE_P(Examples, Placement,
                         ::testing::Values(PlacementCase{100, 100, 800, 1000, 640, 640, 40, 180},
                                           PlacementCase{100, 100, 300, 300, 240, 240, 15, 30},
                                           PlacementCase{150, 150, 300, 300, 150, 150, 37, 75},
                                           PlacementCase{100, 200, 500, 500, 200, 400, 75, 50},
                                           PlacementCase{21, 21, 25, 33, 21, 21, 1, 6},
                                           PlacementCase{1, 1, 1, 1, 1, 1, 0, 0}));

struct BinariseCase {
  int lo, hi, v, bit;
};
class BinariseTest : public ::testing::TestWithParam<BinariseCase> {};

// (v - lo) / (hi - lo) rounds to the nearest whole number, an exact half to 0.
TEST_P(BinariseTest, MinMaxToZeroOrOneWithTiesToEven) {
  const BinariseCase c = GetParam();
  cv::Mat picture(1, 3, CV_8UC1);
  picture.at<std::uint8_t>(0) = static_cast<std::uint8_t>(c.lo);
  picture.at<std::uint8_t>(1) = static_cast<std::uint8_t>(c.hi);
  picture.at<std::uint8_t>(2) = static_cast<std::uint8_t>(c.v);
  const cv::Mat bits = Binarise(picture);
  EXPECT_EQ(bits.at<std::uint8_t>(0), 0);
  EXPECT_EQ(bits.at<std::uint8_t>(1), c.hi > c.lo ? 1 : 0);
  EXPECT_EQ(bits.at<std::uint8_t>(2), c.bit);
}

INSTANTIATE_TEST_SUITE_P(Samples, BinariseTest,
                         ::testing::Values(BinariseCase{100, 200, 150, 0}, BinariseCase{100, 200, 151, 1},
                                           BinariseCase{5, 11, 8, 0}, BinariseCase{6, 132, 69, 0},
                                           BinariseCase{6, 132, 70, 1}, BinariseCase{0, 255, 127, 0},
                                           BinariseCase{0, 255, 128, 1}, BinariseCase{0, 1, 1, 1},
                                           BinariseCase{42, 42, 42, 0}));

TEST(Binarise, RangeSpansAllThreeChannels) {
  cv::Mat picture(1, 2, CV_8UC3);
  picture.at<cv::Vec3b>(0, 0) = {10, 20, 30};
  picture.at<cv::Vec3b>(0, 1) = {200, 100, 106};  // midpoint of 10..200 is 105
  const cv::Mat bits = Binarise(picture);
  EXPECT_EQ(bits.at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, 0));
  EXPECT_EQ(bits.at<cv::Vec3b>(0, 1), cv::Vec3b(1, 0, 1));
}

// A black-and-white pattern of 10 x 10 blocks, bright where (r + 2c) % 3 == 0.
cv::Mat Pattern() {
  cv::Mat info(10, 10, CV_8UC3, cv::Scalar::all(0));
  for (int r = 0; r < 10; ++r) {
    for (int c = 0; c < 10; ++c) {
      if ((r + 2 * c) % 3 == 0) info.at<cv::Vec3b>(r, c) = {255, 255, 255};
    }
  }
  return info;
}

class MigRoundTrip : public EngineTest, public ::testing::WithParamInterface<int> {};

TEST_P(MigRoundTrip, ParityPlaneShowsTheEnlargedInfoPictureInItsRegion) {
  const int k = GetParam();
  const cv::Mat carrier = PhotoLike(60, 80, 5);
  Save(Path("carrier.png"), carrier);
  Save(Path("info.png"), Pattern());
  const EngineRun hide = RunEngine({"en_mig", Path("carrier.png"), Path("info.png"), Path("out.png"), std::to_string(k)});
  ASSERT_EQ(hide.status, 0) << hide.err;
  EXPECT_EQ(hide.err, "");
  const EngineRun show = RunEngine({"de_mig", Path("out.png"), Path("plane.png"), std::to_string(k)});
  ASSERT_EQ(show.status, 0) << show.err;

  // T = 48: the 10 x 10 picture becomes 48 x 48 at row (60 - 48) / 4 = 3, column 16.
  cv::Mat enlarged;
  cv::resize(Pattern(), enlarged, cv::Size(48, 48), 0, 0, cv::INTER_NEAREST);
  const cv::Mat out = Load(Path("out.png")), plane = Load(Path("plane.png"));
  ASSERT_EQ(plane.size(), carrier.size());
  for (int r = 0; r < 60; ++r) {
    for (int c = 0; c < 80; ++c) {
      const bool inside = r >= 3 && r < 51 && c >= 16 && c < 64;
      const bool bright = inside && enlarged.at<cv::Vec3b>(r - 3, c - 16)[0] == 255;
      const std::uint8_t expected = bright ? 255 : 0;
      ASSERT_EQ(plane.at<cv::Vec3b>(r, c), cv::Vec3b(expected, expected, expected)) << r << "," << c;
      const cv::Vec3b before = carrier.at<cv::Vec3b>(r, c), after = out.at<cv::Vec3b>(r, c);
      for (int ch = 0; ch < 3; ++ch) {
        if (ch != k) {
          ASSERT_EQ(after[ch], before[ch]);
        } else {
          const int step = after[ch] - before[ch];
          ASSERT_TRUE(step >= -1 && step <= 2) << r << "," << c << " step " << step;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Channels, MigRoundTrip, ::testing::Values(0, 1, 2));

TEST_F(EngineTest, UniformInfoPictureHidesNothing) {
  Save(Path("carrier.png"), PhotoLike(40, 40, 6));
  Save(Path("info.png"), cv::Mat(8, 8, CV_8UC3, cv::Scalar::all(90)));
  ASSERT_EQ(RunEngine({"en_mig", Path("carrier.png"), Path("info.png"), Path("out.png"), "0"}).status, 0);
  ASSERT_EQ(RunEngine({"de_mig", Path("out.png"), Path("plane.png"), "0"}).status, 0);
  EXPECT_EQ(cv::countNonZero(Load(Path("plane.png")).reshape(1)), 0);
}

// Channel samples of 255 become 254 under a dark info pixel and stay 255 under a bright one.
TEST_F(EngineTest, SaturatedCarrierStepsDownUnderDarkPixels) {
  Save(Path("carrier.png"), cv::Mat(20, 20, CV_8UC3, cv::Scalar(255, 255, 255)));
  cv::Mat info(20, 20, CV_8UC3, cv::Scalar::all(0));
  info(cv::Rect(0, 0, 10, 20)).setTo(cv::Scalar::all(255));
  Save(Path("info.png"), info);
  ASSERT_EQ(RunEngine({"en_mig", Path("carrier.png"), Path("info.png"), Path("out.png"), "0"}).status, 0);
  const cv::Mat out = Load(Path("out.png"));
  for (int r = 0; r < 20; ++r) {
    for (int c = 0; c < 20; ++c) {
      ASSERT_EQ(out.at<cv::Vec3b>(r, c), cv::Vec3b(c < 10 ? 255 : 254, 255, 255)) << r << "," << c;
    }
  }
}

TEST(ParityPlane, EveryChannelBecomesTheLowestBitOfChannelK) {
  cv::Mat picture(1, 3, CV_8UC3);
  picture.at<cv::Vec3b>(0, 0) = {1, 2, 4};
  picture.at<cv::Vec3b>(0, 1) = {2, 3, 4};
  picture.at<cv::Vec3b>(0, 2) = {255, 255, 255};
  ParityPlane(picture, 1);
  EXPECT_EQ(picture.at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, 0));
  EXPECT_EQ(picture.at<cv::Vec3b>(0, 1), cv::Vec3b(255, 255, 255));
  EXPECT_EQ(picture.at<cv::Vec3b>(0, 2), cv::Vec3b(255, 255, 255));
}

TEST_F(EngineTest, InfoPictureThatDoesNotFitFails) {
  Save(Path("carrier.png"), PhotoLike(40, 40, 7));
  Save(Path("info.png"), PhotoLike(50, 50, 8));  // T = 32 < 100: kept at 50 x 50
  const EngineRun run = RunEngine({"en_mig", Path("carrier.png"), Path("info.png"), Path("out.png"), "0"});
  ExpectFailure(run, Path("info.png"), Path("out.png"));
}

TEST_F(EngineTest, InfoPictureThatShrinksToNothingFails) {
  Save(Path("carrier.png"), PhotoLike(50, 50, 7));
  Save(Path("info.png"), PhotoLike(1, 100, 8));  // T = 40: 0 rows x 40 columns
  const EngineRun run = RunEngine({"en_mig", Path("carrier.png"), Path("info.png"), Path("out.png"), "0"});
  ExpectFailure(run, Path("info.png"), Path("out.png"));
}

class SelectorOutOfRange : public EngineTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SelectorOutOfRange, OneChannelVerbsFail) {
  Save(Path("in.png"), PhotoLike(20, 20, 9));
  Save(Path("info.png"), Pattern());
  ExpectFailure(RunEngine({"en_mig", Path("in.png"), Path("info.png"), Path("out.png"), GetParam()}), Path("in.png"),
                Path("out.png"));
  ExpectFailure(RunEngine({"de_mig", Path("in.png"), Path("out.png"), GetParam()}), Path("in.png"), Path("out.png"));
  ExpectFailure(RunEngine({"en_dtf", Path("in.png"), Path("info.png"), Path("out.png"), GetParam()}), Path("in.png"),
                Path("out.png"));
  ExpectFailure(RunEngine({"de_dtf", Path("in.png"), Path("out.png"), GetParam()}), Path("in.png"), Path("out.png"));
  ExpectFailure(RunEngine({"read_mig", Path("in.png"), GetParam()}, nullptr, 20), Path("in.png"), Path("out.png"));
  ExpectFailure(RunEngine({"read_dtf", Path("in.png"), GetParam()}, nullptr, 20), Path("in.png"), Path("out.png"));
}

INSTANTIATE_TEST_SUITE_P(Selectors, SelectorOutOfRange, ::testing::Values("3", "-1", "99999999999"));

}  // namespace
}  // namespace murk::testing
