// Files hidden in a JPEG's coefficients through the real engine (en_jpg, de_jpg, cap_jpg):
// round trips over the kinds of JPEG a user has, with the output checked coefficient by
// coefficient against its source; the capacity as a promise; refusals that write nothing.
// The JPEG fixtures are made here with libjpeg, and turned progressive, restart-marked or
// arithmetic-coded by jpegtran.
#include "engine_test_util.h"
#include "jpeg_hide.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

// jpeglib.h needs the standard I/O declarations first.
#include <jpeglib.h>

extern char** environ;

namespace murk::testing {
namespace {

namespace fs = std::filesystem;

enum class Kind { k420, k422, k444, kGrey, kCmyk };

// Marker payloads a camera file carries: an Exif block (orientation 6: rotated), an ICC
// profile chunk and a comment. Only their bytes matter here.
const std::vector<std::uint8_t> kExif = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1,
                                         0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0, 0, 0, 0, 0};
const std::vector<std::uint8_t> kIcc = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, 1, 1,
                                        0, 0, 0, 20, 'l', 'c', 'm', 's', 2, 0x10, 0, 0};
const std::string kComment = "made by the test";

// Encodes a photo-like picture as a sequential Huffman JPEG.
void EncodeJpeg(const std::string& path, int rows, int cols, Kind kind, int quality, bool markers) {
  const cv::Mat photo = PhotoLike(rows, cols, static_cast<std::uint64_t>(rows * 7 + cols));
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = static_cast<JDIMENSION>(cols);
  c.image_height = static_cast<JDIMENSION>(rows);
  c.input_components = kind == Kind::kGrey ? 1 : kind == Kind::kCmyk ? 4 : 3;
  c.in_color_space = kind == Kind::kGrey ? JCS_GRAYSCALE : kind == Kind::kCmyk ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  if (kind == Kind::k420 || kind == Kind::k422 || kind == Kind::k444) {
    c.comp_info[0].h_samp_factor = kind == Kind::k444 ? 1 : 2;
    c.comp_info[0].v_samp_factor = kind == Kind::k420 ? 2 : 1;
  }
  jpeg_start_compress(&c, TRUE);
  if (markers) {
    jpeg_write_marker(&c, JPEG_APP0 + 1, kExif.data(), static_cast<unsigned>(kExif.size()));
    jpeg_write_marker(&c, JPEG_APP0 + 2, kIcc.data(), static_cast<unsigned>(kIcc.size()));
    jpeg_write_marker(&c, JPEG_COM, reinterpret_cast<const JOCTET*>(kComment.data()),
                      static_cast<unsigned>(kComment.size()));
  }
  std::vector<JSAMPLE> row(static_cast<std::size_t>(cols) * c.input_components);
  while (c.next_scanline < c.image_height) {
    const cv::Vec3b* p = photo.ptr<cv::Vec3b>(static_cast<int>(c.next_scanline));
    for (int x = 0; x < cols; ++x) {
      const int r = p[x][2], g = p[x][1], b = p[x][0];
      if (kind == Kind::kGrey) {
        row[x] = static_cast<JSAMPLE>((r * 3 + g * 6 + b) / 10);
      } else if (kind == Kind::kCmyk) {
        const JSAMPLE cmyk[4] = {static_cast<JSAMPLE>(255 - r), static_cast<JSAMPLE>(255 - g),
                                 static_cast<JSAMPLE>(255 - b), static_cast<JSAMPLE>(x % 50)};
        std::copy(cmyk, cmyk + 4, &row[x * 4]);
      } else {
        row[x * 3] = static_cast<JSAMPLE>(r);
        row[x * 3 + 1] = static_cast<JSAMPLE>(g);
        row[x * 3 + 2] = static_cast<JSAMPLE>(b);
      }
    }
    JSAMPROW rows_out[1] = {row.data()};
    jpeg_write_scanlines(&c, rows_out, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(f);
}

// Runs jpegtran with args (no shell); true when it succeeded.
bool Jpegtran(std::vector<std::string> args) {
  args.insert(args.begin(), "jpegtran");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, "jpegtran", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What a JPEG file is made of, read with libjpeg's coefficient interface.
struct JpegParts {
  bool read = false;
  bool progressive = false, arithmetic = false;
  unsigned restart = 0;
  int colour_space = 0;
  std::vector<std::vector<std::uint16_t>> tables;  // per component
  std::vector<std::vector<int>> layout;             // per component: sampling, blocks wide, high
  std::vector<std::pair<int, std::vector<std::uint8_t>>> markers;
  std::vector<std::int16_t> coefficients;  // every real block, 64 each
};

JpegParts ReadParts(const std::string& path) {
  JpegParts parts;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return parts;
  jpeg_decompress_struct d;
  jpeg_error_mgr err;
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_stdio_src(&d, f);
  jpeg_save_markers(&d, JPEG_COM, 0xffff);
  for (int n = 0; n < 16; ++n) jpeg_save_markers(&d, JPEG_APP0 + n, 0xffff);
  jpeg_read_header(&d, TRUE);
  jvirt_barray_ptr* arrays = jpeg_read_coefficients(&d);
  parts.progressive = d.progressive_mode;
  parts.arithmetic = d.arith_code;
  parts.restart = d.restart_interval;
  parts.colour_space = d.jpeg_color_space;
  for (jpeg_saved_marker_ptr m = d.marker_list; m != nullptr; m = m->next) {
    parts.markers.emplace_back(m->marker, std::vector<std::uint8_t>(m->data, m->data + m->data_length));
  }
  for (int c = 0; c < d.num_components; ++c) {
    const jpeg_component_info& comp = d.comp_info[c];
    parts.tables.emplace_back(comp.quant_table->quantval, comp.quant_table->quantval + 64);
    parts.layout.push_back({comp.h_samp_factor, comp.v_samp_factor, static_cast<int>(comp.width_in_blocks),
                            static_cast<int>(comp.height_in_blocks)});
    for (JDIMENSION r = 0; r < comp.height_in_blocks; ++r) {
      JBLOCKARRAY row = (*d.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&d), arrays[c], r, 1, FALSE);
      for (JDIMENSION b = 0; b < comp.width_in_blocks; ++b) {
        parts.coefficients.insert(parts.coefficients.end(), row[0][b], row[0][b] + 64);
      }
    }
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  std::fclose(f);
  parts.read = true;
  return parts;
}

// The output holds the source's tables, grid, coding and markers, and every coefficient
// of the source except AC coefficients lowered in magnitude by one (or, rarely, a 0 made
// 1 or -1); returns how many changed.
long ExpectSameJpegBut(const std::string& source, const std::string& output) {
  const JpegParts a = ReadParts(source), b = ReadParts(output);
  EXPECT_TRUE(a.read && b.read);
  EXPECT_EQ(a.tables, b.tables);
  EXPECT_EQ(a.layout, b.layout);
  EXPECT_EQ(a.progressive, b.progressive);
  EXPECT_EQ(a.arithmetic, b.arithmetic);
  EXPECT_EQ(a.restart, b.restart);
  EXPECT_EQ(a.colour_space, b.colour_space);
  EXPECT_EQ(a.markers, b.markers);
  EXPECT_EQ(a.coefficients.size(), b.coefficients.size());
  long changed = 0, escapes = 0;
  for (std::size_t i = 0; i < std::min(a.coefficients.size(), b.coefficients.size()); ++i) {
    const int x = a.coefficients[i], y = b.coefficients[i];
    if (x == y) continue;
    ++changed;
    EXPECT_NE(i % 64, 0u) << "a DC coefficient changed";
    if (x == 0) {
      EXPECT_EQ(std::abs(y), 1);
      ++escapes;
    } else {
      EXPECT_EQ(std::abs(y), std::abs(x) - 1) << "at " << i;
      EXPECT_TRUE(y == 0 || (y > 0) == (x > 0)) << "at " << i;
    }
  }
  EXPECT_LE(escapes * 50, changed + 50) << "escapes are the rare exception";
  return changed;
}

long CapacityOf(const std::string& jpeg, const std::string& scratch) {
  const EngineRun run = RunEngine({"cap_jpg", jpeg, scratch});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<std::uint8_t> text = ReadBytes(scratch);
  const std::string s(text.begin(), text.end());
  EXPECT_FALSE(s.empty());
  EXPECT_EQ(s.back(), '\n');
  return std::strtol(s.c_str(), nullptr, 10);
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); }

struct Fixture {
  const char* name;
  Kind kind;
  int rows, cols, quality;
  std::vector<std::string> jpegtran;  // options of a second pass, if any
};

class JpegHideTest : public EngineTest {
 protected:
  // Makes the fixture's JPEG; false when the tool for it is missing.
  bool Make(const Fixture& f, const std::string& path) {
    if (f.jpegtran.empty()) {
      EncodeJpeg(path, f.rows, f.cols, f.kind, f.quality, true);
      return true;
    }
    const std::string plain = path + ".plain.jpg";
    EncodeJpeg(plain, f.rows, f.cols, f.kind, f.quality, true);
    std::vector<std::string> args = f.jpegtran;
    args.insert(args.end(), {"-copy", "all", "-outfile", path, plain});
    const bool made = Jpegtran(args);
    fs::remove(plain);
    return made;
  }
};

// Every kind of JPEG, every payload from empty to exactly the capacity: the reader gives
// back exactly the bytes hidden, the output is the same JPEG but for the coefficients the
// code lowered, and the source itself reads as hiding nothing.
TEST_F(JpegHideTest, RoundTripsKeepTheJpeg) {
  const Fixture fixtures[] = {
      {"baseline 4:2:0 with Exif, ICC and a comment", Kind::k420, 200, 296, 90, {}},
      {"baseline 4:4:4", Kind::k444, 120, 160, 95, {}},
      {"baseline with optimised tables", Kind::k420, 140, 180, 80, {"-optimize"}},
      {"grey", Kind::kGrey, 150, 170, 85, {}},
      {"4:2:2 with restart markers", Kind::k422, 130, 150, 75, {"-restart", "1"}},
      {"progressive 4:2:0", Kind::k420, 180, 240, 88, {"-progressive"}},
      {"arithmetic coded", Kind::k444, 100, 120, 90, {"-arithmetic"}},
      {"CMYK", Kind::kCmyk, 96, 128, 92, {}},
      {"4:4:4 large enough for several segments", Kind::k444, 416, 400, 90, {}},
  };
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.name);
    const std::string jpeg = Path("source.jpg");
    ASSERT_TRUE(Make(f, jpeg)) << "jpegtran (libjpeg-turbo-progs) is needed";
    const long capacity = CapacityOf(jpeg, Path("cap.txt"));
    ASSERT_GT(capacity, 100);

    EngineRun plain = RunEngine({"de_jpg", jpeg, Path("nothing.bin")});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_TRUE(Exists(Path("nothing.bin")));
    EXPECT_TRUE(ReadBytes(Path("nothing.bin")).empty());

    const std::vector<std::vector<std::uint8_t>> payloads = {
        {},
        {0x41},
        Bytes("中文和表情 😀🎉 Ünïcødé"),
        RandomBytes(static_cast<std::size_t>(capacity) / 3, 7),  // the kind of bytes a locked file is
        RandomBytes(static_cast<std::size_t>(capacity), 8),
        std::vector<std::uint8_t>(static_cast<std::size_t>(capacity), 0x00),
        std::vector<std::uint8_t>(static_cast<std::size_t>(capacity), 0xff),
    };
    for (std::size_t p = 0; p < payloads.size(); ++p) {
      SCOPED_TRACE("payload " + std::to_string(p) + " of " + std::to_string(payloads[p].size()) + " bytes");
      WriteBytes(Path("payload.bin"), payloads[p]);
      const EngineRun write = RunEngine({"en_jpg", jpeg, Path("payload.bin"), Path("out.jpg")});
      ASSERT_EQ(write.status, 0) << write.err;
      const EngineRun read = RunEngine({"de_jpg", Path("out.jpg"), Path("found.bin")});
      ASSERT_EQ(read.status, 0) << read.err;
      EXPECT_TRUE(ReadBytes(Path("found.bin")) == payloads[p]);
      const long changed = ExpectSameJpegBut(jpeg, Path("out.jpg"));
      EXPECT_LE(changed, static_cast<long>(payloads[p].size() * 8) + 200);
    }
    // One byte more than the promise is refused, before anything is written.
    WriteBytes(Path("payload.bin"), RandomBytes(static_cast<std::size_t>(capacity) + 1, 9));
    ExpectFailure(RunEngine({"en_jpg", jpeg, Path("payload.bin"), Path("over.jpg")}), Path("payload.bin"),
                  Path("over.jpg"));
  }
}

