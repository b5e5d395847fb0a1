#include "png_file.h"

#include <opencv2/imgcodecs.hpp>

#include "common/exif_orientation.h"
#include "common/large_memory.h"
#include "common/plain_png.h"

#include <libdeflate.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace murk {

namespace {

// libpng reports through these instead of printing: an error jumps back to the caller's
// setjmp, a warning changes nothing (the library's codec prints it and goes on).
[[noreturn]] void JumpBack(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Ignore(png_structp, png_const_charp) {}

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f != nullptr) std::fclose(f);
  }
};

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

void PutBe32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

// One chunk: length, type, data, CRC-32 of type and data.
bool WriteChunk(std::FILE* f, const char (&type)[5], const std::uint8_t* data, std::size_t size) {
  std::uint8_t head[8];
  PutBe32(head, static_cast<std::uint32_t>(size));
  std::memcpy(head + 4, type, 4);
  uLong crc = crc32(0, head + 4, 4);
  if (size != 0) crc = crc32_z(crc, data, size);
  std::uint8_t tail[4];
  PutBe32(tail, static_cast<std::uint32_t>(crc));
  return std::fwrite(head, 1, 8, f) == 8 && (size == 0 || std::fwrite(data, 1, size, f) == size) &&
         std::fwrite(tail, 1, 4, f) == 4;
}

}  // namespace

bool HasPngExtension(const std::string& path) {
  // The library reads the extension as the letters and digits after the path's last dot.
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos) return false;
  std::size_t n = 0;
  while (dot + 1 + n < path.size() && n < 4 && IsAsciiAlnum(path[dot + 1 + n])) ++n;
  return n == 3 && AsciiLower(path[dot + 1]) == 'p' && AsciiLower(path[dot + 2]) == 'n' &&
         AsciiLower(path[dot + 3]) == 'g';
}

cv::Mat DecodePlainPng(const std::string& path) {
  std::error_code error;
  const std::uintmax_t file_size = std::filesystem::file_size(path, error);
  if (error || file_size < common::kPlainHeadBytes || file_size > std::uintmax_t(PTRDIFF_MAX)) return cv::Mat();
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return cv::Mat();
  const std::size_t size = static_cast<std::size_t>(file_size);
  const common::LargeBuffer bytes(size);
  if (bytes.data() == nullptr) return cv::Mat();
  // The signature and the header first: the rest is read only for a picture of this kind.
  if (std::fread(bytes.data(), 1, common::kPlainHeadBytes, file.get()) != common::kPlainHeadBytes ||
      !common::MayBePlainPng(bytes.data(), common::PlainPixels::kBgr)) {
    return cv::Mat();
  }
  const std::size_t rest = size - common::kPlainHeadBytes;
  if (std::fread(bytes.data() + common::kPlainHeadBytes, 1, rest, file.get()) != rest) return cv::Mat();
  return common::DecodePlainPng(bytes.data(), size, common::PlainPixels::kBgr);
}

cv::Mat DecodePngAsLibrary(const std::string& path, int flags) {
  if (flags == cv::IMREAD_COLOR) {
    cv::Mat picture = DecodePlainPng(path);
    if (!picture.empty()) return picture;
  }
  return DecodePngWithLibpng(path, flags);
}

cv::Mat DecodePngWithLibpng(const std::string& path, int flags) {
  if (flags != cv::IMREAD_COLOR && flags != cv::IMREAD_GRAYSCALE) return cv::Mat();
  const bool colour = flags == cv::IMREAD_COLOR;
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return cv::Mat();
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpBack, Ignore);
  if (png == nullptr) return cv::Mat();
  png_infop info = png_create_info_struct(png);
  png_infop end = png_create_info_struct(png);
  // Everything with a destructor lives on the heap, set up before setjmp: a jump back
  // skips no destructor and finds no automatic object changed after the setjmp.
  struct Decode {
    cv::Mat picture;
    std::vector<png_bytep> rows;
  };
  const auto state = std::make_unique<Decode>();
  if (info == nullptr || end == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, &end);
    return cv::Mat();
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, colour_type = 0;
  png_get_IHDR(png, info, &width, &height, &bit_depth, &colour_type, nullptr, nullptr, nullptr);
  state->picture.create(static_cast<int>(height), static_cast<int>(width), colour ? CV_8UC3 : CV_8UC1);

  // The codec's transforms for an 8-bit picture of fewer than four channels, in its order.
  if (bit_depth == 16) {
    png_set_strip_16(png);
  } else {
    png_set_swap(png);
  }
  png_set_strip_alpha(png);
  if (colour_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if ((colour_type & PNG_COLOR_MASK_COLOR) == 0 && bit_depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if ((colour_type & PNG_COLOR_MASK_COLOR) != 0 && colour) {
    png_set_bgr(png);
  } else if (colour) {
    png_set_gray_to_rgb(png);
  } else {
    png_set_rgb_to_gray(png, 1, 0.299, 0.587);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != state->picture.step[0] || state->picture.empty()) {
    png_destroy_read_struct(&png, &info, &end);
    return cv::Mat();
  }
  state->rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) state->rows[y] = state->picture.ptr<std::uint8_t>(static_cast<int>(y));
  png_read_image(png, state->rows.data());
  png_read_end(png, end);
  // The library applies the orientation of the Exif before the pixels, else after them.
  png_uint_32 exif_size = 0;
  png_bytep exif = nullptr;
  if (png_get_valid(png, info, PNG_INFO_eXIf) != 0) {
    png_get_eXIf_1(png, info, &exif_size, &exif);
  } else if (png_get_valid(png, end, PNG_INFO_eXIf) != 0) {
    png_get_eXIf_1(png, end, &exif_size, &exif);
  }
  const bool turned = exif != nullptr && common::ExifTurns(common::ExifOrientation(exif, exif_size));
  png_destroy_read_struct(&png, &info, &end);
  if (turned) return cv::Mat();
  return state->picture;
}

