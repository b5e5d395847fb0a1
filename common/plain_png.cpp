#include "plain_png.h"

#include "exif_orientation.h"
#include "large_memory.h"
#include "picture_limits.h"

#include <libdeflate.h>
#include <png.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace common {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// libpng's limit at its defaults on the length of a chunk other than image data (a longer
// one is an error, not a skipped chunk).
constexpr std::uint32_t kLibpngMaxChunk = PNG_USER_CHUNK_MALLOC_MAX;

std::uint32_t Be32(const unsigned char* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

bool IsAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Samples per pixel of an 8-bit colour type this decodes; 0 for any other.
int ChannelsOf(int colour_type, PlainPixels pixels) {
  switch (colour_type) {
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    // A grey row is shorter than its blue-green-red one: the picture would overrun the rows
    // still to be unfiltered in the shared buffer.
    case PNG_COLOR_TYPE_GRAY: return pixels == PlainPixels::kGrey ? 1 : 0;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return pixels == PlainPixels::kGrey ? 2 : 0;
    default: return 0;
  }
}

// Adds each pixel's left neighbour, once restored, to it: the sub filter, and Paeth's on
// the first row. The running pixel stays in named registers (through memory, or an array
// the compiler may leave there, each byte would wait for the store of the byte kBpp
// before it).
template <std::size_t kBpp>
void UndoSub(unsigned char* row, std::size_t length) {
  static_assert(kBpp >= 1 && kBpp <= 4, "8-bit pixels of 1 to 4 samples");
  unsigned char a0 = row[0], a1 = kBpp > 1 ? row[1] : 0, a2 = kBpp > 2 ? row[2] : 0, a3 = kBpp > 3 ? row[3] : 0;
  for (unsigned char* p = row + kBpp; p < row + length; p += kBpp) {
    p[0] = a0 = static_cast<unsigned char>(p[0] + a0);
    if constexpr (kBpp > 1) p[1] = a1 = static_cast<unsigned char>(p[1] + a1);
    if constexpr (kBpp > 2) p[2] = a2 = static_cast<unsigned char>(p[2] + a2);
    if constexpr (kBpp > 3) p[3] = a3 = static_cast<unsigned char>(p[3] + a3);
  }
}

// Undoes one row's filter in place: row holds length bytes of kBpp-byte pixels, prior the
// row above once unfiltered (null for the first row, which has zeros above it). False for
// a filter type other than 0-4.
template <std::size_t kBpp>
bool Unfilter(int type, unsigned char* row, const unsigned char* prior, std::size_t length) {
  if (prior == nullptr) {
    if (type == 2) return true;  // up, from zeros
    if (type == 4) type = 1;     // Paeth with nothing above predicts the left neighbour
  }
  switch (type) {
    case 0: return true;
    case 1: UndoSub<kBpp>(row, length); return true;
    case 2:
      for (std::size_t i = 0; i < length; ++i) row[i] = static_cast<unsigned char>(row[i] + prior[i]);
      return true;
    case 3:
      if (prior == nullptr) {
        for (std::size_t i = kBpp; i < length; ++i) row[i] = static_cast<unsigned char>(row[i] + (row[i - kBpp] >> 1));
        return true;
      }
      for (std::size_t i = 0; i < kBpp; ++i) row[i] = static_cast<unsigned char>(row[i] + (prior[i] >> 1));
      for (std::size_t i = kBpp; i < length; ++i)
        row[i] = static_cast<unsigned char>(row[i] + ((unsigned(row[i - kBpp]) + prior[i]) >> 1));
      return true;
    case 4:
      for (std::size_t i = 0; i < kBpp; ++i) row[i] = static_cast<unsigned char>(row[i] + prior[i]);
      for (std::size_t i = kBpp; i < length; ++i) {
        const int a = row[i - kBpp], b = prior[i], c = prior[i - kBpp];
        const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
        const int predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
        row[i] = static_cast<unsigned char>(row[i] + predictor);
      }
      return true;
    default: return false;
  }
}

bool UnfilterRow(int type, unsigned char* row, const unsigned char* prior, std::size_t length, int channels) {
  switch (channels) {
    case 1: return Unfilter<1>(type, row, prior, length);
    case 2: return Unfilter<2>(type, row, prior, length);
    case 3: return Unfilter<3>(type, row, prior, length);
    default: return Unfilter<4>(type, row, prior, length);
  }
}

// Writes cols pixels of channels samples as the picture's row at out. out may lie up to
// the row itself: each pixel is read whole before it is written, and never over a pixel
// not read yet.
void ToPicture(const unsigned char* in, int cols, int channels, PlainPixels pixels, unsigned char* out) {
  if (pixels == PlainPixels::kBgr) {
    for (int x = 0; x < cols; ++x, in += channels, out += 3) {
      const unsigned char red = in[0], green = in[1], blue = in[2];
      out[0] = blue;
      out[1] = green;
      out[2] = red;
    }
  } else if (channels <= 2) {
    for (int x = 0; x < cols; ++x, in += channels) out[x] = in[0];
  } else {
    for (int x = 0; x < cols; ++x, in += channels)
      out[x] = static_cast<unsigned char>((in[0] * 77 + in[1] * 150 + in[2] * 29 + 128) >> 8);
  }
}

// A row filtered by its left neighbour, unfiltered and written as the picture's row at out
// in one pass with the running pixel in registers, for a row that the next one does not
// read. out may lie up to the row itself, as for ToPicture.
template <int kChannels, PlainPixels kPixels>
void SubRowToPicture(const unsigned char* in, int cols, unsigned char* out) {
  unsigned a = 0, b = 0, c = 0, d = 0;
  for (int x = 0; x < cols; ++x, in += kChannels) {
    a = (a + in[0]) & 0xffu;
    if constexpr (kChannels > 1) b = (b + in[1]) & 0xffu;
    if constexpr (kChannels > 2) c = (c + in[2]) & 0xffu;
    if constexpr (kChannels > 3) d = (d + in[3]) & 0xffu;
    if constexpr (kPixels == PlainPixels::kBgr) {
      out[3 * x] = static_cast<unsigned char>(c);
      out[3 * x + 1] = static_cast<unsigned char>(b);
      out[3 * x + 2] = static_cast<unsigned char>(a);
    } else if constexpr (kChannels <= 2) {
      out[x] = static_cast<unsigned char>(a);
    } else {
      out[x] = static_cast<unsigned char>((a * 77 + b * 150 + c * 29 + 128) >> 8);
    }
  }
  (void)d;
}

void SubRowToPicture(const unsigned char* in, int cols, int channels, PlainPixels pixels, unsigned char* out) {
  if (pixels == PlainPixels::kBgr) {
    if (channels == 3) return SubRowToPicture<3, PlainPixels::kBgr>(in, cols, out);
    return SubRowToPicture<4, PlainPixels::kBgr>(in, cols, out);
  }
  switch (channels) {
    case 1: return SubRowToPicture<1, PlainPixels::kGrey>(in, cols, out);
    case 2: return SubRowToPicture<2, PlainPixels::kGrey>(in, cols, out);
    case 3: return SubRowToPicture<3, PlainPixels::kGrey>(in, cols, out);
    default: return SubRowToPicture<4, PlainPixels::kGrey>(in, cols, out);
  }
}

}  // namespace