// A JPEG that is not one the engine can keep, for each verb: one line naming it, a failure
// status, no output and nothing half-written.
TEST_F(JpegHideTest, UnusableFilesAreRefusedWithNothingWritten) {
  EncodeJpeg(Path("good.jpg"), 64, 64, Kind::k420, 90, false);
  const std::vector<std::uint8_t> good = ReadBytes(Path("good.jpg"));
  auto patched = [&good](std::uint8_t marker, std::size_t offset, std::vector<std::uint8_t> bytes) {
    std::vector<std::uint8_t> out = good;
    for (std::size_t i = 2; i + 10 < out.size(); ++i) {
      if (out[i] == 0xff && out[i + 1] == 0xc0) {
        out[i + 1] = marker;
        std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(i + offset));
        break;
      }
    }
    return out;
  };
  WriteBytes(Path("twelve.jpg"), patched(0xc1, 4, {12}));        // 12-bit samples
  WriteBytes(Path("lossless.jpg"), patched(0xc3, 4, {8}));       // lossless process
  WriteBytes(Path("huge.jpg"), patched(0xc0, 5, {0xea, 0x60, 0xea, 0x60}));  // 60000 x 60000
  WriteBytes(Path("corrupt.jpg"), patched(0xc0, 5, {0x02, 0x00, 0x02, 0x00}));  // 512 x 512, 64 x 64 of data
  const auto two_thirds = static_cast<std::ptrdiff_t>(good.size() * 2 / 3);
  WriteBytes(Path("cut.jpg"), std::vector<std::uint8_t>(good.begin(), good.begin() + two_thirds));
  WriteBytes(Path("empty.jpg"), {});
  WriteBytes(Path("text.jpg"), Bytes("not a picture at all\n"));
  Save(Path("picture.png"), PhotoLike(32, 32, 1));
  fs::create_directory(Path("folder.jpg"));
  WriteBytes(Path("payload.bin"), Bytes("hello"));

  struct Bad {
    const char* name;
    const char* says;
  };
  const Bad bad[] = {
      {"twelve.jpg", "12-bit"},      {"lossless.jpg", "lossless"}, {"huge.jpg", "60000x60000"},
      {"corrupt.jpg", "corrupt"},    {"cut.jpg", "truncated"},     {"empty.jpg", "empty"},
      {"text.jpg", "not a JPEG"},    {"picture.png", "not a JPEG"}, {"missing.jpg", "not found"},
      {"folder.jpg", "folder"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    const std::string in = Path(b.name);
    const std::vector<std::vector<std::string>> runs = {
        {"en_jpg", in, Path("payload.bin"), Path("out.jpg")},
        {"de_jpg", in, Path("out.bin")},
        {"cap_jpg", in, Path("out.txt")},
    };
    for (const auto& words : runs) {
      const EngineRun run = RunEngine(words);
      ExpectFailure(run, in, words.back());
      EXPECT_NE(run.err.find(b.says), std::string::npos) << run.err;
    }
  }
  // A payload that cannot be read is named as such.
  const EngineRun run = RunEngine({"en_jpg", Path("good.jpg"), Path("no_payload.bin"), Path("out.jpg")});
  ExpectFailure(run, Path("no_payload.bin"), Path("out.jpg"));
}

