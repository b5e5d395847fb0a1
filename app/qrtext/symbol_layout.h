#pragma once
// Where the engine's en_mig puts a square info picture of side s (pixels) in a carrier of
// width W and height H, and how its nearest-neighbour enlargement maps pixels back:
//   T = trunc(0.8 * min(W, H)); the picture is enlarged to T x T when T >= 2 s and kept
//   at s x s otherwise; its top-left corner is at x = (W - side) / 2, y = (H - side) / 4.
//   Enlarged pixel i (0 .. T-1) shows source pixel min(floor(i * f), s - 1) with
//   f = 1 / (T / s) in double precision.
// And the fixed function patterns of a text symbol of each version, so that a reader
// that knows the version can check a sampled grid and restore those modules.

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
};
const FunctionPattern& FunctionPatternOf(int version);

}  // namespace lumivex::qrlayout
