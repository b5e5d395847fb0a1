// Bad pictures and outputs: every failure is one stderr line, a non-zero status and no
// output file; nothing crashes or hangs.
#include "engine_test_util.h"
#include "forged_pictures.h"
#include "picture_io.h"

#include <opencv2/imgcodecs.hpp>

#include <filesystem>

#include <sys/stat.h>

namespace murk::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Encode(const char* extension, const cv::Mat& picture) {
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(cv::imencode(extension, picture, bytes));
  return bytes;
}

void PutBe32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// A real PNG whose header declares width x height (checksum fixed, pixel data unchanged).
std::vector<std::uint8_t> PngDeclaring(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> png = Encode(".png", PhotoLike(4, 4, 1));
  PutBe32(png, 16, width);
  PutBe32(png, 20, height);
  PutBe32(png, 29, static_cast<std::uint32_t>(crc32(0, &png[12], 17)));
  return png;
}

// A real JPEG whose frame header declares width x height.
std::vector<std::uint8_t> JpegDeclaring(std::uint16_t width, std::uint16_t height) {
  std::vector<std::uint8_t> jpeg = Encode(".jpg", PhotoLike(8, 8, 1));
  EXPECT_TRUE(test_shared::DeclareJpegSize(jpeg, width, height)) << "no frame header";
  return jpeg;
}

std::vector<std::uint8_t> BmpHeaderDeclaring(std::int32_t width, std::int32_t height) {
  std::vector<std::uint8_t> bmp(54, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  auto put = [&bmp](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put(2, 54);
  put(10, 54);
  put(14, 40);
  put(18, static_cast<std::uint32_t>(width));
  put(22, static_cast<std::uint32_t>(height));
  bmp[26] = 1;
  bmp[28] = 24;
  return bmp;
}

// A JPEG with an application segment right after its start whose content holds
// end-of-image and start-of-scan byte pairs, which only its length tells apart from markers.
std::vector<std::uint8_t> JpegWithMarkersInASegment(const cv::Mat& picture) {
  std::vector<std::uint8_t> jpeg = Encode(".jpg", picture);
  const std::uint8_t segment[] = {0xff, 0xef, 0x00, 0x0a, 0xff, 0xd9, 0xff, 0xda, 0xff, 0xd9, 0x00, 0x00};
  jpeg.insert(jpeg.begin() + 2, std::begin(segment), std::end(segment));
  return jpeg;
}

// A JPEG on which the decoder's first warning is not about a cut: stray bytes after its
// first segment, or a JFIF revision it does not know. It prints its first warning only.
std::vector<std::uint8_t> JpegWarnedFirst(const cv::Mat& picture, bool stray) {
  std::vector<std::uint8_t> jpeg = Encode(".jpg", picture);
  EXPECT_TRUE(jpeg[3] == 0xe0 && jpeg[11] == 1) << "no JFIF segment first";
  if (stray) {
    jpeg.insert(jpeg.begin() + 4 + ((jpeg[4] << 8) | jpeg[5]), {0x12, 0x34, 0x56});
  } else {
    jpeg[11] = 2;
  }
  return jpeg;
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

void Append(std::vector<std::uint8_t>& b, std::initializer_list<std::uint32_t> words, bool big_endian) {
  for (std::uint32_t v : words) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(big_endian ? v >> (24 - 8 * i) : v >> (8 * i)));
  }
}

// Headers of the other readable formats, each declaring width x height, with no pixels.
std::vector<std::uint8_t> TiffDeclaring(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> b = {'I', 'I', 42, 0, 8, 0, 0, 0, 2, 0};
  for (auto [tag, value] : {std::pair<std::uint16_t, std::uint32_t>{256, width}, {257, height}}) {
    b.insert(b.end(), {static_cast<std::uint8_t>(tag), static_cast<std::uint8_t>(tag >> 8), 4, 0, 1, 0, 0, 0});
    Append(b, {value}, false);
  }
  Append(b, {0}, false);
  return b;
}

std::vector<std::uint8_t> SunRasterDeclaring(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> b;
  Append(b, {0x59a66a95u, width, height, 24, 0, 1, 0, 0}, true);
  return b;
}

std::vector<std::uint8_t> WebpDeclaring(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> b = Bytes("RIFF");
  Append(b, {22}, false);
  const std::vector<std::uint8_t> rest = Bytes("WEBPVP8X");
  b.insert(b.end(), rest.begin(), rest.end());
  Append(b, {10, 0}, false);
  for (std::uint32_t v : {width - 1, height - 1}) {
    b.insert(b.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16)});
  }
  return b;
}