// A picture too small for even the header is refused by every verb that needs room,
// while reading it finds nothing.
TEST_F(JpegHideTest, TinyPicturesHideNothing) {
  EncodeJpeg(Path("tiny.jpg"), 16, 16, Kind::kGrey, 90, false);
  WriteBytes(Path("payload.bin"), {});
  ExpectFailure(RunEngine({"cap_jpg", Path("tiny.jpg"), Path("cap.txt")}), Path("tiny.jpg"), Path("cap.txt"));
  ExpectFailure(RunEngine({"en_jpg", Path("tiny.jpg"), Path("payload.bin"), Path("out.jpg")}), Path("tiny.jpg"),
                Path("out.jpg"));
  const EngineRun read = RunEngine({"de_jpg", Path("tiny.jpg"), Path("found.bin")});
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_TRUE(Exists(Path("found.bin")) && ReadBytes(Path("found.bin")).empty());
}


// Coefficient blocks like a photo's: DC anything, AC mostly 0, the rest mostly small, the
// share of nonzero ones falling with frequency. `blocks` points into `store`.
struct PhotoBlocks {
  std::vector<std::int16_t> store;
  std::vector<std::int16_t*> blocks;
  PhotoBlocks(std::size_t count, double density, std::uint64_t seed) : store(count * 64) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    for (std::size_t b = 0; b < count; ++b) {
      std::int16_t* block = &store[b * 64];
      block[0] = static_cast<std::int16_t>(rng() % 2048) - 1024;
      for (int k = 1; k < 64; ++k) {
        if (u(rng) > density * 64 / (64 + 4 * k)) continue;
        int magnitude = 1;
        while (u(rng) < 0.45 && magnitude < 200) ++magnitude;
        block[k] = static_cast<std::int16_t>((rng() & 1) ? magnitude : -magnitude);
      }
      blocks.push_back(block);
    }
  }
};