bool MayBePlainPng(const unsigned char* head, PlainPixels pixels) {
  return std::memcmp(head, kSignature, 8) == 0 && std::memcmp(head + 12, "IHDR", 4) == 0 && head[24] == 8 &&
         ChannelsOf(head[25], pixels) != 0 && head[28] == 0;
}

cv::Mat DecodePlainPng(unsigned char* data, std::size_t size, PlainPixels pixels) {
  if (size < kPlainHeadBytes + 4 + 12 || !MayBePlainPng(data, pixels)) return cv::Mat();
  std::uint32_t cols = 0, rows = 0;
  int channels = 0;
  std::size_t raw_size = 0;
  unsigned char* compressed = nullptr;  // the image data, gathered
  std::size_t compressed_size = 0;
  enum { kBefore, kIn, kAfter } image_data = kBefore;
  bool exif_read = false;
  for (std::size_t at = 8;;) {
    if (size - at < 12) return cv::Mat();
    const std::uint32_t length = Be32(data + at);
    if (length > PNG_UINT_31_MAX || length > size - at - 12) return cv::Mat();
    const unsigned char* type = data + at + 4;
    unsigned char* body = data + at + 8;
    for (int i = 0; i < 4; ++i) {
      if (!IsAsciiLetter(type[i])) return cv::Mat();
    }
    if (libdeflate_crc32(0, type, std::size_t(length) + 4) != Be32(body + length)) return cv::Mat();
    const bool is_image_data = std::memcmp(type, "IDAT", 4) == 0;
    if (at == 8) {
      if (length != 13) return cv::Mat();
      cols = Be32(body);
      rows = Be32(body + 4);
      channels = ChannelsOf(body[9], pixels);
      if (!WithinPictureLimits(rows, cols) || body[10] != 0 || body[11] != 0) return cv::Mat();
      raw_size = std::size_t(rows) * (std::size_t(cols) * std::size_t(channels) + 1);
    } else if (is_image_data) {
      if (image_data == kAfter || (length > kLibpngMaxChunk && length > raw_size)) return cv::Mat();
      if (image_data == kBefore) compressed = body;
      image_data = kIn;
      if (compressed + compressed_size != body) std::memmove(compressed + compressed_size, body, length);
      compressed_size += length;
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      if (length != 0) return cv::Mat();
      break;
    } else if (std::memcmp(type, "eXIf", 4) == 0) {
      // The library reads the first Exif chunk (libpng takes a later one only where it drops
      // the first, for its byte order, which such data never passes here). A picture it turns
      // is the general decode's; an upright picture's Exif changes nothing.
      if (!exif_read) {
        const bool tiff = length >= 8 && body[0] == body[1] && (body[0] == 'I' || body[0] == 'M');
        if (!tiff || length > kLibpngMaxChunk || ExifTurns(ExifOrientation(body, length))) return cv::Mat();
        exif_read = true;
      }
    } else if ((type[0] & 0x20) == 0 || std::memcmp(type, "tRNS", 4) == 0 || length > kLibpngMaxChunk) {
      // A second header, a palette, an unknown critical chunk; transparency, which the
      // general decode weighs.
      return cv::Mat();
    }
    if (!is_image_data && image_data == kIn) image_data = kAfter;
    at += std::size_t(length) + 12;
  }
  // A zlib stream that asks for the whole 32 KiB window and has no preset dictionary.
  if (compressed_size < 2 || compressed[0] != 0x78 || (compressed[1] & 0x20) != 0) return cv::Mat();

  // One buffer for the inflated rows and the picture: each row is unfiltered in place and
  // the row above it then written as a picture row at the buffer's front, behind every
  // byte still to be read. Rows past the picture's own give the room the raw rows need.
  const std::size_t picture_row = std::size_t(cols) * (pixels == PlainPixels::kBgr ? 3 : 1);
  const std::size_t spare_rows = (raw_size - picture_row * rows + picture_row - 1) / picture_row;
  if (std::size_t(rows) + spare_rows > std::size_t(INT_MAX)) return cv::Mat();
  cv::Mat buffer = LargeMat();
  buffer.create(static_cast<int>(rows + spare_rows), static_cast<int>(cols),
                pixels == PlainPixels::kBgr ? CV_8UC3 : CV_8UC1);
  unsigned char* const raw = buffer.data;
  const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
      libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  std::size_t used = 0, inflated = 0;
  if (!inflater ||
      libdeflate_zlib_decompress_ex(inflater.get(), compressed, compressed_size, raw, raw_size, &used, &inflated) !=
          LIBDEFLATE_SUCCESS ||
      used != compressed_size || inflated != raw_size) {
    return cv::Mat();
  }
  const std::size_t stride = std::size_t(cols) * std::size_t(channels);
  // The row above, unfiltered, while its picture row is still to be written.
  const unsigned char* prior = nullptr;
  for (std::uint32_t r = 0; r < rows; ++r) {
    unsigned char* row = raw + std::size_t(r) * (stride + 1);
    // Only the up, average and Paeth filters read the row above.
    const bool read_by_next = r + 1 < rows && row[stride + 1] >= 2;
    if (row[0] == 1 && !read_by_next) {
      if (prior != nullptr) ToPicture(prior, int(cols), channels, pixels, raw + std::size_t(r - 1) * picture_row);
      SubRowToPicture(row + 1, int(cols), channels, pixels, raw + std::size_t(r) * picture_row);
      prior = nullptr;
      continue;
    }
    if (!UnfilterRow(row[0], row + 1, prior, stride, channels)) return cv::Mat();
    if (prior != nullptr) ToPicture(prior, int(cols), channels, pixels, raw + std::size_t(r - 1) * picture_row);
    prior = row + 1;
  }
  if (prior != nullptr) ToPicture(prior, int(cols), channels, pixels, raw + std::size_t(rows - 1) * picture_row);
  // The spare rows go back to the system: the picture holds the buffer as long as it
  // lives, but never reads past its own rows.
  const std::size_t spare = buffer.total() * buffer.elemSize() - picture_row * rows;
  if (spare >= (std::size_t(256) << 10)) ReleasePages(raw + picture_row * rows, spare);
  return buffer.rowRange(0, static_cast<int>(rows));
}

}  // namespace common