std::vector<std::uint8_t> Jp2Declaring(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> b = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0d, 0x0a, 0x87, 0x0a};
  Append(b, {20}, true);
  for (const char* word : {"ftyp", "jp2 "}) b.insert(b.end(), word, word + 4);
  Append(b, {0}, true);
  b.insert(b.end(), {'j', 'p', '2', ' '});
  Append(b, {30}, true);
  b.insert(b.end(), {'j', 'p', '2', 'h'});
  Append(b, {22}, true);
  b.insert(b.end(), {'i', 'h', 'd', 'r'});
  Append(b, {height, width}, true);
  b.insert(b.end(), {0, 3, 7, 7, 0, 0});
  return b;
}

std::vector<std::uint8_t> ExrDeclaring(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> b;
  Append(b, {20000630u, 2}, false);
  const std::string attribute("dataWindow\0box2i\0", 17);
  b.insert(b.end(), attribute.begin(), attribute.end());
  Append(b, {16, 0, 0, width - 1, height - 1}, false);
  b.push_back(0);
  return b;
}

std::vector<std::uint8_t> Half(std::vector<std::uint8_t> bytes) {
  bytes.resize(bytes.size() / 2);
  return bytes;
}

struct BadPicture {
  const char* name;
  const char* problem;  // a word the stderr line holds
  // The analysis's word where its JPEG reader, which stops at the first problem it meets,
  // names another one than the pixel decoder's checks do; null: the same word.
  const char* analysed = nullptr;
};

constexpr char kOutside[] = "picture size is outside 1x1 to 65535 per side and 134217728 pixels";

class BadPictureTest : public EngineTest, public ::testing::WithParamInterface<BadPicture> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    const cv::Mat photo = PhotoLike(64, 64, 2);
    WriteBytes(Path("empty.png"), {});
    const std::string text = "this is not a picture\n";
    WriteBytes(Path("text.png"), std::vector<std::uint8_t>(text.begin(), text.end()));
    WriteBytes(Path("tiny.gif"), TinyGif());
    WriteBytes(Path("cut.png"), Half(Encode(".png", photo)));
    WriteBytes(Path("cut.jpg"), Half(Encode(".jpg", photo)));
    WriteBytes(Path("cut_segment.jpg"), Half(JpegWithMarkersInASegment(photo)));
    WriteBytes(Path("cut_stray.jpg"), Half(JpegWarnedFirst(photo, true)));
    WriteBytes(Path("cut_jfif2.jpg"), Half(JpegWarnedFirst(photo, false)));
    WriteBytes(Path("huge.png"), PngDeclaring(100000, 100000));
    WriteBytes(Path("huge.jpg"), JpegDeclaring(60000, 60000));
    WriteBytes(Path("huge.bmp"), BmpHeaderDeclaring(100000, -100000));
    WriteBytes(Path("zero.png"), PngDeclaring(0, 5));
    WriteBytes(Path("over.png"), PngDeclaring(12000, 12000));  // 144 megapixels
    WriteBytes(Path("32k.jpg"), JpegDeclaring(32767, 32768));
    WriteBytes(Path("corrupt.jpg"), JpegDeclaring(2000, 1500));  // 8 x 8 pixels of scan data
    WriteBytes(Path("zero.jpg"), JpegDeclaring(0, 8));
    WriteBytes(Path("huge.tif"), TiffDeclaring(100000, 100000));
    WriteBytes(Path("huge.ppm"), Bytes("P6\n# forged\n100000 100000\n255\n"));
    WriteBytes(Path("huge.ras"), SunRasterDeclaring(100000, 100000));
    WriteBytes(Path("huge.webp"), WebpDeclaring(16000000, 16000000));
    WriteBytes(Path("huge.jp2"), Jp2Declaring(100000, 100000));
    WriteBytes(Path("huge.exr"), ExrDeclaring(100000, 100000));
    WriteBytes(Path("huge.hdr"), Bytes("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 100000 +X 100000\n"));
    WriteBytes(Path("over.ppm"), Bytes("P6\n12000 12000\n255\n"));  // 144 megapixels
    WriteBytes(Path("wide.tif"), Encode(".tif", cv::Mat(1, 65536, CV_8UC3, cv::Scalar::all(0))));
    ASSERT_EQ(mkfifo(Path("pipe.png").c_str(), 0600), 0);
    fs::create_directory(Path("folder.png"));
    Save(Path("good.png"), photo);
  }
};