// The reader that marks odd coefficients in memory order gives what the plain reader gives,
// which walks every position in the documented order one by one (as the engine read before
// it): over pictures of one segment and of several, with both sizes of group, payloads that
// leave most of each block wet (a few kilobytes in a dense photo), that need every element, and exactly the capacity. A
// cover that hides nothing, or whose hidden bits were damaged, reads as nothing both ways.
TEST(JpegHideLayoutTest, FastReaderReadsWhatThePlainReaderReads) {
  struct Case {
    const char* name;
    std::size_t blocks;
    double density;
  };
  const Case cases[] = {
      {"one segment, one group size", 256, 0.5},
      {"several segments, two group sizes", 13001, 0.35},
      {"sparse, several segments", 21000, 0.08},
      {"dense, the trellis offered part of each block", 60000, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhotoBlocks photo(c.blocks, c.density, c.blocks);
    std::vector<std::uint8_t> found;
    EXPECT_FALSE(FindInJpeg(photo.blocks, &found, JpegRead::kFast));
    EXPECT_FALSE(FindInJpeg(photo.blocks, &found, JpegRead::kPlain));
    const std::int64_t capacity = JpegCapacity(photo.blocks);
    ASSERT_GT(capacity, 16);
    for (const std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(capacity / 30),
                                   std::size_t(capacity / 2), std::size_t(capacity)}) {
      SCOPED_TRACE(std::to_string(size) + " bytes");
      const std::vector<std::uint8_t> payload = RandomBytes(size, size + 5);
      const std::vector<CoefficientChange> changes = HideInJpeg(photo.blocks, payload);
      for (JpegRead read : {JpegRead::kFast, JpegRead::kPlain}) {
        ASSERT_TRUE(FindInJpeg(photo.blocks, &found, read));
        EXPECT_TRUE(found == payload);
      }
      if (size == std::size_t(capacity / 2)) {
        // A body coefficient's parity changed: its CRC-32 tells, both ways.
        std::int16_t* at = changes.back().at;
        const std::int16_t kept = *at;
        *at = static_cast<std::int16_t>(kept + (kept >= 0 ? 1 : -1));
        EXPECT_FALSE(FindInJpeg(photo.blocks, &found, JpegRead::kFast));
        EXPECT_FALSE(FindInJpeg(photo.blocks, &found, JpegRead::kPlain));
        *at = kept;
      }
      for (auto change = changes.rbegin(); change != changes.rend(); ++change) *change->at = change->before;
    }
  }
}

}  // namespace
}  // namespace murk::testing
