#include "png_file.h"

#include <opencv2/imgcodecs.hpp>

#include <libdeflate.h>
#include <png.h>
#include <sys/mman.h>
#include <zlib.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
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

std::uint32_t Be32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

bool IsAsciiLetter(std::uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Asks for huge pages in the 2 MiB-aligned part of a large buffer not touched yet: filling
// tens of megabytes page by page costs more than inflating them.
void PreferHugePages(std::uint8_t* data, std::size_t size) {
  constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
  const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kHuge - 1);
  if (end >= begin + 4 * kHuge) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// Room for a whole file, left uninitialised (the read fills it). One of a few megabytes
// comes from the heap, whose pages the next picture reuses (faulting pages in costs more
// than reading into them). A larger one is mapped on its own, in huge pages where the
// system has them, and unmapped when done: from the heap it would raise the allocator's
// threshold for mapping blocks on their own, and freed huge pages could stay there.
class FileBuffer {
 public:
  explicit FileBuffer(std::size_t size) : size_(size) {
    if (size >= kMapped) {
      void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (memory == MAP_FAILED) return;
      data_ = static_cast<std::uint8_t*>(memory);
      mapped_ = true;
      PreferHugePages(data_, size);
    } else {
      data_ = new (std::nothrow) std::uint8_t[size];
    }
  }
  ~FileBuffer() {
    if (mapped_) {
      munmap(data_, size_);
    } else {
      delete[] data_;
    }
  }
  FileBuffer(const FileBuffer&) = delete;
  FileBuffer& operator=(const FileBuffer&) = delete;
  std::uint8_t* data() const { return data_; }

 private:
  static constexpr std::size_t kMapped = std::size_t(8) << 20;
  std::size_t size_;
  std::uint8_t* data_ = nullptr;
  bool mapped_ = false;
};

// Adds each pixel's left neighbour, once restored, to it: the sub filter, and Paeth's on the
// first row. The running pixel stays in registers (through memory, each byte would wait
// for the store of the byte bpp before it).
template <std::size_t kBpp>
void UndoSub(std::uint8_t* row, std::size_t length) {
  static_assert(kBpp == 3 || kBpp == 4, "8-bit RGB or RGBA");
  std::uint8_t a0 = row[0], a1 = row[1], a2 = row[2], a3 = kBpp == 4 ? row[3] : 0;
  for (std::uint8_t* p = row + kBpp; p < row + length; p += kBpp) {
    p[0] = a0 = static_cast<std::uint8_t>(p[0] + a0);
    p[1] = a1 = static_cast<std::uint8_t>(p[1] + a1);
    p[2] = a2 = static_cast<std::uint8_t>(p[2] + a2);
    if constexpr (kBpp == 4) p[3] = a3 = static_cast<std::uint8_t>(p[3] + a3);
  }
}

// Undoes one row's filter in place: row holds length bytes of kBpp-byte pixels (length a
// multiple of kBpp), prior the row above once unfiltered (null for the first row, which
// has zeros above it). False for a filter type other than 0-4.
template <std::size_t kBpp>
bool Unfilter(int type, std::uint8_t* row, const std::uint8_t* prior, std::size_t length) {
  if (prior == nullptr) {
    if (type == 2) return true;  // up, from zeros
    if (type == 4) type = 1;     // Paeth with nothing above predicts the left neighbour
  }
  switch (type) {
    case 0: return true;
    case 1: UndoSub<kBpp>(row, length); return true;
    case 2:
      for (std::size_t i = 0; i < length; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prior[i]);
      return true;
    case 3:
      if (prior == nullptr) {
        for (std::size_t i = kBpp; i < length; ++i) row[i] = static_cast<std::uint8_t>(row[i] + (row[i - kBpp] >> 1));
        return true;
      }
      for (std::size_t i = 0; i < kBpp; ++i) row[i] = static_cast<std::uint8_t>(row[i] + (prior[i] >> 1));
      for (std::size_t i = kBpp; i < length; ++i)
        row[i] = static_cast<std::uint8_t>(row[i] + ((unsigned(row[i - kBpp]) + prior[i]) >> 1));
      return true;
    case 4:
      for (std::size_t i = 0; i < kBpp; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prior[i]);
      for (std::size_t i = kBpp; i < length; ++i) {
        const int a = row[i - kBpp], b = prior[i], c = prior[i - kBpp];
        const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
        const int predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
        row[i] = static_cast<std::uint8_t>(row[i] + predictor);
      }
      return true;
    default: return false;
  }
}

// Writes cols pixels of channels (3 or 4) samples, red first, as blue-green-red at out.
// out may lie up to the row itself: each pixel is read whole before it is written, and
// never over a pixel not read yet.
void ToBgr(const std::uint8_t* in, int cols, int channels, std::uint8_t* out) {
  for (int x = 0; x < cols; ++x, in += channels, out += 3) {
    const std::uint8_t red = in[0], green = in[1], blue = in[2];
    out[0] = blue;
    out[1] = green;
    out[2] = red;
  }
}

// libpng's limits at its defaults: a picture side, and the length of a chunk other than
// image data (a longer one is an error, not a skipped chunk).
constexpr std::uint32_t kLibpngMaxSide = PNG_USER_WIDTH_MAX;
constexpr std::uint32_t kLibpngMaxChunk = PNG_USER_CHUNK_MALLOC_MAX;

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
  if (error || file_size < 8 + 25 + 12 || file_size > std::uintmax_t(PTRDIFF_MAX)) return cv::Mat();
  const std::size_t size = static_cast<std::size_t>(file_size);
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return cv::Mat();
  // Image data is gathered at the front of its first chunk, over the chunk headers between,
  // so the file is the only copy of it.
  const FileBuffer bytes(size);
  std::uint8_t* const data = bytes.data();
  if (data == nullptr) return cv::Mat();
  // The signature and the header first: the rest is read only for a picture of this kind.
  constexpr std::size_t kHead = 8 + 8 + 13;
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (std::fread(data, 1, kHead, file.get()) != kHead || std::memcmp(data, kSignature, 8) != 0 ||
      std::memcmp(data + 12, "IHDR", 4) != 0 || data[24] != 8 ||
      (data[25] != PNG_COLOR_TYPE_RGB && data[25] != PNG_COLOR_TYPE_RGB_ALPHA) || data[28] != 0) {
    return cv::Mat();
  }
  if (std::fread(data + kHead, 1, size - kHead, file.get()) != size - kHead) return cv::Mat();

  std::uint32_t cols = 0, rows = 0;
  int channels = 0;
  std::size_t raw_size = 0;
  std::uint8_t* compressed = nullptr;  // the image data, gathered
  std::size_t compressed_size = 0;
  enum { kBefore, kIn, kAfter } image_data = kBefore;
  bool ended = false;
  for (std::size_t at = 8; !ended;) {
    if (size - at < 12) return cv::Mat();
    const std::uint32_t length = Be32(data + at);
    if (length > PNG_UINT_31_MAX || length > size - at - 12) return cv::Mat();
    const std::uint8_t* type = data + at + 4;
    std::uint8_t* body = data + at + 8;
    for (int i = 0; i < 4; ++i) {
      if (!IsAsciiLetter(type[i])) return cv::Mat();
    }
    if (libdeflate_crc32(0, type, std::size_t(length) + 4) != Be32(body + length)) return cv::Mat();
    const bool is_image_data = std::memcmp(type, "IDAT", 4) == 0;
    if (at == 8) {
      if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return cv::Mat();
      cols = Be32(body);
      rows = Be32(body + 4);
      const int depth = body[8], colour_type = body[9];
      channels = colour_type == PNG_COLOR_TYPE_RGB ? 3 : colour_type == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 0;
      if (cols == 0 || rows == 0 || cols > kLibpngMaxSide || rows > kLibpngMaxSide || depth != 8 || channels == 0 ||
          body[10] != 0 || body[11] != 0 || body[12] != 0) {
        return cv::Mat();
      }
      raw_size = std::size_t(rows) * (std::size_t(cols) * std::size_t(channels) + 1);
    } else if (is_image_data) {
      if (image_data == kAfter || (length > kLibpngMaxChunk && length > raw_size)) return cv::Mat();
      if (image_data == kBefore) compressed = body;
      image_data = kIn;
      if (compressed + compressed_size != body) std::memmove(compressed + compressed_size, body, length);
      compressed_size += length;
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      if (length != 0) return cv::Mat();
      ended = true;
    } else if ((type[0] & 0x20) == 0 || std::memcmp(type, "tRNS", 4) == 0 || std::memcmp(type, "eXIf", 4) == 0 ||
               length > kLibpngMaxChunk) {
      // A second header, a palette, an unknown critical chunk; transparency and Exif,
      // which the general decode weighs.
      return cv::Mat();
    }
    if (!is_image_data && image_data == kIn) image_data = kAfter;
    at += std::size_t(length) + 12;
  }
  // A zlib stream that asks for the whole 32 KiB window and has no preset dictionary.
  if (compressed_size < 2 || compressed[0] != 0x78 || (compressed[1] & 0x20) != 0) return cv::Mat();

  // One buffer for the inflated rows and the picture: each row is unfiltered in place and
  // the row above it then written as blue-green-red at the buffer's front, ahead of every
  // byte still to be read. Rows past the picture's own give the room the raw rows need.
  const std::size_t picture_row = std::size_t(cols) * 3;
  const std::size_t spare_rows = (raw_size - picture_row * rows + picture_row - 1) / picture_row;
  if (std::size_t(rows) + spare_rows > std::size_t(INT_MAX) || picture_row > std::size_t(INT_MAX)) return cv::Mat();
  cv::Mat buffer(static_cast<int>(rows + spare_rows), static_cast<int>(cols), CV_8UC3);
  std::uint8_t* const raw = buffer.data;
  PreferHugePages(raw, raw_size);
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
  const std::uint8_t* prior = nullptr;
  for (std::uint32_t r = 0; r < rows; ++r) {
    std::uint8_t* row = raw + std::size_t(r) * (stride + 1);
    const bool known = channels == 3 ? Unfilter<3>(row[0], row + 1, prior, stride)
                                     : Unfilter<4>(row[0], row + 1, prior, stride);
    if (!known) return cv::Mat();
    if (prior != nullptr) ToBgr(prior, static_cast<int>(cols), channels, raw + std::size_t(r - 1) * picture_row);
    prior = row + 1;
  }
  ToBgr(prior, static_cast<int>(cols), channels, raw + std::size_t(rows - 1) * picture_row);
  // The spare rows of an RGBA picture (a quarter of its raw rows) go back to the system:
  // the picture holds the buffer as long as it lives, but never reads past its own rows.
  constexpr std::uintptr_t kPage = 4096;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t spare_begin = (start + picture_row * rows + kPage - 1) & ~(kPage - 1);
  const std::uintptr_t spare_end = (start + buffer.total() * 3) & ~(kPage - 1);
  if (spare_end > spare_begin + 64 * kPage) {
    madvise(reinterpret_cast<void*>(spare_begin), spare_end - spare_begin, MADV_DONTNEED);
  }
  return buffer.rowRange(0, static_cast<int>(rows));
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
  const bool exif = png_get_valid(png, info, PNG_INFO_eXIf) != 0 || png_get_valid(png, end, PNG_INFO_eXIf) != 0;
  png_destroy_read_struct(&png, &info, &end);
  if (exif) return cv::Mat();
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

bool EncodePngAsLibrary(const std::string& path, const cv::Mat& picture) {
  if (picture.depth() != CV_8U || picture.dims != 2) return false;
  return EncodePngAsLibrary(path, picture.rows, picture.cols, picture.channels(),
                            [&picture](int r, std::uint8_t*) { return picture.ptr<std::uint8_t>(r); });
}

}  // namespace murk
