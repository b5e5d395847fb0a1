#include "exif_orientation.h"

#include <cstdint>

namespace common {

int ExifOrientation(const unsigned char* data, std::size_t size) {
  if (size < 8 || data[0] != data[1] || (data[0] != 'I' && data[0] != 'M')) return 0;
  const bool little = data[0] == 'I';
  // A value of `bytes` bytes at `at`; false when it ends past the data.
  const auto read = [&](std::size_t at, int bytes, std::uint32_t* value) {
    if (at > size || size - at < std::size_t(bytes)) return false;
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) {
      const std::uint32_t byte = data[at + std::size_t(i)];
      v |= little ? byte << (8 * i) : byte << (8 * (bytes - 1 - i));
    }
    *value = v;
    return true;
  };
  std::uint32_t mark = 0, directory = 0, count = 0;
  if (!read(2, 2, &mark) || mark != 42 || !read(4, 4, &directory) || !read(directory, 2, &count)) return 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = std::size_t(directory) + 2 + 12 * std::size_t(i);
    std::uint32_t tag = 0, value = 0;
    if (!read(entry, 2, &tag)) return 0;
    if (tag == 0x0112) return read(entry + 8, 2, &value) ? static_cast<int>(value) : 0;
  }
  return 0;
}

}  // namespace common
