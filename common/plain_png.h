// The common kind of PNG file decoded in one buffer, several times faster than a streaming
// decode: the engine's fast path for its pictures and the application's reader of the
// engine's parity plane. Every other PNG file goes through libpng.
#pragma once

#include <opencv2/core.hpp>

#include <cstddef>

namespace common {

enum class PlainPixels {
  kBgr,   // 8-bit blue-green-red, alpha dropped: cv::imread's samples for the file
  kGrey,  // one 8-bit plane: grey as it is, colour as (77 R + 150 G + 29 B + 128) / 256
};

// The file's first kPlainHeadBytes (signature and header chunk) may start a plain PNG:
// 8-bit samples, not interlaced, grey, grey-alpha, RGB or RGBA (RGB or RGBA only for kBgr).
constexpr std::size_t kPlainHeadBytes = 8 + 8 + 13;
bool MayBePlainPng(const unsigned char* head, PlainPixels pixels);

// Decodes a plain PNG file held whole in memory; size is the file's. Plain: the head
// above, a size within the picture limits, every chunk's CRC sound and every chunk within
// libpng's limits, the image data chunks consecutive and filled exactly by one zlib stream
// (32 KiB window, no preset dictionary) of the filtered rows, no palette or transparency,
// the first Exif chunk (if any) TIFF data that does not turn the picture (exif_orientation.h), no unknown
// critical chunk, an empty end chunk. An empty Mat for any other
// file. The image data is gathered in place, so the bytes change. The picture's memory
// comes from LargeMat (large_memory.h).
cv::Mat DecodePlainPng(unsigned char* file, std::size_t size, PlainPixels pixels);

}  // namespace common