TEST_P(BadPictureTest, FailsCleanlyAsPictureAndAsInfoPicture) {
  const std::string bad = Path(GetParam().name);
  const EngineRun as_picture = RunEngine({"de_bin", bad, Path("out.bin")}, nullptr, 30);
  ExpectFailure(as_picture, bad, Path("out.bin"));
  EXPECT_NE(as_picture.err.find(GetParam().problem), std::string::npos) << as_picture.err;
  const EngineRun as_info = RunEngine({"en_mig", Path("good.png"), bad, Path("out.png"), "0"}, nullptr, 30);
  ExpectFailure(as_info, bad, Path("out.png"));
  // The analysis reads a JPEG's coefficients, not its pixels: the same refusals.
  const EngineRun analysed = RunEngine({"analyse", bad, Path("report.txt")}, nullptr, 30);
  ExpectFailure(analysed, bad, Path("report.txt"));
  EXPECT_NE(analysed.err.find(GetParam().analysed ? GetParam().analysed : GetParam().problem), std::string::npos)
      << analysed.err;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadPictureTest,
    ::testing::Values(BadPicture{"missing.png", "not found"}, BadPicture{"empty.png", "empty"},
                      BadPicture{"text.png", "not a readable picture"}, BadPicture{"tiny.gif", "GIF"},
                      BadPicture{"cut.png", "damaged"}, BadPicture{"cut.jpg", "truncated"},
                      BadPicture{"cut_segment.jpg", "truncated"}, BadPicture{"cut_stray.jpg", "truncated", "damaged"},
                      BadPicture{"cut_jfif2.jpg", "truncated"},
                      BadPicture{"huge.png", "100000x100000"}, BadPicture{"huge.jpg", "60000x60000"},
                      BadPicture{"huge.bmp", "100000x100000"}, BadPicture{"zero.png", "0x5"},
                      BadPicture{"over.png", "12000x12000"}, BadPicture{"32k.jpg", "32767x32768"},
                      BadPicture{"corrupt.jpg", "corrupt JPEG"}, BadPicture{"zero.jpg", "not a readable picture", "Empty JPEG image"},
                      // Other formats: the library's decoders refuse a size beyond the limits
                      // from the header; a forged header without the rest is unreadable.
                      BadPicture{"huge.tif", "not a readable picture"}, BadPicture{"huge.ppm", kOutside},
                      BadPicture{"huge.ras", kOutside}, BadPicture{"huge.webp", "not a readable picture"},
                      BadPicture{"huge.jp2", "not a readable picture"}, BadPicture{"huge.exr", "not a readable picture"},
                      BadPicture{"huge.hdr", kOutside}, BadPicture{"over.ppm", kOutside}, BadPicture{"wide.tif", kOutside},
                      BadPicture{"pipe.png", "not a regular file"}, BadPicture{"folder.png", "folder"}),
    [](const ::testing::TestParamInfo<BadPicture>& info) {
      std::string name = info.param.name;
      for (char& c : name) {
        if (c == '.') c = '_';
      }
      return name;
    });

class EveryVerbOnABadPicture : public EngineTest, public ::testing::WithParamInterface<std::vector<std::string>> {};

// Each verb's read path, on a truncated PNG as its (first) picture.
TEST_P(EveryVerbOnABadPicture, FailsWithoutOutput) {
  const cv::Mat photo = PhotoLike(32, 32, 3);
  WriteBytes(Path("cut.png"), Half(Encode(".png", photo)));
  Save(Path("mark.png"), PhotoLike(4, 4, 4));
  WriteBytes(Path("p.bin"), RandomBytes(10, 1));
  std::vector<std::string> args = GetParam();
  for (std::string& a : args) {
    if (a.rfind("@", 0) == 0) a = Path(a.substr(1));
  }
  ExpectFailure(RunEngine(args, nullptr, 30), Path("cut.png"), Path("out"));
  EXPECT_EQ(Files(), (std::vector<std::string>{"cut.png", "mark.png", "p.bin"}));
}

