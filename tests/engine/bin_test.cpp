// File bits: en_bin / de_bin (depth 1) and en_bin_A / de_bin_A (depth mark, depths 2..8).
#include "bin.h"
#include "engine_test_util.h"
#include "payload_file.h"

#include "common/bit_capacity.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>

namespace murk::testing {
namespace {

namespace fs = std::filesystem;

// The writers and readers transcribed step by step, one bit and one fetch at a time, as the
// reference for the engine's grouped loops.
struct Fetcher {
  const std::vector<std::uint8_t>& payload;
  std::size_t pos = 0;
  std::uint8_t Next() { return pos < payload.size() ? payload[pos++] : (++pos, std::uint8_t(0xff)); }
};

void ReferenceEnBin(cv::Mat& picture, const std::vector<std::uint8_t>& payload) {
  for (int r = 0; r < picture.rows; ++r) {
    for (int c = 0; c < picture.cols; ++c) {
      for (int k = 0; k < 3; ++k) {
        std::uint8_t& v = picture.at<cv::Vec3b>(r, c)[k];
        if (v % 2 == 1) v = v == 255 ? 254 : v + 1;
      }
    }
  }
  const std::size_t L = payload.size();
  Fetcher fetch{payload};
  std::uint8_t current = fetch.Next();
  std::size_t fetched = 0;
  int bit = 0;
  for (int r = 0; r < picture.rows; ++r) {
    for (int c = 0; c < picture.cols; ++c) {
      if (fetched > L) return;
      for (int k = 0; k < 3; ++k) {
        if (bit == 8) {
          current = fetch.Next();
          ++fetched;
          bit = 0;
        }
        if ((current >> (7 - bit)) & 1) picture.at<cv::Vec3b>(r, c)[k] += 1;
        ++bit;
      }
    }
  }
}

void ReferenceEnBinA(cv::Mat& picture, const std::vector<std::uint8_t>& payload, int d) {
  const std::size_t L = payload.size();
  Fetcher fetch{payload};
  std::uint8_t current = fetch.Next();
  std::size_t fetched = 0;
  int bit = 0;
  for (int r = 0; r < picture.rows; ++r) {
    for (int c = 0; c < picture.cols; ++c) {
      if (fetched > L) return;
      if (r == 0 && c == 0) continue;
      for (int k = 0; k < 3; ++k) {
        std::uint8_t& v = picture.at<cv::Vec3b>(r, c)[k];
        for (int position = 0; position < d; ++position) {
          if (bit == 8) {
            current = fetch.Next();
            ++fetched;
            bit = 0;
          }
          const int b = (current >> (7 - bit)) & 1;
          v = static_cast<std::uint8_t>((v & ~(1 << position)) | (b << position));
          ++bit;
        }
      }
    }
  }
}

std::vector<std::uint8_t> ReferenceRead(const cv::Mat& picture, int d, bool skip_first) {
  std::vector<std::uint8_t> out;
  std::uint8_t byte = 0;
  int counter = 0;
  for (int r = 0; r < picture.rows; ++r) {
    for (int c = 0; c < picture.cols; ++c) {
      if (skip_first && r == 0 && c == 0) continue;
      for (int k = 0; k < 3; ++k) {
        for (int position = 0; position < d; ++position) {
          if (counter == 8) {
            out.push_back(byte);
            byte = 0;
            counter = 0;
          }
          const int b = (picture.at<cv::Vec3b>(r, c)[k] >> position) & 1;
          byte = static_cast<std::uint8_t>(byte | (b << (7 - counter)));
          ++counter;
        }
      }
    }
  }
  return out;
}

std::vector<std::uint8_t> Extract(const cv::Mat& picture, int d, bool skip_first) {
  std::vector<std::uint8_t> out;
  const std::size_t skip = skip_first ? 3 : 0;
  ExtractStream(picture.data + skip, picture.total() * 3 - skip, d,
                [&out](const std::uint8_t* data, std::size_t n) { out.insert(out.end(), data, data + n); });
  return out;
}

struct LayoutCase {
  int rows, cols;
  std::size_t length;
};

// Sizes from one pixel upward and payloads from empty to more than any depth holds.
const LayoutCase kLayoutCases[] = {
    {1, 1, 0},   {1, 1, 5},  {1, 2, 0},  {1, 3, 0},   {1, 3, 1},    {2, 2, 1},    {3, 5, 0},
    {3, 5, 2},   {3, 5, 6},  {3, 5, 40}, {7, 11, 13}, {7, 11, 28},  {7, 11, 29},  {16, 16, 95},
    {16, 16, 96}, {16, 16, 97}, {16, 16, 300}, {16, 16, 700}, {16, 16, 1000}, {9, 40, 123},
};

TEST(FileBitsLayout, EnBinMatchesTheBitByBitWalk) {
  for (const LayoutCase& tc : kLayoutCases) {
    SCOPED_TRACE(::testing::Message() << tc.rows << "x" << tc.cols << " L=" << tc.length);
    const cv::Mat source = PhotoLike(tc.rows, tc.cols, tc.length + 7);
    const std::vector<std::uint8_t> payload = RandomBytes(tc.length, tc.rows * 31 + tc.cols);
    cv::Mat expected = source.clone();
    ReferenceEnBin(expected, payload);
    cv::Mat actual = source.clone();
    PayloadStream stream = test_shared::PayloadOf(payload);
    EmbedDepth1(actual, stream);
    EXPECT_EQ(cv::norm(expected, actual, cv::NORM_INF), 0);
    EXPECT_EQ(Extract(actual, 1, false), ReferenceRead(actual, 1, false));
  }
}

TEST(FileBitsLayout, EnBinAMatchesTheBitByBitWalkAtEveryDepth) {
  for (const LayoutCase& tc : kLayoutCases) {
    const cv::Mat source = PhotoLike(tc.rows, tc.cols, tc.length + 11);
    const std::vector<std::uint8_t> payload = RandomBytes(tc.length, tc.rows * 17 + tc.cols);
    std::ostringstream console;
    cv::Mat actual = source.clone();
    PayloadStream stream = test_shared::PayloadOf(payload);
    const int d = EmbedAdaptive(actual, stream, console);
    SCOPED_TRACE(::testing::Message() << tc.rows << "x" << tc.cols << " L=" << tc.length << " d=" << d);
    cv::Mat expected = source.clone();
    expected.at<cv::Vec3b>(0, 0)[0] = static_cast<std::uint8_t>(DepthMark(source.at<cv::Vec3b>(0, 0)[0], d));
    ReferenceEnBinA(expected, payload, d);
    EXPECT_EQ(cv::norm(expected, actual, cv::NORM_INF), 0);
    for (int depth = 1; depth <= 8; ++depth) {
      EXPECT_EQ(Extract(actual, depth, true), ReferenceRead(actual, depth, true)) << "depth " << depth;
    }
  }
}

TEST(FileBitsLayout, EmptyPayloadAtDepth1SetsTheFirstNineSamples) {
  cv::Mat picture(2, 4, CV_8UC3, cv::Scalar(7, 200, 255));
  PayloadStream stream = test_shared::PayloadOf({});
  EmbedDepth1(picture, stream);
  const std::uint8_t* s = picture.data;
  const std::uint8_t evened[3] = {8, 200, 254};
  for (int j = 0; j < 24; ++j) EXPECT_EQ(s[j], evened[j % 3] + (j < 9 ? 1 : 0)) << "sample " << j;
}

TEST(FileBitsLayout, OneBytePayloadThenTenFillBitsThenZeros) {
  cv::Mat picture(3, 4, CV_8UC3, cv::Scalar(0, 0, 0));
  PayloadStream stream = test_shared::PayloadOf({0x41});
  EmbedDepth1(picture, stream);
  const int expected[36] = {0, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  for (int j = 0; j < 36; ++j) EXPECT_EQ(picture.data[j] & 1, expected[j]) << "sample " << j;
}

TEST(FileBitsLayout, EmptyPayloadAtDepth8FillsOnlyTheSecondPixel) {
  const cv::Mat source = PhotoLike(3, 3, 5);
  cv::Mat picture = source.clone();
  std::ostringstream console;
  PayloadStream stream = test_shared::PayloadOf({});
  ASSERT_EQ(EmbedAdaptive(picture, stream, console), 8);
  EXPECT_EQ(picture.at<cv::Vec3b>(0, 0)[0] % 10, 6);
  EXPECT_EQ(picture.at<cv::Vec3b>(0, 1), cv::Vec3b(255, 255, 255));
  EXPECT_EQ(picture.at<cv::Vec3b>(0, 0)[1], source.at<cv::Vec3b>(0, 0)[1]);
  EXPECT_EQ(picture.at<cv::Vec3b>(0, 0)[2], source.at<cv::Vec3b>(0, 0)[2]);
  for (int p = 2; p < 9; ++p) EXPECT_EQ(picture.at<cv::Vec3b>(p / 3, p % 3), source.at<cv::Vec3b>(p / 3, p % 3));
}

struct MarkCase {
  int v, d, mark;
};
class DepthMarkTest : public ::testing::TestWithParam<MarkCase> {};

TEST_P(DepthMarkTest, MarkKeepsTheTensAndReadsBack) {
  const MarkCase c = GetParam();
  EXPECT_EQ(DepthMark(c.v, c.d), c.mark);
  EXPECT_EQ(DepthFromMark(c.mark), c.d);
}

INSTANTIATE_TEST_SUITE_P(Marks, DepthMarkTest,
                         ::testing::Values(MarkCase{123, 2, 120}, MarkCase{123, 8, 116}, MarkCase{255, 3, 241},
                                           MarkCase{5, 8, 6}, MarkCase{0, 8, 6}, MarkCase{9, 8, 6},
                                           MarkCase{10, 8, 6}, MarkCase{249, 7, 245}, MarkCase{250, 2, 240},
                                           MarkCase{0, 2, 0}, MarkCase{99, 5, 93}));

TEST(DepthMark, LastDigitsSevenToNineReadAsDepth8) {
  EXPECT_EQ(DepthFromMark(7), 8);
  EXPECT_EQ(DepthFromMark(118), 8);
  EXPECT_EQ(DepthFromMark(249), 8);
  EXPECT_EQ(DepthFromMark(255), 7);
}

TEST(AdaptiveDepth, RatioRoundedUpAndHeldWithinTwoToEight) {
  const double Q = 16 * 16 * 3 * 0.125;
  EXPECT_EQ(common::AdaptiveDepth(0), 8);                // empty payload
  EXPECT_EQ(common::AdaptiveDepth(std::nan("")), 8);     // empty picture
  EXPECT_EQ(common::AdaptiveDepth(1 / Q), 2);
  EXPECT_EQ(common::AdaptiveDepth(Q / Q), 2);            // L == Q
  EXPECT_EQ(common::AdaptiveDepth((2 * Q + 1) / Q), 3);  // L == 2Q + 1
  EXPECT_EQ(common::AdaptiveDepth(7.5), 8);
  EXPECT_EQ(common::AdaptiveDepth(8.0), 8);
  EXPECT_EQ(common::AdaptiveDepth(9 * Q / Q), 8);        // cut payload
  EXPECT_EQ(common::AdaptiveDepth(1e12), 8);
  EXPECT_EQ(common::AdaptiveDepth(std::numeric_limits<double>::infinity()), 8);
}

// Through the binary: what en_bin writes, de_bin gives back, followed by the fill bytes.
TEST_F(EngineTest, EnBinThenDeBinGivesThePayloadBack) {
  Save(Path("in.png"), PhotoLike(24, 30, 3));
  const std::vector<std::uint8_t> payload = RandomBytes(200, 9);
  WriteBytes(Path("p.bin"), payload);
  const EngineRun write = RunEngine({"en_bin", Path("in.png"), Path("p.bin"), Path("out.png")});
  ASSERT_EQ(write.status, 0) << write.err;
  EXPECT_EQ(write.err, "");
  const EngineRun read = RunEngine({"de_bin", Path("out.png"), Path("back.bin")});
  ASSERT_EQ(read.status, 0) << read.err;
  const std::vector<std::uint8_t> back = ReadBytes(Path("back.bin"));
  ASSERT_EQ(back.size(), (3u * 24 * 30 - 1) / 8);
  EXPECT_TRUE(std::equal(payload.begin(), payload.end(), back.begin()));
  EXPECT_EQ(back[200], 0xff);
  // Walk ends with the pixel holding bit 8 * 201: bits 1608..1610, all fill.
  EXPECT_EQ(back[201], 0xe0);
  for (std::size_t i = 202; i < back.size(); ++i) ASSERT_EQ(back[i], 0) << i;
  EXPECT_EQ(Files(), (std::vector<std::string>{"back.bin", "in.png", "out.png", "p.bin"}));
}

class AdaptiveRoundTrip : public EngineTest, public ::testing::WithParamInterface<int> {};

// A payload sized for depth d (just over d - 1 times the one-bit capacity) comes back at d.
TEST_P(AdaptiveRoundTrip, PayloadComesBackAtTheChosenDepth) {
  const int d = GetParam();
  const int rows = 16, cols = 16;
  const std::size_t Q = rows * cols * 3 / 8;  // 96 bytes
  const std::size_t length = d == 2 ? 50 : (d - 1) * Q + 1;
  Save(Path("in.png"), PhotoLike(rows, cols, 40 + d));
  const std::vector<std::uint8_t> payload = RandomBytes(length, d);
  WriteBytes(Path("p.bin"), payload);
  const EngineRun write = RunEngine({"en_bin_A", Path("in.png"), Path("p.bin"), Path("out.png")});
  ASSERT_EQ(write.status, 0) << write.err;
  std::ostringstream ratio;
  ratio << static_cast<double>(length) / 96.0;
  const std::string lines = "en_bin_A\nsize:" + std::to_string(length) + "\npxbit/8:96\n" + ratio.str() +
                            "\n计算深度：" + std::to_string(d) + "\n";
  ASSERT_GE(write.out.size(), lines.size());
  EXPECT_EQ(write.out.substr(write.out.size() - lines.size()), lines);

  const EngineRun read = RunEngine({"de_bin_A", Path("out.png"), Path("back.bin")});
  ASSERT_EQ(read.status, 0) << read.err;
  const std::string depth_line = "de_bin_A\n判断深度:" + std::to_string(d);
  EXPECT_EQ(read.out.substr(read.out.size() - depth_line.size()), depth_line);
  const std::vector<std::uint8_t> back = ReadBytes(Path("back.bin"));
  ASSERT_EQ(back.size(), (3u * d * (rows * cols - 1) - 1) / 8);
  EXPECT_TRUE(std::equal(payload.begin(), payload.end(), back.begin()));
  EXPECT_EQ(back[length], 0xff);
}

INSTANTIATE_TEST_SUITE_P(Depths, AdaptiveRoundTrip, ::testing::Range(2, 9));

TEST_F(EngineTest, PayloadLargerThanDepth8HoldsIsCut) {
  Save(Path("in.png"), PhotoLike(16, 16, 77));
  const std::vector<std::uint8_t> payload = RandomBytes(9 * 96, 78);  // L = 9 Q
  WriteBytes(Path("p.bin"), payload);
  ASSERT_EQ(RunEngine({"en_bin_A", Path("in.png"), Path("p.bin"), Path("out.png")}).status, 0);
  ASSERT_EQ(RunEngine({"de_bin_A", Path("out.png"), Path("back.bin")}).status, 0);
  const std::vector<std::uint8_t> back = ReadBytes(Path("back.bin"));
  ASSERT_EQ(back.size(), 3u * 255 - 1);
  EXPECT_TRUE(std::equal(back.begin(), back.end(), payload.begin()));
}

struct ReadCountCase {
  int rows, cols, mark;
  std::size_t de_bin_bytes, de_bin_a_bytes;
};
class ReadByteCounts : public EngineTest, public ::testing::WithParamInterface<ReadCountCase> {};

// The readers drop the byte under construction: floor((3hw - 1) / 8) and
// floor((3d(hw - 1) - 1) / 8) bytes, none for one pixel.
TEST_P(ReadByteCounts, ReadersWriteTheCompleteBytesButTheLast) {
  const ReadCountCase c = GetParam();
  cv::Mat picture = PhotoLike(c.rows, c.cols, 3);
  picture.at<cv::Vec3b>(0, 0)[0] = static_cast<std::uint8_t>(c.mark);
  Save(Path("in.png"), picture);
  ASSERT_EQ(RunEngine({"de_bin", Path("in.png"), Path("a.bin")}).status, 0);
  ASSERT_EQ(RunEngine({"de_bin_A", Path("in.png"), Path("b.bin")}).status, 0);
  ASSERT_TRUE(Exists(Path("a.bin")));
  ASSERT_TRUE(Exists(Path("b.bin")));
  EXPECT_EQ(ReadBytes(Path("a.bin")).size(), c.de_bin_bytes);
  EXPECT_EQ(ReadBytes(Path("b.bin")).size(), c.de_bin_a_bytes);
}

INSTANTIATE_TEST_SUITE_P(Counts, ReadByteCounts,
                         ::testing::Values(ReadCountCase{1, 1, 120, 0, 0}, ReadCountCase{1, 2, 120, 0, 0},
                                           ReadCountCase{1, 3, 120, 1, 1}, ReadCountCase{2, 2, 120, 1, 2},
                                           ReadCountCase{3, 5, 127, 5, 41}, ReadCountCase{3, 5, 53, 5, 26},
                                           ReadCountCase{1, 2, 6, 0, 2}));

// A one-pixel picture: en_bin_A writes only the mark, de_bin_A an empty file.
TEST_F(EngineTest, OnePixelPictureHoldsOnlyTheMark) {
  Save(Path("in.png"), cv::Mat(1, 1, CV_8UC3, cv::Scalar(123, 45, 67)));
  WriteBytes(Path("p.bin"), RandomBytes(10, 1));
  ASSERT_EQ(RunEngine({"en_bin_A", Path("in.png"), Path("p.bin"), Path("out.png")}).status, 0);
  EXPECT_EQ(Load(Path("out.png")).at<cv::Vec3b>(0, 0), cv::Vec3b(116, 45, 67));
  ASSERT_EQ(RunEngine({"de_bin_A", Path("out.png"), Path("back.bin")}).status, 0);
  EXPECT_TRUE(Exists(Path("back.bin")));
  EXPECT_TRUE(ReadBytes(Path("back.bin")).empty());
}

class OpenErrorTest : public EngineTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OpenErrorTest, UnopenablePayloadSaysOpenErrorAndWritesNothing) {
  Save(Path("in.png"), PhotoLike(8, 8, 1));
  fs::create_directory(Path("folder"));
  for (const char* payload : {"missing.bin", "folder"}) {
    const EngineRun run = RunEngine({GetParam(), Path("in.png"), Path(payload), Path("out.png")});
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.err, "open error!\n");
    const std::string tail = std::string("-----------------\n") + GetParam() + "\n";
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail) << "nothing printed of its own";
    EXPECT_FALSE(Exists(Path("out.png")));
  }
  EXPECT_EQ(Files(), (std::vector<std::string>{"folder", "in.png"}));
}

INSTANTIATE_TEST_SUITE_P(Writers, OpenErrorTest, ::testing::Values("en_bin", "en_bin_A"));

}  // namespace
}  // namespace murk::testing