bool EncodePngAsLibrary(const std::string& path, int rows, int cols, int channels, const RowSource& rows_of) {
  if (rows < 1 || cols < 1 || (channels != 1 && channels != 3 && channels != 4)) return false;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpBack, Ignore);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  const auto row = std::make_unique<std::vector<std::uint8_t>>(std::size_t(cols) * std::size_t(channels));
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  // The codec's defaults: tuned for speed, one filter for every row, run-length matching.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_compression_level(png, Z_BEST_SPEED);
  png_set_compression_strategy(png, Z_RLE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(cols), static_cast<png_uint_32>(rows), 8,
               channels == 1 ? PNG_COLOR_TYPE_GRAY : channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_bgr(png);
  png_set_swap(png);
  for (int r = 0; r < rows; ++r) png_write_row(png, rows_of(r, row->data()));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file.release()) == 0;
}

bool EncodePngInOnePiece(const std::string& path, int rows, int cols, int channels, const RowSource& rows_of) {
  if (rows < 1 || cols < 1 || (channels != 1 && channels != 3 && channels != 4)) return false;
  const std::size_t pixel_bytes = static_cast<std::size_t>(channels);
  const std::size_t row_bytes = std::size_t(cols) * pixel_bytes;
  const std::size_t raw_size = std::size_t(rows) * (1 + row_bytes);
  const common::LargeBuffer raw(raw_size);
  const std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(
      libdeflate_alloc_compressor(1), libdeflate_free_compressor);
  if (raw.data() == nullptr || !compressor) return false;
  const common::LargeBuffer stream(libdeflate_zlib_compress_bound(compressor.get(), raw_size));
  std::vector<std::uint8_t> scratch(row_bytes);
  if (stream.data() == nullptr) return false;
  for (int r = 0; r < rows; ++r) {
    const std::uint8_t* in = rows_of(r, scratch.data());
    std::uint8_t* out = raw.data() + std::size_t(r) * (1 + row_bytes);
    *out++ = PNG_FILTER_VALUE_SUB;
    // Samples in the file's order (red first), each less the same sample of the pixel on
    // its left.
    std::uint8_t left[4] = {0, 0, 0, 0};
    for (std::size_t x = 0; x < row_bytes; x += pixel_bytes) {
      for (std::size_t s = 0; s < pixel_bytes; ++s) {
        const std::size_t from = pixel_bytes >= 3 && s < 3 ? 2 - s : s;
        const std::uint8_t v = in[x + from];
        out[x + s] = static_cast<std::uint8_t>(v - left[s]);
        left[s] = v;
      }
    }
  }
  const std::size_t stream_size =
      libdeflate_zlib_compress(compressor.get(), raw.data(), raw_size, stream.data(), stream.size());
  if (stream_size == 0) return false;

  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::uint8_t header[13];
  PutBe32(header, static_cast<std::uint32_t>(cols));
  PutBe32(header + 4, static_cast<std::uint32_t>(rows));
  header[8] = 8;
  header[9] = channels == 1 ? PNG_COLOR_TYPE_GRAY : channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA;
  header[10] = header[11] = header[12] = 0;  // deflate, adaptive filtering, not interlaced
  bool written = std::fwrite(kSignature, 1, 8, file.get()) == 8 && WriteChunk(file.get(), "IHDR", header, 13);
  constexpr std::size_t kDataChunk = std::size_t(1) << 20;
  for (std::size_t at = 0; written && at < stream_size; at += kDataChunk) {
    written = WriteChunk(file.get(), "IDAT", stream.data() + at, std::min(kDataChunk, stream_size - at));
  }
  written = written && WriteChunk(file.get(), "IEND", nullptr, 0);
  return std::fclose(file.release()) == 0 && written;
}

bool EncodePngAsLibrary(const std::string& path, const cv::Mat& picture) {
  if (picture.depth() != CV_8U || picture.dims != 2) return false;
  return EncodePngAsLibrary(path, picture.rows, picture.cols, picture.channels(),
                            [&picture](int r, std::uint8_t*) { return picture.ptr<std::uint8_t>(r); });
}

}  // namespace murk
