// The fixed console text, the argument echo and dispatch by exact verb and word count.
#include "dispatch.h"
#include "engine_test_util.h"

#include <climits>

namespace murk::testing {
namespace {

const std::string kFixedText =
    " Murkwell - ver0.8 -  \n"
    " Simple Steganography tool \n"
    " Lumivex picture engine \n"
    "\n"
    "\n"
    "-----奇偶位处理-----\n"
    "en_mig  in_flie info_img out_flie  rgb  图片编码写入\n"
    "de_mig  in_flie  out_flie rgb\t图片解码写出\n"
    "read_mig in_flie rgb 显示隐藏图片内容\n"
    "\n"
    "en_bin in_image_flie  info_bin 文件编码写入\n"
    "de_bin in_image_flie\tinfo_bin 文件编码写出\n"
    "\n"
    "en_bin_A in_image_flie  info_bin 自适应深度文件编码写入\n"
    "de_bin_A in_image_flie\tinfo_bin 自适应深度文件编码写出\n"
    "\n"
    "-----DTF频域处理-----\n"
    "read_dtf in_flie rgb 显色图片指定通道dtf频域\n"
    "read_dtf_3 in_flie 显色图片3通道dtf频域\n"
    "\n"
    "en_dtf in_f info_f out_f rgb 图片指定通道dtf频域信息写入\n"
    "de_dtf in_f out_f rgb 图片指定通道dtf频域信息写出\n"
    "\n"
    "en_dtf_3 in_f info_f out_f  图片3通道dtf频域信息写入\n"
    "de_dtf_3  in_f out_f 图片3通道dtf频域信息写出\n"
    "\n"
    "-----其他处理-----\n"
    "resize in_f out_f w h\n"
    "\n";

const std::string kSeparator = "\n-----------------\n";

TEST(Console, RunWithoutArgumentsPrintsBannerUsageEchoAndSeparator) {
  const EngineRun run = RunEngine({});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, kFixedText + "0/1:" + EnginePath() + "\n" + kSeparator);
  EXPECT_EQ(run.err, "");
}

struct NoVerbCase {
  std::vector<std::string> args;
  std::string err;  // the one stderr line
};

class NoVerbRuns : public EngineTest, public ::testing::WithParamInterface<NoVerbCase> {};

// Nothing runs for a verb in other letter case, with a trailing blank, unknown, or with one
// word too few or too many: the fixed text and the echo, no file touched, and a failure
// status with the reason on stderr (a caller must not take such a run for a done one).
TEST_P(NoVerbRuns, PrintsTheFixedTextAndEchoAndFails) {
  Save(Path("in.png"), PhotoLike(8, 8, 1));
  std::vector<std::string> args = GetParam().args;
  for (std::string& a : args) {
    if (a.rfind("@", 0) == 0) a = Path(a.substr(1));
  }
  const EngineRun run = RunEngine(args);
  EXPECT_EQ(run.status, 1);
  std::string echo = "0/" + std::to_string(args.size() + 1) + ":" + EnginePath() + "\n";
  for (std::size_t i = 0; i < args.size(); ++i) {
    echo += std::to_string(i + 1) + "/" + std::to_string(args.size() + 1) + ":" + args[i] + "\n";
  }
  EXPECT_EQ(run.out, kFixedText + echo + kSeparator);
  EXPECT_EQ(run.err, GetParam().err + "\n");
  EXPECT_EQ(Files(), std::vector<std::string>{"in.png"});
}

INSTANTIATE_TEST_SUITE_P(
    Dispatch, NoVerbRuns,
    ::testing::Values(
        NoVerbCase{{"EN_BIN", "@in.png", "@p.bin", "@out.png"}, "Murkweller: unknown verb: EN_BIN"},
        NoVerbCase{{"en_bin ", "@in.png", "@p.bin", "@out.png"}, "Murkweller: unknown verb: en_bin "},
        NoVerbCase{{"en_bin", "@in.png", "@out.png"}, "Murkweller: en_bin takes 3 arguments, not 2"},
        NoVerbCase{{"de_mig", "@in.png", "@out.png", "0", "extra"}, "Murkweller: de_mig takes 3 arguments, not 4"},
        NoVerbCase{{"resize", "@in.png", "@out.png", "4"}, "Murkweller: resize takes 4 arguments, not 3"},
        NoVerbCase{{"help"}, "Murkweller: unknown verb: help"}));

TEST_F(EngineTest, ArgumentWithBlanksIsEchoedAsOneWord) {
  const std::string spaced = Path("a picture with  blanks.png");
  const EngineRun run = RunEngine({"de_bin", spaced});
  EXPECT_EQ(run.status, 1);  // one word short: nothing runs
  EXPECT_NE(run.out.find("\n2/3:" + spaced + "\n"), std::string::npos) << run.out;
}

TEST_F(EngineTest, VerbNameLineFollowsTheSeparator) {
  Save(Path("in.png"), PhotoLike(4, 4, 2));
  const EngineRun run = RunEngine({"de_mig", Path("in.png"), Path("out.png"), "0"});
  EXPECT_EQ(run.status, 0);
  const std::string tail = kSeparator + "de_mig\n";
  ASSERT_GE(run.out.size(), tail.size());
  EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
}

struct NumberCase {
  const char* word;
  int value;
};

class ReadNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ReadNumberTest, ReadsAsStrtolClampedTo32Bits) {
  EXPECT_EQ(ReadNumber(GetParam().word), GetParam().value) << "word '" << GetParam().word << "'";
}

INSTANTIATE_TEST_SUITE_P(Numbers, ReadNumberTest,
                         ::testing::Values(NumberCase{"2", 2}, NumberCase{"2x", 2}, NumberCase{" 2", 2},
                                           NumberCase{"\t 7", 7}, NumberCase{"x", 0}, NumberCase{"", 0},
                                           NumberCase{"+3", 3}, NumberCase{"-1", -1}, NumberCase{"0x10", 0},
                                           NumberCase{"- 4", 0}, NumberCase{"2147483647", INT_MAX},
                                           NumberCase{"2147483648", INT_MAX},
                                           NumberCase{"-99999999999999999999999", INT_MIN}));

// The selector word "2x" or " 2" selects channel 2 and "x" channel 0, as the engine runs.
TEST_F(EngineTest, ChannelSelectorWordsReadAsNumbers) {
  cv::Mat picture(1, 3, CV_8UC3);
  picture.at<cv::Vec3b>(0, 0) = {1, 0, 0};  // only blue odd
  picture.at<cv::Vec3b>(0, 1) = {0, 0, 1};  // only red odd
  picture.at<cv::Vec3b>(0, 2) = {0, 0, 0};
  Save(Path("in.png"), picture);
  const std::pair<const char*, int> cases[] = {{"2x", 2}, {" 2", 2}, {"x", 0}};
  for (const auto& [word, channel] : cases) {
    const std::string out = Path(std::string("plane") + std::to_string(channel) + ".png");
    ASSERT_EQ(RunEngine({"de_mig", Path("in.png"), out, word}).status, 0);
    const cv::Mat plane = Load(out);
    EXPECT_EQ(plane.at<cv::Vec3b>(0, 0)[0], channel == 0 ? 255 : 0) << word;
    EXPECT_EQ(plane.at<cv::Vec3b>(0, 1)[0], channel == 2 ? 255 : 0) << word;
  }
}

}  // namespace
}  // namespace murk::testing
