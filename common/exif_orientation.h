// The orientation tag of Exif data as the picture library's decoder reads it, for the two
// readers that must turn a picture (or its size) as that decoder does: the engine's own PNG
// decodes and the application's size of a picture.
#pragma once

#include <cstddef>

namespace common {

// Exif data as a PNG's eXIf chunk holds it: a TIFF header ("II" little-endian or "MM"
// big-endian, 42, the first directory's offset) and its first directory. The value of the
// directory's first orientation entry (tag 0x0112), read as the library reads it: the
// entry's first 16-bit value, whatever the type the entry names. 0 when the library finds
// none: no TIFF header, no such entry, or one that ends past the data. (The library also
// stops at some malformed entries of other tags before it and then finds none where this
// still reads a value: a caller that defers every turn to the library stays right.)
int ExifOrientation(const unsigned char* data, std::size_t size);

// Whether the library turns or mirrors a picture of that orientation (2..8; 1 is upright)
// and whether the turn swaps its width and height (5..8).
constexpr bool ExifTurns(int orientation) { return orientation >= 2 && orientation <= 8; }
constexpr bool ExifSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

}  // namespace common
