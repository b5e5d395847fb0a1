// Nearest-neighbour scaling and the resize verb.
#include "engine_test_util.h"
#include "resize.h"

#include <opencv2/imgproc.hpp>

namespace murk::testing {
namespace {

TEST(NearestResize, ShrinkingTakesEveryFourthRowAndThirdColumn) {
  const cv::Mat src = PhotoLike(200, 300, 1);
  const cv::Mat out = NearestResize(src, 50, 100);
  ASSERT_EQ(out.size(), cv::Size(100, 50));
  for (int i = 0; i < 50; ++i) {
    for (int j = 0; j < 100; ++j) ASSERT_EQ(out.at<cv::Vec3b>(i, j), src.at<cv::Vec3b>(4 * i, 3 * j));
  }
}

TEST(NearestResize, EnlargingRepeatsPixelsAndTheOwnSizeCopies) {
  const cv::Mat src = PhotoLike(2, 2, 2);
  const cv::Mat out = NearestResize(src, 4, 4);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) ASSERT_EQ(out.at<cv::Vec3b>(i, j), src.at<cv::Vec3b>(i / 2, j / 2));
  }
  const cv::Mat same = PhotoLike(7, 5, 3);
  EXPECT_EQ(cv::norm(NearestResize(same, 7, 5), same, cv::NORM_INF), 0);
}

// The formula is the library's nearest-neighbour resize, for awkward ratios too.
TEST(NearestResize, MatchesTheLibraryResize) {
  const int sizes[][4] = {{100, 300, 150, 150}, {7, 13, 31, 5}, {97, 89, 240, 240}, {10, 10, 3, 17}, {1, 1, 9, 4}};
  for (const auto& s : sizes) {
    const cv::Mat src = PhotoLike(s[0], s[1], 4);
    cv::Mat expected;
    cv::resize(src, expected, cv::Size(s[3], s[2]), 0, 0, cv::INTER_NEAREST);
    EXPECT_EQ(cv::norm(NearestResize(src, s[2], s[3]), expected, cv::NORM_INF), 0)
        << s[0] << "x" << s[1] << " -> " << s[2] << "x" << s[3];
  }
}

// Shrinking within the picture's own buffer gives the same pixels as into a new one.
TEST(NearestResize, InPlaceShrinkMatchesACopy) {
  const int sizes[][4] = {{200, 300, 50, 100}, {7, 13, 7, 13}, {97, 89, 96, 3}, {10, 10, 1, 10}, {9, 4, 9, 1},
                          {1, 1, 1, 1}, {31, 17, 30, 17}};
  for (const auto& s : sizes) {
    const cv::Mat src = PhotoLike(s[0], s[1], 8);
    cv::Mat work = src.clone();
    EXPECT_EQ(cv::norm(ShrinkInPlace(work, s[2], s[3]), NearestResize(src, s[2], s[3]), cv::NORM_INF), 0)
        << s[0] << "x" << s[1] << " -> " << s[2] << "x" << s[3];
  }
}

// The first size is the row count, the second the column count.
TEST_F(EngineTest, ResizeVerbTakesRowsThenColumns) {
  const cv::Mat src = PhotoLike(200, 300, 5);
  Save(Path("in.png"), src);
  const EngineRun run = RunEngine({"resize", Path("in.png"), Path("out.png"), "50", "100"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(cv::norm(Load(Path("out.png")), NearestResize(src, 50, 100), cv::NORM_INF), 0);
  ASSERT_EQ(RunEngine({"resize", Path("in.png"), Path("wide.png"), "100", "450"}).status, 0);
  EXPECT_EQ(cv::norm(Load(Path("wide.png")), NearestResize(src, 100, 450), cv::NORM_INF), 0);
  ASSERT_EQ(RunEngine({"resize", Path("in.png"), Path("same.png"), "200", "300"}).status, 0);
  EXPECT_EQ(cv::norm(Load(Path("same.png")), src, cv::NORM_INF), 0);
}

class ResizeSizeNotPositive : public EngineTest,
                              public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(ResizeSizeNotPositive, Fails) {
  Save(Path("in.png"), PhotoLike(10, 10, 6));
  const EngineRun run = RunEngine({"resize", Path("in.png"), Path("out.png"), GetParam().first, GetParam().second});
  ExpectFailure(run, Path("out.png"), Path("out.png"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResizeSizeNotPositive,
                         ::testing::Values(std::make_pair("0", "10"), std::make_pair("10", "-3"),
                                           std::make_pair("x", "x"), std::make_pair("2000000", "2000000")));

}  // namespace
}  // namespace murk::testing
