// The engine's own PNG reader and writer against the picture library's codec: the same
// samples for every kind of PNG file, the same bytes for every picture written, and the
// same verdict on damaged files. A file the reader leaves must be one the library reads
// differently or not at all.
#include "engine_test_util.h"

#include "mig.h"
#include "picture_io.h"
#include "png_file.h"

#include "common/exif_orientation.h"

#include <opencv2/imgcodecs.hpp>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace murk::testing {
namespace {

namespace fs = std::filesystem;

struct PngKind {
  const char* name;
  int colour_type;
  int bit_depth;
  int rows, cols;
  bool interlaced = false;
  bool transparent = false;  // a tRNS chunk
  bool gamma = false;        // a gAMA chunk, which the library does not apply
  int exif_orientation = 0;  // an eXIf chunk with this orientation tag
};

void AppendTo(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
void NoFlush(png_structp) {}

// A PNG written by libpng into memory: set_up declares the header and any chunks, then the
// rows (row_bytes each, in order) are written.
std::vector<std::uint8_t> WriteWithLibpng(const std::string& what, const std::function<void(png_structp, png_infop)>& set_up,
                                          const std::vector<std::uint8_t>& samples, std::size_t row_bytes, int rows) {
  std::vector<std::uint8_t> bytes;
  std::vector<png_bytep> row_pointers(rows);
  for (int r = 0; r < rows; ++r) row_pointers[r] = const_cast<png_bytep>(samples.data() + r * row_bytes);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "libpng could not write " << what;
    return {};
  }
  png_set_write_fn(png, &bytes, AppendTo, NoFlush);
  set_up(png, info);
  png_write_info(png, info);
  png_write_image(png, row_pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

// Random samples in the kind's layout, written by libpng.
std::vector<std::uint8_t> MakePng(const PngKind& kind, std::uint64_t seed) {
  const int entries = 1 << std::min(kind.bit_depth, 8);
  const int channels = kind.colour_type == PNG_COLOR_TYPE_GRAY || kind.colour_type == PNG_COLOR_TYPE_PALETTE ? 1
                       : kind.colour_type == PNG_COLOR_TYPE_GRAY_ALPHA                                       ? 2
                       : kind.colour_type == PNG_COLOR_TYPE_RGB                                              ? 3
                                                                                                             : 4;
  const std::size_t row_bytes = (std::size_t(kind.cols) * channels * kind.bit_depth + 7) / 8;
  const auto set_up = [&](png_structp png, png_infop info) {
    png_set_IHDR(png, info, kind.cols, kind.rows, kind.bit_depth, kind.colour_type,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(entries);
    const std::vector<std::uint8_t> colours = RandomBytes(3 * entries, seed + 1);
    for (int i = 0; i < entries; ++i) palette[i] = {colours[3 * i], colours[3 * i + 1], colours[3 * i + 2]};
    if (kind.colour_type == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette.data(), entries);
    if (kind.transparent) {
      std::vector<png_byte> alpha(entries);
      for (int i = 0; i < entries; ++i) alpha[i] = static_cast<png_byte>(i * 37);
      png_color_16 key{};
      key.red = key.green = key.blue = key.gray = 1;
      png_set_tRNS(png, info, alpha.data(), kind.colour_type == PNG_COLOR_TYPE_PALETTE ? entries : 0, &key);
    }
    if (kind.gamma) png_set_gAMA(png, info, 1.0 / 1.8);
    if (kind.exif_orientation != 0) {
      // A big-endian TIFF header and one directory entry: Orientation (0x0112), SHORT, 1.
      std::vector<png_byte> exif = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1,
                                    0,   static_cast<png_byte>(kind.exif_orientation), 0, 0, 0, 0, 0, 0};
      png_set_eXIf_1(png, info, static_cast<png_uint_32>(exif.size()), exif.data());
    }
  };
  return WriteWithLibpng(kind.name, set_up, RandomBytes(row_bytes * kind.rows, seed), row_bytes, kind.rows);
}

void ExpectSame(const cv::Mat& mine, const cv::Mat& library, const std::string& what) {
  ASSERT_EQ(mine.empty(), library.empty()) << what;
  if (library.empty()) return;
  ASSERT_EQ(mine.type(), library.type()) << what;
  ASSERT_EQ(mine.size(), library.size()) << what;
  EXPECT_EQ(cv::norm(mine, library, cv::NORM_INF), 0) << what;
}

class PngKinds : public EngineTest, public ::testing::WithParamInterface<PngKind> {};

TEST_P(PngKinds, DecodeAsTheLibraryDoes) {
  const PngKind& kind = GetParam();
  const std::string path = Path("kind.png");
  WriteBytes(path, MakePng(kind, 7));
  for (const int flags : {cv::IMREAD_COLOR, cv::IMREAD_GRAYSCALE}) {
    const cv::Mat library = cv::imread(path, flags);
    ASSERT_FALSE(library.empty()) << kind.name;
    const cv::Mat mine = DecodePngAsLibrary(path, flags);
    if (common::ExifTurns(kind.exif_orientation)) {
      EXPECT_TRUE(mine.empty()) << kind.name << ": a picture the Exif turns is the library's to read";
    } else {
      ExpectSame(mine, library, std::string(kind.name) + (flags == cv::IMREAD_COLOR ? " colour" : " grey"));
    }
  }
  // What every verb reads, whichever decoder served it.
  ExpectSame(ReadPicture(path), cv::imread(path, cv::IMREAD_COLOR), kind.name);
  ExpectSame(ReadGreyPicture(path), cv::imread(path, cv::IMREAD_GRAYSCALE), kind.name);
}

INSTANTIATE_TEST_SUITE_P(
    EveryLayout, PngKinds,
    ::testing::Values(PngKind{"grey1", PNG_COLOR_TYPE_GRAY, 1, 9, 13}, PngKind{"grey2", PNG_COLOR_TYPE_GRAY, 2, 7, 5},
                      PngKind{"grey4", PNG_COLOR_TYPE_GRAY, 4, 6, 11}, PngKind{"grey8", PNG_COLOR_TYPE_GRAY, 8, 17, 23},
                      PngKind{"grey16", PNG_COLOR_TYPE_GRAY, 16, 8, 9},
                      PngKind{"grey8_key", PNG_COLOR_TYPE_GRAY, 8, 8, 8, false, true},
                      PngKind{"grey_alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, 5, 6},
                      PngKind{"grey_alpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, 5, 6},
                      PngKind{"rgb8", PNG_COLOR_TYPE_RGB, 8, 31, 29}, PngKind{"rgb16", PNG_COLOR_TYPE_RGB, 16, 10, 7},
                      PngKind{"rgb8_key", PNG_COLOR_TYPE_RGB, 8, 6, 6, false, true},
                      PngKind{"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, 12, 19},
                      PngKind{"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, 4, 3},
                      PngKind{"palette1", PNG_COLOR_TYPE_PALETTE, 1, 9, 17},
                      PngKind{"palette4", PNG_COLOR_TYPE_PALETTE, 4, 9, 17},
                      PngKind{"palette8", PNG_COLOR_TYPE_PALETTE, 8, 20, 21},
                      PngKind{"palette8_alpha", PNG_COLOR_TYPE_PALETTE, 8, 8, 8, false, true},
                      PngKind{"interlaced_rgb8", PNG_COLOR_TYPE_RGB, 8, 19, 23, true},
                      PngKind{"interlaced_grey2", PNG_COLOR_TYPE_GRAY, 2, 11, 3, true},
                      PngKind{"one_pixel", PNG_COLOR_TYPE_RGB, 8, 1, 1},
                      PngKind{"gamma", PNG_COLOR_TYPE_RGB, 8, 6, 9, false, false, true},
                      PngKind{"exif_turned", PNG_COLOR_TYPE_RGB, 8, 4, 7, false, false, false, 6},
                      PngKind{"exif_upright", PNG_COLOR_TYPE_RGB, 8, 4, 7, false, false, false, 1},
                      PngKind{"exif_upright_grey", PNG_COLOR_TYPE_GRAY, 8, 5, 3, false, false, false, 1},
                      PngKind{"exif_orientation_out_of_range", PNG_COLOR_TYPE_RGB, 8, 4, 7, false, false, false, 9}),
    [](const ::testing::TestParamInfo<PngKind>& info) { return std::string(info.param.name); });

// Exif data the library reads, well formed or not: whatever it makes of the orientation,
// the engine's decode gives the library's picture, on its own fast path unless the picture
// is turned.
TEST_F(EngineTest, PngExifOrientationIsReadAsTheLibraryReadsIt) {
  using Bytes = std::vector<std::uint8_t>;
  // Values of 16 and 32 bits in the byte order.
  const auto put = [](Bytes& b, bool little, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(std::uint8_t(v >> (8 * (little ? i : bytes - 1 - i))));
  };
  // A 12-byte directory entry: tag, type, count 1, a 16-bit value.
  const auto entry = [&put](bool little, unsigned tag, unsigned type, unsigned value) {
    Bytes e;
    put(e, little, tag, 2);
    put(e, little, type, 2);
    put(e, little, 1, 4);
    put(e, little, value, 2);
    put(e, little, 0, 2);
    return e;
  };
  // A TIFF header of the byte order, then a directory of the entries.
  const auto tiff = [&put](bool little, const std::vector<Bytes>& entries) {
    Bytes b = little ? Bytes{'I', 'I'} : Bytes{'M', 'M'};
    put(b, little, 42, 2);
    put(b, little, 8, 4);
    put(b, little, std::uint32_t(entries.size()), 2);
    for (const Bytes& e : entries) b.insert(b.end(), e.begin(), e.end());
    return b;
  };
  Bytes cut = tiff(false, {entry(false, 0x0112, 3, 6)});
  cut.resize(cut.size() - 4);  // the entry's value past the end
  Bytes bad_mark = tiff(false, {entry(false, 0x0112, 3, 6)});
  bad_mark[3] = 43;
  const struct {
    const char* name;
    Bytes exif;
    int orientation;
  } cases[] = {
      {"big_endian_turned", tiff(false, {entry(false, 0x0112, 3, 6)}), 6},
      {"little_endian_mirrored", tiff(true, {entry(true, 0x0112, 3, 2)}), 2},
      {"upright", tiff(true, {entry(true, 0x0112, 3, 1)}), 1},
      {"after_other_entries", tiff(false, {entry(false, 0x0100, 4, 7), entry(false, 0x0112, 3, 8)}), 8},
      {"first_of_two", tiff(false, {entry(false, 0x0112, 3, 1), entry(false, 0x0112, 3, 6)}), 1},
      {"type_ignored", tiff(true, {entry(true, 0x0112, 4, 3)}), 3},
      {"no_orientation", tiff(false, {entry(false, 0x0100, 4, 7)}), 0},
      {"value_past_the_end", cut, 0},
      {"wrong_mark", bad_mark, 0},
      {"out_of_range", tiff(false, {entry(false, 0x0112, 3, 9)}), 9},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(common::ExifOrientation(c.exif.data(), c.exif.size()), c.orientation) << c.name;
    const std::string path = Path(std::string(c.name) + ".png");
    // Large enough for libpng to take the whole 32 KiB window, as the fast path asks.
    constexpr int kCols = 150, kRows = 120;
    const std::vector<std::uint8_t> samples = RandomBytes(kCols * 3 * kRows, 3);
    WriteBytes(path, WriteWithLibpng(
                         c.name,
                         [&c](png_structp png, png_infop info) {
                           png_set_IHDR(png, info, kCols, kRows, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                                        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
                           png_set_eXIf_1(png, info, static_cast<png_uint_32>(c.exif.size()),
                                          const_cast<png_bytep>(c.exif.data()));
                         },
                         samples, kCols * 3, kRows));
    const cv::Mat library = cv::imread(path, cv::IMREAD_COLOR);
    ASSERT_FALSE(library.empty()) << c.name;
    if (common::ExifTurns(c.orientation)) {
      EXPECT_TRUE(DecodePngAsLibrary(path, cv::IMREAD_COLOR).empty()) << c.name;
    } else {
      ExpectSame(DecodePlainPng(path), library, c.name);
      ExpectSame(DecodePngWithLibpng(path, cv::IMREAD_GRAYSCALE), cv::imread(path, cv::IMREAD_GRAYSCALE), c.name);
    }
    ExpectSame(ReadPicture(path), library, c.name);
  }
}

// A sound 8-bit RGB file with one change; `sound` says whether libpng reads it to the end.
struct Damage {
  const char* name;
  void (*apply)(std::vector<std::uint8_t>& png);
};

std::size_t ChunkAt(const std::vector<std::uint8_t>& png, const char* type) {
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::size_t length = (std::size_t(png[at]) << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    if (std::memcmp(&png[at + 4], type, 4) == 0) return at;
    at += length + 12;
  }
  return std::string::npos;
}

// A tEXt chunk whose CRC does not match, put before IEND.
void InsertBadText(std::vector<std::uint8_t>& png) {
  const std::vector<std::uint8_t> chunk{0, 0, 0, 3, 't', 'E', 'X', 't', 'a', 0, 'b', 0xde, 0xad, 0xbe, 0xef};
  png.insert(png.begin() + static_cast<std::ptrdiff_t>(ChunkAt(png, "IEND")), chunk.begin(), chunk.end());
}

class PngDamage : public EngineTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(PngDamage, SameVerdictAsTheLibrary) {
  std::vector<std::uint8_t> png = MakePng({"rgb8", PNG_COLOR_TYPE_RGB, 8, 40, 50}, 3);
  GetParam().apply(png);
  const std::string path = Path("damaged.png");
  WriteBytes(path, png);
  const cv::Mat library = cv::imread(path, cv::IMREAD_COLOR);
  const cv::Mat mine = DecodePngAsLibrary(path, cv::IMREAD_COLOR);
  if (library.empty()) {
    EXPECT_TRUE(mine.empty());
  } else if (!mine.empty()) {
    ExpectSame(mine, library, GetParam().name);
  }
  // The verbs' reading: a picture exactly when the library has one.
  try {
    ExpectSame(ReadPicture(path), library, GetParam().name);
  } catch (const EngineError& e) {
    EXPECT_TRUE(library.empty()) << e.what();
    EXPECT_NE(std::string(e.what()).find("not a readable picture, or a damaged one"), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, PngDamage,
    ::testing::Values(
        Damage{"cut_in_image_data", [](std::vector<std::uint8_t>& p) { p.resize(ChunkAt(p, "IDAT") + 60); }},
        Damage{"image_data_changed",
               [](std::vector<std::uint8_t>& p) { p[ChunkAt(p, "IDAT") + 20] ^= 0x5a; }},
        Damage{"no_end_chunk", [](std::vector<std::uint8_t>& p) { p.resize(ChunkAt(p, "IEND")); }},
        Damage{"bad_text_after_image", InsertBadText},
        Damage{"header_changed", [](std::vector<std::uint8_t>& p) { p[18] ^= 1; }}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// The fast decode of common files. Each case is an 8-bit RGB(A) file written by libpng with
// the filters given, whose image data is then inflated and laid out again as the case says
// (zlib window, chunk size, bytes after the stream, chunks around it), so every edge of
// what the fast decode accepts is met by a file on either side.
struct PngChunk {
  std::string type;
  std::vector<std::uint8_t> body;
  bool bad_crc = false;
};

struct PlainLayout {
  std::vector<std::uint8_t> raw;  // the filtered rows, each led by its filter type
  int window_bits = 15;
  std::size_t chunk_size = 0;  // image data bytes per chunk; 0: one chunk
  std::vector<std::uint8_t> trailing;  // after the zlib stream, in the last chunk
  std::vector<PngChunk> after_header, between_data, after_data;
};

struct PlainCase {
  const char* name;
  int colour_type;
  int rows, cols;
  int filters;  // what libpng may choose from
  bool fast;    // whether the fast decode takes the file
  void (*edit)(PlainLayout&) = nullptr;
};

std::vector<PngChunk> SplitChunks(const std::vector<std::uint8_t>& png) {
  std::vector<PngChunk> chunks;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::size_t length = (std::size_t(png[at]) << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    chunks.push_back({std::string(png.begin() + at + 4, png.begin() + at + 8),
                      std::vector<std::uint8_t>(png.begin() + at + 8, png.begin() + at + 8 + length)});
    at += length + 12;
  }
  return chunks;
}

void AppendChunk(std::vector<std::uint8_t>& png, const PngChunk& chunk) {
  const auto length = static_cast<std::uint32_t>(chunk.body.size());
  for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(length >> shift));
  const std::size_t typed = png.size();
  png.insert(png.end(), chunk.type.begin(), chunk.type.end());
  png.insert(png.end(), chunk.body.begin(), chunk.body.end());
  const uLong crc = crc32(0, png.data() + typed, static_cast<uInt>(png.size() - typed)) ^ (chunk.bad_crc ? 1 : 0);
  for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(crc >> shift));
}

// zlib's own stream of raw at the given settings (memory level 8).
std::vector<std::uint8_t> ZlibStream(const std::vector<std::uint8_t>& raw, int level, int window_bits, int strategy) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, window_bits, 8, strategy), Z_OK);
  std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(raw.size())));
  z.next_in = const_cast<Bytef*>(raw.data());
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::vector<std::uint8_t> MakePlainPng(const PlainCase& c, PlainLayout& layout) {
  // Smooth samples, so that each filter libpng may choose is worth choosing.
  const cv::Mat photo = PhotoLike(c.rows, c.cols, 11);
  const int channels = c.colour_type == PNG_COLOR_TYPE_RGB ? 3 : 4;
  std::vector<std::uint8_t> samples(std::size_t(c.rows) * c.cols * channels);
  for (int r = 0; r < c.rows; ++r) {
    for (int x = 0; x < c.cols; ++x) {
      const cv::Vec3b p = photo.at<cv::Vec3b>(r, x);
      std::uint8_t* out = &samples[(std::size_t(r) * c.cols + x) * channels];
      out[0] = p[2], out[1] = p[1], out[2] = p[0];
      if (channels == 4) out[3] = static_cast<std::uint8_t>(p[0] ^ p[1]);
    }
  }
  const std::vector<std::uint8_t> written = WriteWithLibpng(
      c.name,
      [&c](png_structp png, png_infop info) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, c.filters);
        png_set_IHDR(png, info, c.cols, c.rows, 8, c.colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
      },
      samples, std::size_t(c.cols) * channels, c.rows);

  // libpng's rows as filtered, laid out again.
  std::vector<PngChunk> chunks = SplitChunks(written);
  std::vector<std::uint8_t> compressed;
  for (const PngChunk& chunk : chunks) {
    if (chunk.type == "IDAT") compressed.insert(compressed.end(), chunk.body.begin(), chunk.body.end());
  }
  layout.raw.resize(std::size_t(c.rows) * (std::size_t(c.cols) * channels + 1));
  uLongf raw_size = static_cast<uLongf>(layout.raw.size());
  EXPECT_EQ(uncompress(layout.raw.data(), &raw_size, compressed.data(), static_cast<uLong>(compressed.size())), Z_OK);
  if (c.edit != nullptr) c.edit(layout);
  compressed = ZlibStream(layout.raw, 6, layout.window_bits, Z_DEFAULT_STRATEGY);
  compressed.insert(compressed.end(), layout.trailing.begin(), layout.trailing.end());
  const std::size_t chunk_size = layout.chunk_size == 0 ? compressed.size() : layout.chunk_size;

  std::vector<std::uint8_t> out(written.begin(), written.begin() + 8);
  AppendChunk(out, chunks.front());  // the header
  for (const PngChunk& chunk : layout.after_header) AppendChunk(out, chunk);
  for (std::size_t at = 0; at < compressed.size(); at += chunk_size) {
    const std::size_t end = std::min(compressed.size(), at + chunk_size);
    AppendChunk(out, {"IDAT", std::vector<std::uint8_t>(compressed.begin() + at, compressed.begin() + end)});
    if (at == 0) {
      for (const PngChunk& chunk : layout.between_data) AppendChunk(out, chunk);
    }
  }
  for (const PngChunk& chunk : layout.after_data) AppendChunk(out, chunk);
  AppendChunk(out, {"IEND", {}});
  return out;
}

// The filter types of the rows after the first (libpng filters the first row alike).
std::vector<int> FilterTypes(const PlainLayout& layout, const PlainCase& c) {
  const std::size_t stride = std::size_t(c.cols) * (c.colour_type == PNG_COLOR_TYPE_RGB ? 3 : 4) + 1;
  std::vector<int> types;
  for (std::size_t at = stride; at < layout.raw.size(); at += stride) types.push_back(layout.raw[at]);
  return types;
}

class PlainPngs : public EngineTest, public ::testing::WithParamInterface<PlainCase> {};

TEST_P(PlainPngs, FastDecodeGivesTheLibrarysSamples) {
  const PlainCase& c = GetParam();
  PlainLayout layout;
  const std::string path = Path("plain.png");
  WriteBytes(path, MakePlainPng(c, layout));
  const int single[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH};
  for (int type = 0; type < 5; ++type) {
    if (c.filters == single[type] && c.fast && c.rows > 1) {
      for (const int used : FilterTypes(layout, c)) ASSERT_EQ(used, type) << c.name << ": the file is not as meant";
    }
  }

  const cv::Mat library = cv::imread(path, cv::IMREAD_COLOR);
  const cv::Mat fast = DecodePlainPng(path);
  EXPECT_EQ(!fast.empty(), c.fast) << c.name;
  if (!fast.empty()) {
    ExpectSame(fast, library, c.name);
    EXPECT_TRUE(fast.isContinuous()) << c.name;
  }
  const cv::Mat libpng = DecodePngWithLibpng(path, cv::IMREAD_COLOR);
  if (!libpng.empty()) ExpectSame(libpng, library, c.name);
  try {
    ExpectSame(ReadPicture(path), library, c.name);
  } catch (const EngineError& e) {
    EXPECT_TRUE(library.empty()) << c.name << ": " << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PlainPngs,
    ::testing::Values(
        PlainCase{"rgb_none", PNG_COLOR_TYPE_RGB, 21, 33, PNG_FILTER_NONE, true},
        PlainCase{"rgb_sub", PNG_COLOR_TYPE_RGB, 21, 33, PNG_FILTER_SUB, true},
        PlainCase{"rgb_up", PNG_COLOR_TYPE_RGB, 21, 33, PNG_FILTER_UP, true},
        PlainCase{"rgb_average", PNG_COLOR_TYPE_RGB, 21, 33, PNG_FILTER_AVG, true},
        PlainCase{"rgb_paeth", PNG_COLOR_TYPE_RGB, 21, 33, PNG_FILTER_PAETH, true},
        PlainCase{"rgb_any_filter", PNG_COLOR_TYPE_RGB, 64, 101, PNG_ALL_FILTERS, true},
        PlainCase{"rgba_sub", PNG_COLOR_TYPE_RGB_ALPHA, 17, 9, PNG_FILTER_SUB, true},
        PlainCase{"rgba_average", PNG_COLOR_TYPE_RGB_ALPHA, 17, 9, PNG_FILTER_AVG, true},
        PlainCase{"rgba_paeth", PNG_COLOR_TYPE_RGB_ALPHA, 17, 9, PNG_FILTER_PAETH, true},
        PlainCase{"rgba_any_filter", PNG_COLOR_TYPE_RGB_ALPHA, 40, 77, PNG_ALL_FILTERS, true},
        PlainCase{"one_pixel", PNG_COLOR_TYPE_RGB, 1, 1, PNG_FILTER_PAETH, true},
        PlainCase{"one_pixel_rgba", PNG_COLOR_TYPE_RGB_ALPHA, 1, 1, PNG_FILTER_AVG, true},
        PlainCase{"one_column", PNG_COLOR_TYPE_RGB, 13, 1, PNG_ALL_FILTERS, true},
        PlainCase{"many_data_chunks", PNG_COLOR_TYPE_RGB, 30, 31, PNG_ALL_FILTERS, true,
                  [](PlainLayout& l) { l.chunk_size = 97; }},
        PlainCase{"empty_data_chunks_among_them", PNG_COLOR_TYPE_RGB, 30, 31, PNG_ALL_FILTERS, true,
                  [](PlainLayout& l) { l.after_data.push_back({"IDAT", {}}); }},
        PlainCase{"ancillary_chunks", PNG_COLOR_TYPE_RGB, 8, 8, PNG_ALL_FILTERS, true,
                  [](PlainLayout& l) {
                    l.after_header.push_back({"gAMA", {0, 0, 0xb1, 0x8f}});
                    l.after_data.push_back({"tEXt", {'a', 0, 'b'}});
                  }},
        PlainCase{"small_window", PNG_COLOR_TYPE_RGB, 9, 10, PNG_ALL_FILTERS, false,
                  [](PlainLayout& l) { l.window_bits = 10; }},
        PlainCase{"bytes_after_the_stream", PNG_COLOR_TYPE_RGB, 9, 10, PNG_ALL_FILTERS, false,
                  [](PlainLayout& l) { l.trailing = {1, 2, 3}; }},
        PlainCase{"too_little_image_data", PNG_COLOR_TYPE_RGB, 9, 10, PNG_ALL_FILTERS, false,
                  [](PlainLayout& l) { l.raw.resize(l.raw.size() - 5); }},
        PlainCase{"too_much_image_data", PNG_COLOR_TYPE_RGB, 9, 10, PNG_ALL_FILTERS, false,
                  [](PlainLayout& l) { l.raw.resize(l.raw.size() + 31, 0); }},
        PlainCase{"unknown_filter_type", PNG_COLOR_TYPE_RGB, 9, 10, PNG_FILTER_SUB, false,
                  [](PlainLayout& l) { l.raw[4 * 31] = 5; }},
        PlainCase{"bad_ancillary_crc", PNG_COLOR_TYPE_RGB, 9, 10, PNG_ALL_FILTERS, false,
                  [](PlainLayout& l) { l.after_data.push_back({"tEXt", {'a', 0, 'b'}, true}); }},
        PlainCase{"transparency", PNG_COLOR_TYPE_RGB, 9, 10, PNG_ALL_FILTERS, false,
                  [](PlainLayout& l) { l.after_header.push_back({"tRNS", {0, 1, 0, 2, 0, 3}}); }},
        PlainCase{"palette", PNG_COLOR_TYPE_RGB, 9, 10, PNG_ALL_FILTERS, false,
                  [](PlainLayout& l) { l.after_header.push_back({"PLTE", {1, 2, 3}}); }},
        PlainCase{"data_chunks_apart", PNG_COLOR_TYPE_RGB, 30, 31, PNG_ALL_FILTERS, false,
                  [](PlainLayout& l) {
                    l.chunk_size = 200;
                    l.between_data.push_back({"tEXt", {'a', 0, 'b'}});
                  }},
        PlainCase{"unknown_critical_chunk", PNG_COLOR_TYPE_RGB, 9, 10, PNG_ALL_FILTERS, false,
                  [](PlainLayout& l) { l.after_data.push_back({"CRIT", {1}}); }}),
    [](const ::testing::TestParamInfo<PlainCase>& info) { return std::string(info.param.name); });

// Pictures the engine writes: byte for byte what the library's encoder writes.
TEST_F(EngineTest, PngBytesAreTheLibrarysForEveryPictureKind) {
  const cv::Mat photo = PhotoLike(61, 47, 5);
  cv::Mat plane;
  ParityPlaneInto(photo, plane, 1);
  cv::Mat grey, bgra;
  cv::extractChannel(photo, grey, 2);
  cv::Mat channels[] = {photo, grey};
  cv::merge(channels, 2, bgra);
  const cv::Mat wide = PhotoLike(3, 1000, 9);
  struct Case {
    const char* name;
    cv::Mat picture;
  } cases[] = {{"photo", photo},
               {"plane", plane},
               {"grey", grey},
               {"bgra", bgra},
               {"one_pixel", PhotoLike(1, 1, 2)},
               {"window_of_a_larger_picture", wide(cv::Rect(17, 1, 400, 2))},
               {"flat", cv::Mat(33, 35, CV_8UC3, cv::Scalar(0, 0, 0))}};
  for (const Case& c : cases) {
    const std::string library = Path(std::string(c.name) + "_library.png");
    const std::string mine = Path(std::string(c.name) + "_mine.png");
    ASSERT_TRUE(cv::imwrite(library, c.picture)) << c.name;
    ASSERT_TRUE(EncodePngAsLibrary(mine, c.picture)) << c.name;
    EXPECT_EQ(ReadBytes(mine), ReadBytes(library)) << c.name;
    const std::string written = Path(std::string(c.name) + "_written.png");
    WritePicture(written, c.picture);
    EXPECT_EQ(ReadBytes(written), ReadBytes(library)) << c.name;
  }
}

// Pictures compressed in one piece: other bytes than the library's, the same pixels when the
// library reads them back, whatever the channels.
TEST_F(EngineTest, PngInOnePieceHoldsThePicturesPixels) {
  const cv::Mat photo = PhotoLike(61, 47, 5);
  cv::Mat plane, grey, bgra;
  ParityPlaneInto(photo, plane, 1);
  cv::extractChannel(photo, grey, 2);
  cv::Mat channels[] = {photo, grey};
  cv::merge(channels, 2, bgra);
  const struct {
    const char* name;
    cv::Mat picture;
  } cases[] = {{"photo", photo}, {"plane", plane}, {"grey", grey}, {"bgra", bgra}, {"one_pixel", PhotoLike(1, 1, 2)}};
  for (const auto& c : cases) {
    const std::string path = Path(std::string(c.name) + "_one_piece.png");
    ASSERT_TRUE(EncodePngInOnePiece(path, c.picture.rows, c.picture.cols, c.picture.channels(),
                                    [&c](int r, std::uint8_t*) { return c.picture.ptr<std::uint8_t>(r); }))
        << c.name;
    const cv::Mat back = cv::imread(path, cv::IMREAD_UNCHANGED);
    ASSERT_EQ(back.type(), c.picture.type()) << c.name;
    EXPECT_EQ(cv::norm(back, c.picture, cv::NORM_INF), 0) << c.name;
  }
  // A plane made row by row as it is written.
  const std::string rows = Path("rows.png");
  WritePictureRows(rows, photo.rows, photo.cols, 3,
                   [&photo](int r, std::uint8_t* row) { ParityRow(photo.ptr<std::uint8_t>(r), photo.cols, 1, row); });
  EXPECT_EQ(cv::norm(cv::imread(rows), plane, cv::NORM_INF), 0);
}

TEST(PngExtension, ChosenAsTheLibraryChoosesItsEncoder) {
  const struct {
    const char* path;
    bool png;
  } cases[] = {{"a.png", true},         {"a.PNG", true},          {"dir/.a.png.tmp-12.pNg", true},
               {"a.png~", true},        {"dir.png/a", true},      {"a.pngx", false},
               {"a.pn", false},         {"a.jpg", false},         {"a", false},
               {"a.png.bmp", false},    {"C:\\x\\a.Png", true}};
  for (const auto& c : cases) {
    EXPECT_EQ(HasPngExtension(c.path), c.png) << c.path;
    if (c.png) EXPECT_TRUE(cv::haveImageWriter(c.path)) << c.path;
  }
}

// de_mig's plane file: the plane's pixels as the library reads them back.
struct PlaneCase {
  const char* name;
  int rows, cols;
  double ones;      // share of pixels whose channel-1 bit is set, at random
  int stripe = 0;   // >0: runs of this many pixels alternate instead
};

cv::Mat PictureForPlane(const PlaneCase& c) {
  cv::Mat picture = PhotoLike(c.rows, c.cols, 11);
  cv::RNG rng(static_cast<std::uint64_t>(c.rows) * 131 + static_cast<std::uint64_t>(c.cols));
  for (int r = 0; r < c.rows; ++r) {
    for (int x = 0; x < c.cols; ++x) {
      const bool one = c.stripe > 0 ? ((r * c.cols + x) / c.stripe) % 2 == 1 : rng.uniform(0.0, 1.0) < c.ones;
      std::uint8_t& s = picture.at<cv::Vec3b>(r, x)[1];
      s = static_cast<std::uint8_t>((s & ~1) | (one ? 1 : 0));
    }
  }
  return picture;
}

class ParityPlanePng : public EngineTest, public ::testing::WithParamInterface<PlaneCase> {};

TEST_P(ParityPlanePng, HoldsThePlaneAsTheLibraryReadsIt) {
  const PlaneCase& c = GetParam();
  const cv::Mat picture = PictureForPlane(c);
  cv::Mat plane;
  ParityPlaneInto(picture, plane, 1);
  const std::string picture_path = Path("picture.png"), output = Path("plane.png");
  Save(picture_path, picture);
  const EngineRun run = RunEngine({"de_mig", picture_path, output, "1"});
  ASSERT_EQ(run.status, 0) << run.err;
  const cv::Mat back = cv::imread(output, cv::IMREAD_UNCHANGED);
  ASSERT_EQ(back.type(), CV_8UC3);
  EXPECT_EQ(cv::norm(back, plane, cv::NORM_INF), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Planes, ParityPlanePng,
    ::testing::Values(PlaneCase{"noise", 120, 97, 0.5}, PlaneCase{"sparse", 150, 211, 0.02},
                      PlaneCase{"rare", 300, 301, 0.0005}, PlaneCase{"dense", 90, 190, 0.97},
                      PlaneCase{"all_zero", 200, 300, 0.0}, PlaneCase{"all_one", 64, 257, 1.0},
                      PlaneCase{"runs_of_86", 100, 173, 0, 86}, PlaneCase{"runs_across_rows", 80, 50, 0, 777},
                      PlaneCase{"one_column", 6000, 1, 0.5}, PlaneCase{"one_row", 1, 9000, 0.3},
                      PlaneCase{"many_blocks", 700, 900, 0.5}, PlaneCase{"small", 20, 30, 0.5},
                      PlaneCase{"just_over_the_window_limit", 1, 5462, 0.5}),
    [](const ::testing::TestParamInfo<PlaneCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace murk::testing