INSTANTIATE_TEST_SUITE_P(
    Verbs, EveryVerbOnABadPicture,
    ::testing::Values(std::vector<std::string>{"en_mig", "@cut.png", "@mark.png", "@out", "0"},
                      std::vector<std::string>{"de_mig", "@cut.png", "@out", "0"},
                      std::vector<std::string>{"read_mig", "@cut.png", "0"},
                      std::vector<std::string>{"en_bin", "@cut.png", "@p.bin", "@out"},
                      std::vector<std::string>{"de_bin", "@cut.png", "@out"},
                      std::vector<std::string>{"en_bin_A", "@cut.png", "@p.bin", "@out"},
                      std::vector<std::string>{"de_bin_A", "@cut.png", "@out"},
                      std::vector<std::string>{"read_dtf", "@cut.png", "0"},
                      std::vector<std::string>{"read_dtf_3", "@cut.png"},
                      std::vector<std::string>{"en_dtf", "@cut.png", "@mark.png", "@out", "0"},
                      std::vector<std::string>{"de_dtf", "@cut.png", "@out", "0"},
                      std::vector<std::string>{"en_dtf_3", "@cut.png", "@mark.png", "@out"},
                      std::vector<std::string>{"de_dtf_3", "@cut.png", "@out"},
                      std::vector<std::string>{"resize", "@cut.png", "@out", "4", "4"},
                      std::vector<std::string>{"analyse", "@cut.png", "@out"},
                      std::vector<std::string>{"analyse_find", "@cut.png", "lsb:R:msb", "@out"}));

struct OnePixelCase {
  std::vector<std::string> args;
  bool succeeds;
};
class OnePixel : public EngineTest, public ::testing::WithParamInterface<OnePixelCase> {};

