// The analysis verbs through the real engine: the report of lossless pictures (embedded
// at a known rate, a text in a plain layout, grey) and of JPEGs (clean, lowest-bit
// replacement of the coefficients, this program's own JPEG hiding), the whole content of
// a find, and what they refuse.
#include "engine_test_util.h"

#include "jpeg_file.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <map>
#include <random>
#include <sstream>

namespace murk::testing {
namespace {

std::string Text(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// The report's records by key (a key given more than once keeps every line's fields).
std::multimap<std::string, std::vector<std::string>> ReadReport(const std::string& path) {
  std::multimap<std::string, std::vector<std::string>> records;
  std::istringstream in(Text(path));
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string key, word;
    words >> key;
    std::vector<std::string> fields;
    while (words >> word) fields.push_back(word);
    records.emplace(key, fields);
  }
  return records;
}

std::string One(const std::multimap<std::string, std::vector<std::string>>& r, const std::string& key,
                std::size_t field = 0) {
  const auto at = r.find(key);
  return at == r.end() || at->second.size() <= field ? "" : at->second[field];
}

std::string Unhex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// Bytes in "lsb:RGB:msb": each pixel's red, green and blue lowest bits in turn, a byte's
// most significant bit first.
void WriteRgbMsb(cv::Mat& m, const std::string& bytes) {
  for (std::size_t j = 0; j < bytes.size() * 8; ++j) {
    const unsigned bit = (static_cast<unsigned char>(bytes[j / 8]) >> (7 - j % 8)) & 1u;
    const int pixel = static_cast<int>(j / 3), channel = 2 - static_cast<int>(j % 3);
    std::uint8_t& v = m.at<cv::Vec3b>(pixel / m.cols, pixel % m.cols)[channel];
    v = static_cast<std::uint8_t>((v & 0xFE) | bit);
  }
}

void ReplaceLowBits(cv::Mat& m, double rate, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  for (int y = 0; y < m.rows; ++y) {
    std::uint8_t* p = m.ptr<std::uint8_t>(y);
    for (int x = 0; x < m.cols * 3; ++x) {
      if (u(rng) < rate) p[x] = static_cast<std::uint8_t>((p[x] & 0xFE) | (rng() & 1u));
    }
  }
}

// A cover the estimators take for a photo: the engine tests' picture, smoothed (its own
// noise is uniform and independent per sample, which no camera gives).
cv::Mat Cover(int rows, int cols, std::uint64_t seed) {
  cv::Mat m = PhotoLike(rows, cols, seed);
  cv::GaussianBlur(m, m, cv::Size(0, 0), 1.0);
  return m;
}

class AnalysisVerbTest : public EngineTest {};

TEST_F(AnalysisVerbTest, LosslessPicturesAreReportedWithTheirEstimatesAndFinds) {
  const std::string text = "Meet me at the old bridge at nine, and bring the signed papers.";
  cv::Mat plain = Cover(240, 320, 1), embedded = plain.clone(), written = plain.clone(), grey;
  ReplaceLowBits(embedded, 0.5, 2);
  WriteRgbMsb(written, text + '\0');
  cv::cvtColor(plain, grey, cv::COLOR_BGR2GRAY);
  struct Case {
    const char* name;
    cv::Mat picture;
    const char* verdict;
    double rate;  // < 0: not checked
    std::size_t channels;
    std::string find;  // the find's name; "" for none
  };
  const Case cases[] = {
      {"plain.png", plain, "clean", 0.0, 3, ""},
      {"embedded.png", embedded, "suspect", 0.5, 3, ""},
      {"written.png", written, "clean", -1, 3, "lsb:RGB:msb"},
      {"grey.png", grey, "clean", 0.0, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Save(Path(c.name), c.picture);
    const EngineRun run = RunEngine({"analyse", Path(c.name), Path("report.txt")});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = ReadReport(Path("report.txt"));
    EXPECT_EQ(One(report, "lumivex-analysis"), "1");
    EXPECT_EQ(One(report, "source"), "lossless");
    EXPECT_EQ(One(report, "verdict"), c.verdict);
    if (c.rate >= 0) EXPECT_NEAR(std::stod(One(report, "rate")), c.rate, 0.04);
    EXPECT_EQ(report.count("channel"), c.channels);
    EXPECT_EQ(One(report, "channel"), c.channels == 1 ? "grey" : "blue");
    EXPECT_EQ(One(report, "own"), "none");
    EXPECT_EQ(report.count("find"), c.find.empty() ? 0u : 1u);
    if (c.find.empty()) continue;
    EXPECT_EQ(One(report, "find", 0), c.find);
    EXPECT_EQ(One(report, "find", 1), "text");
    EXPECT_EQ(One(report, "find", 6), "1");  // ended by its zero byte
    EXPECT_EQ(Unhex(One(report, "find", 7)), text);
    // The whole content, as the find names it; another layout has none.
    ASSERT_EQ(RunEngine({"analyse_find", Path(c.name), c.find, Path("content.txt")}).status, 0);
    EXPECT_EQ(Text(Path("content.txt")), text);
    ExpectFailure(RunEngine({"analyse_find", Path(c.name), "lsb:B:lsb", Path("none.txt")}), Path(c.name),
                  Path("none.txt"));
  }
}

// A JPEG is judged on its coefficients: a clean photo and this program's own JPEG hiding
// are clean, lowest-bit replacement of the coefficients from the start is suspect; none
// gets a rate.
TEST_F(AnalysisVerbTest, JpegPicturesAreJudgedOnTheirCoefficients) {
  std::vector<std::uint8_t> file;
  const cv::Mat photo = Cover(480, 640, 3);
  cv::imencode(".jpg", photo, file, {cv::IMWRITE_JPEG_QUALITY, 85});
  WriteBytes(Path("clean.jpg"), file);
  WriteBytes(Path("payload.bin"), RandomBytes(2000, 4));
  ASSERT_EQ(RunEngine({"en_jpg", Path("clean.jpg"), Path("payload.bin"), Path("own.jpg")}).status, 0);
  {
    // Lowest-bit replacement of every coefficient other than 0 and 1, in block order.
    const std::unique_ptr<JpegCoefficients> jpeg = JpegCoefficients::Read(Path("clean.jpg"));
    std::mt19937_64 rng(5);
    for (std::int16_t* block : jpeg->blocks()) {
      for (int k = 1; k < 64; ++k) {
        if (block[k] != 0 && block[k] != 1) block[k] = static_cast<std::int16_t>((block[k] & ~1) | (rng() & 1));
      }
    }
    jpeg->Write(Path("replaced.jpg"));
  }
  const std::pair<const char*, const char*> cases[] = {
      {"clean.jpg", "clean"}, {"own.jpg", "clean"}, {"replaced.jpg", "suspect"}};
  for (const auto& [name, verdict] : cases) {
    SCOPED_TRACE(name);
    const EngineRun run = RunEngine({"analyse", Path(name), Path("report.txt")});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = ReadReport(Path("report.txt"));
    EXPECT_EQ(One(report, "source"), "jpeg");
    EXPECT_EQ(One(report, "verdict"), verdict);
    EXPECT_EQ(One(report, "rate"), "-");
    EXPECT_EQ(report.count("jpeg"), 1u);
    EXPECT_EQ(report.count("channel") + report.count("find"), 0u);
  }
}

}  // namespace
}  // namespace murk::testing
