// What makes a file a JPEG to the engine and the application alike.
#pragma once

#include <cstddef>

namespace common {

// The first n bytes of a file begin as a JPEG's do: the start-of-image marker and the next
// marker's FF (FF D8 FF), whatever the file's name says. Bytes the picture library's JPEG
// decoder and the engine's coefficient reader take.
constexpr std::size_t kJpegStartBytes = 3;
constexpr bool StartsAsJpeg(const unsigned char* head, std::size_t n) {
  return n >= kJpegStartBytes && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

}  // namespace common
