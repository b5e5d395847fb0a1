#pragma once
// Where the engine's en_mig puts a square info picture of side s (pixels) in a carrier of
// width W and height H (the rule of common/info_placement.h), and how its nearest-neighbour
// enlargement maps pixels back:
//   T = trunc(0.8 * min(W, H)); the picture is enlarged to T x T when T >= 2 s and kept
//   at s x s otherwise; its top-left corner is at x = (W - side) / 2, y = (H - side) / 4.
//   Enlarged pixel i (0 .. T-1) shows source pixel min(floor(i * f), s - 1) with
//   f = 1 / (T / s) in double precision.
// And the fixed function patterns of a text symbol of each version, so that a reader
// that knows the version can check a sampled grid and restore those modules.

#include <array>
#include <utility>
#include <vector>

namespace lumivex::qrlayout {

struct Placement {
    int x = 0, y = 0;        // top-left corner in the carrier, pixels
    int side = 0;            // side of the placed picture, pixels
    bool enlarged = false;
    bool valid = false;      // false when the picture does not lie inside the carrier
};

Placement PlacementFor(int carrierWidth, int carrierHeight, int infoSide);

// Source pixel (0 .. source-1) that enlarged pixel i (0 .. target-1) shows.
int NearestSource(int i, int target, int source);

// For each source pixel k, the middle of the run of enlarged pixels that show it;
// target >= source. The identity when target == source.
std::vector<int> SourceCentres(int target, int source);

// Modules of a symbol of this version (1..40) that are the same in every text symbol:
// finder patterns with separators, timing patterns, alignment patterns, format
// information (level Q, mask 0), the dark module and, from version 7, version
// information. Row-major, (4 v + 17)^2 entries.
struct FunctionPattern {
    int version = 0;
    int modules = 0;
    std::vector<unsigned char> isFunction;  // 1 where the module is fixed
    std::vector<unsigned char> dark;        // its value there (1 = dark)
    std::vector<unsigned char> isFormat;    // 1 on the format information (both copies)
};
const FunctionPattern& FunctionPatternOf(int version);

// Format information: 15 bits naming the error correction level and the mask, written
// twice. Bit i of each copy lies at the module (x, y) given here, for a symbol of
// `modules` modules a side.
using ModuleXY = std::pair<int, int>;
std::array<ModuleXY, 15> FormatCopy(int copy, int modules);  // copy 0 or 1
// The 15 bits (BCH code, masked) for a level (the standard's bits: L 1, M 0, Q 3, H 2)
// and a mask pattern 0..7. The 32 codes differ pairwise in at least 7 bits.
int FormatBits(int levelBits, int mask);
constexpr int kTextLevelBits = 3;  // text symbols: level Q, mask 0

}  // namespace lumivex::qrlayout
