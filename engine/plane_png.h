// The parity plane's PNG file (de_mig's output) made in one pass over the picture, byte for
// byte the file the picture library's PNG encoder writes for that plane with its defaults
// (rows filtered with "sub", zlib at level 1 with run-length matching, 8 KiB IDAT chunks).
//
// The encoder's run-length deflate is redone here for the one kind of data a plane holds:
// every pixel is three equal samples, 0 or 255, so a filtered row is a string of equal
// triples. Matches, block boundaries (16383 symbols), the Huffman trees with their tie
// breaks, the choice between fixed and dynamic codes and the stream's framing follow
// zlib's rules exactly; the result is checked against the library's own file in the tests.
#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace murk {

// Bytes whose growth leaves the new room unwritten (the encoder fills it).
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
  UninitialisedAllocator() = default;
  template <class U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
  template <class U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using ByteStream = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;

// The zlib stream of the PNG image data of the parity plane of channel k (0..2) of an
// 8-bit three-channel picture, or an empty stream where this does not apply and the
// general encoder must write the plane: a plane of at most 16 KiB of image data (libpng
// then shrinks the zlib window) or one whose stream would hold a stored block (never
// seen for a plane).
ByteStream ParityPlaneStream(const cv::Mat& picture, int k);

// Writes the plane's PNG file around its stream: signature, header, the stream in IDAT
// chunks as libpng cuts it, end. False when the file cannot be written.
bool WriteParityPlanePng(std::FILE* file, int rows, int cols, const ByteStream& stream);

// The zlib stream the plane's encoder makes of any bytes: what zlib's deflate makes of them
// at level 1 with run-length matching, memory level 8 and a 32 KiB window (the library's
// settings for PNG image data over 16 KiB), or an empty vector where a block would be stored.
ByteStream RunLengthZlibStream(const std::uint8_t* data, std::size_t size);

}  // namespace murk