// A 1 x 1 picture works wherever its bit layout allows and fails cleanly elsewhere.
TEST_P(OnePixel, WorksOrFailsCleanly) {
  Save(Path("one.png"), cv::Mat(1, 1, CV_8UC3, cv::Scalar(10, 20, 30)));
  Save(Path("two.png"), cv::Mat(2, 2, CV_8UC3, cv::Scalar(10, 20, 30)));
  WriteBytes(Path("p.bin"), RandomBytes(3, 1));
  std::vector<std::string> args = GetParam().args;
  for (std::string& a : args) {
    if (a.rfind("@", 0) == 0) a = Path(a.substr(1));
  }
  const EngineRun run = RunEngine(args, nullptr, 30);
  if (GetParam().succeeds) {
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(Exists(Path("out.png")));
  } else {
    ExpectFailure(run, std::string(), Path("out.png"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Verbs, OnePixel,
    ::testing::Values(OnePixelCase{{"en_bin", "@one.png", "@p.bin", "@out.png"}, true},
                      OnePixelCase{{"en_bin_A", "@one.png", "@p.bin", "@out.png"}, true},
                      OnePixelCase{{"de_bin", "@one.png", "@out.png"}, true},
                      OnePixelCase{{"en_mig", "@one.png", "@one.png", "@out.png", "0"}, true},
                      OnePixelCase{{"en_mig", "@one.png", "@two.png", "@out.png", "0"}, false},
                      OnePixelCase{{"de_mig", "@one.png", "@out.png", "2"}, true},
                      OnePixelCase{{"en_dtf", "@one.png", "@missing.png", "@out.png", "0"}, true},
                      OnePixelCase{{"en_dtf", "@one.png", "@one.png", "@out.png", "0"}, false},
                      OnePixelCase{{"en_dtf_3", "@one.png", "@missing.png", "@out.png"}, true},
                      OnePixelCase{{"en_dtf_3", "@one.png", "@two.png", "@out.png"}, false},
                      OnePixelCase{{"de_dtf", "@one.png", "@out.png", "1"}, true},
                      OnePixelCase{{"de_dtf_3", "@one.png", "@out.png"}, true},
                      OnePixelCase{{"resize", "@one.png", "@out.png", "3", "2"}, true}));

TEST_F(EngineTest, OutputThatCannotBeWrittenFails) {
  Save(Path("in.png"), PhotoLike(8, 8, 5));
  ExpectFailure(RunEngine({"de_mig", Path("in.png"), Path("no/such/dir/out.png"), "0"}), Path("no/such/dir/out.png"),
                Path("no/such/dir/out.png"));
  ExpectFailure(RunEngine({"de_bin", Path("in.png"), Path("no/such/dir/out.bin")}), Path("no/such/dir/out.bin"),
                Path("no/such/dir/out.bin"));
  ExpectFailure(RunEngine({"de_mig", Path("in.png"), Path("out.unknown"), "0"}), Path("out.unknown"),
                Path("out.unknown"));
  ExpectFailure(RunEngine({"de_mig", Path("in.png"), Path("noextension"), "0"}), Path("noextension"),
                Path("noextension"));
  EXPECT_EQ(Files(), std::vector<std::string>{"in.png"});
}

// A pipe given as payload is refused at once, never read (which would wait for a writer).
TEST_F(EngineTest, PipeAsPayloadIsRefused) {
  Save(Path("in.png"), PhotoLike(8, 8, 5));
  ASSERT_EQ(mkfifo(Path("pipe.bin").c_str(), 0600), 0);
  for (const char* verb : {"en_bin", "en_bin_A"}) {
    const EngineRun run = RunEngine({verb, Path("in.png"), Path("pipe.bin"), Path("out.png")}, nullptr, 30);
    EXPECT_FALSE(run.timed_out) << verb;
    EXPECT_NE(run.status, 0) << verb;
    EXPECT_EQ(run.err, "open error!\n") << verb;
    EXPECT_FALSE(Exists(Path("out.png"))) << verb;
  }
}

// A program that links the library's codecs itself has them loaded before the engine can
// set their limits: what they decode is held to the engine's limits all the same.
TEST_F(EngineTest, PicturesDecodedUnderTheLibrarysDefaultLimitsAreHeldToTheEngines) {
  WriteBytes(Path("wide.tif"), Encode(".tif", cv::Mat(1, 65536, CV_8UC3, cv::Scalar::all(0))));
  try {
    ReadPicture(Path("wide.tif"));
    ADD_FAILURE() << "decoded";
  } catch (const EngineError& e) {
    EXPECT_NE(std::string(e.what()).find("picture size 65536x1 is outside"), std::string::npos) << e.what();
  }
}

// Complete JPEG files, baseline and progressive, with or without marker-like bytes inside a
// segment or bytes after the end, are read.
TEST_F(EngineTest, CompleteJpegsAreRead) {
  const cv::Mat photo = PhotoLike(16, 24, 6);
  std::vector<std::uint8_t> progressive;
  ASSERT_TRUE(cv::imencode(".jpg", photo, progressive, {cv::IMWRITE_JPEG_PROGRESSIVE, 1}));
  std::vector<std::uint8_t> trailing = Encode(".jpg", photo);
  trailing.insert(trailing.end(), {0x00, 0x12, 0xff});
  WriteBytes(Path("baseline.jpg"), Encode(".jpg", photo));
  WriteBytes(Path("progressive.jpg"), progressive);
  WriteBytes(Path("segment.jpg"), JpegWithMarkersInASegment(photo));
  WriteBytes(Path("trailing.jpg"), trailing);
  for (const char* name : {"baseline.jpg", "progressive.jpg", "segment.jpg", "trailing.jpg"}) {
    const EngineRun run = RunEngine({"de_mig", Path(name), Path("out.png"), "0"});
    EXPECT_EQ(run.status, 0) << name << ": " << run.err;
    EXPECT_EQ(Load(Path("out.png")).size(), cv::Size(24, 16)) << name;
  }
}

// Without a display, or with one that cannot be reached (where the window toolkit would
// abort the process), the window verbs say so in one line and fail.
TEST_F(EngineTest, WindowVerbsWithoutDisplayFailCleanly) {
  Save(Path("in.png"), PhotoLike(8, 8, 7));
  const std::vector<std::vector<std::string>> envs{{"PATH=/usr/bin:/bin"},
                                                   {"PATH=/usr/bin:/bin", "DISPLAY=:97", "XAUTHORITY=/nonexistent"}};
  for (const std::vector<std::string>& env : envs) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"read_mig", Path("in.png"), "0"},
                                                 std::vector<std::string>{"read_dtf", Path("in.png"), "0"},
                                                 std::vector<std::string>{"read_dtf_3", Path("in.png")}}) {
      const EngineRun run = RunEngine(args, &env, 30);
      ExpectFailure(run, Path("in.png"), Path("out.png"));
      EXPECT_NE(run.err.find("display"), std::string::npos) << run.err;
    }
  }
}

}  // namespace
}  // namespace murk::testing
