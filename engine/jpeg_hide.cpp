#include "jpeg_hide.h"

#include "jpeg_stc.h"
#include "picture_io.h"

#include <zlib.h>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define MURK_HIDE_SSE2 1
#endif
#if defined(_MSC_VER)
#include <intrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <utility>

namespace murk {

namespace {

constexpr std::uint64_t kBlockElements = 63;

// Published constants of the layout: changing any of them changes the format.
constexpr std::uint8_t kFormat = 1;
constexpr std::uint64_t kHeaderPositions = 8192;
constexpr std::uint64_t kMinHeaderPositions = 160;  // two per header bit
constexpr int kHeaderBytes = 10;
constexpr int kHeaderHeight = 7;
constexpr std::uint64_t kSegmentPositions = std::uint64_t(1) << 18;
constexpr std::uint64_t kGroupBlocks = 128;
constexpr std::uint64_t kStrideResidue = 38;  // the element stride's residue mod 63, near 63 x 0.618
constexpr std::uint64_t kCapacityShareNum = 85, kCapacityShareDen = 100;
constexpr int kCrcBytes = 4;
constexpr std::uint64_t kColumnsSeed = 0x4c756d6976657831ull;  // "Lumivex1"
constexpr std::uint64_t kHeaderKeySeed = 0x6865616465723a31ull;
constexpr std::uint64_t kBodyKeySeed = 0x626f64793a3a3a31ull;
constexpr std::uint64_t kEscapeSignSeed = 0x657363617065733aull;

std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// The key stream that whitens the hidden bits: bytes of consecutive 64-bit outputs.
class KeyStream {
 public:
  explicit KeyStream(std::uint64_t seed) : state_(seed) {}
  std::uint8_t Next() {
    if (left_ == 0) {
      word_ = Mix(state_ += 0x9e3779b97f4a7c15ull);
      left_ = 8;
    }
    --left_;
    const auto byte = static_cast<std::uint8_t>(word_);
    word_ >>= 8;
    return byte;
  }

 private:
  std::uint64_t state_, word_ = 0;
  int left_ = 0;
};

std::vector<std::uint8_t> Whitened(std::vector<std::uint8_t> bytes, std::uint64_t seed) {
  KeyStream key(seed);
  for (std::uint8_t& b : bytes) b ^= key.Next();
  return bytes;
}

// Bits [from, to) of bytes (most significant bit of a byte first), one per byte.
std::vector<std::uint8_t> BitsOf(const std::vector<std::uint8_t>& bytes, std::uint64_t from, std::uint64_t to) {
  std::vector<std::uint8_t> bits(to - from);
  for (std::uint64_t i = from; i < to; ++i) bits[i - from] = (bytes[i / 8] >> (7 - i % 8)) & 1;
  return bits;
}

// Sets bits [from, from + bits.size()) of bytes (cleared before) from one bit per byte.
void PutBits(const std::vector<std::uint8_t>& bits, std::uint64_t from, std::vector<std::uint8_t>* bytes) {
  for (std::uint64_t i = 0; i < bits.size(); ++i) {
    const std::uint64_t at = from + i;
    (*bytes)[at / 8] = static_cast<std::uint8_t>((*bytes)[at / 8] | bits[i] << (7 - at % 8));
  }
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  uLong crc = crc32(0L, Z_NULL, 0);
  while (size > 0) {
    const uInt step = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
    crc = crc32(crc, data, step);
    data += step;
    size -= step;
  }
  return static_cast<std::uint32_t>(crc);
}

void PutBe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}
std::uint32_t GetBe32(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::uint64_t Gcd(std::uint64_t a, std::uint64_t b) {
  while (b != 0) {
    const std::uint64_t t = a % b;
    a = b;
    b = t;
  }
  return a;
}

// floor(x * 0.6180339887...), the golden ratio's fraction as 2654435769 / 2^32, in
// integers so that every platform computes the same (x < 2^32).
std::uint64_t GoldenShare(std::uint64_t x) { return x * 2654435769ull >> 32; }

// A stride that walks all 63 * size elements of `size` blocks (element 63 * t + k - 1 for
// coefficient k of block t) far apart in place and in frequency: near 0.618 of the count,
// 38 mod 63 and prime to size (so prime to the count, 38 being prime to 63).
std::uint64_t ElementStride(std::uint64_t size) {
  const std::uint64_t count = size * kBlockElements;
  std::uint64_t s = GoldenShare(count);
  s += (kStrideResidue + kBlockElements - s % kBlockElements) % kBlockElements;
  while (Gcd(s, size) != 1) s += kBlockElements;
  return s % count;
}

// Where everything lies for a cover of `blocks` blocks.
//
// The blocks fall into G = ceil(blocks / 128) groups, block b into group b mod G: each
// group's blocks are spread evenly over the whole picture (and its components). The
// order takes the groups one after another, group (r * c) mod G at rank r for a stride c
// near 0.618 G prime to G, and within a group every element once, by ElementStride of the
// group's size. So every stretch of the order sees the picture's average share of nonzero
// coefficients, while a group's 128 blocks (16 KiB) stay in the cache as it is walked.
struct Layout {
  std::uint64_t blocks = 0;
  std::uint64_t n = 0;        // cover elements
  std::uint64_t groups = 0;
  std::uint64_t small = 0;    // blocks in a group at or above `large_groups`; one more below
  std::uint64_t large_groups = 0;
  std::uint64_t group_stride = 0;
  std::uint64_t stride_small = 0, stride_large = 0;
  std::vector<std::uint64_t> group_start;  // by rank, the first position; groups + 1 entries
  std::uint64_t header = 0;                // positions of the header segment
  std::uint64_t segments = 0;              // of the body

  explicit Layout(std::uint64_t block_count) : blocks(block_count), n(block_count * kBlockElements) {
    if (n == 0) return;
    groups = (blocks + kGroupBlocks - 1) / kGroupBlocks;
    small = blocks / groups;
    large_groups = blocks % groups;
    group_stride = GoldenShare(groups);
    while (Gcd(group_stride, groups) != 1) ++group_stride;
    group_stride %= groups;
    stride_small = ElementStride(small);
    stride_large = ElementStride(small + 1);
    group_start.resize(groups + 1);
    for (std::uint64_t r = 0; r < groups; ++r) group_start[r + 1] = group_start[r] + Size(Group(r)) * kBlockElements;
    header = std::min(kHeaderPositions, n / 4);
    segments = (n - header + kSegmentPositions - 1) / kSegmentPositions;
  }

  std::uint64_t Group(std::uint64_t rank) const { return rank * group_stride % groups; }
  std::uint64_t Size(std::uint64_t group) const { return small + (group < large_groups ? 1 : 0); }
  std::uint64_t Rank(std::uint64_t position) const {
    return static_cast<std::uint64_t>(std::upper_bound(group_start.begin(), group_start.end(), position) -
                                      group_start.begin()) - 1;
  }

  bool usable() const { return header >= kMinHeaderPositions; }
  std::uint64_t SegmentStart(std::uint64_t k) const { return header + k * (n - header) / segments; }
};

// Walks the cover order from a position on.
class OrderWalk {
 public:
  OrderWalk(const Layout& layout, const std::vector<std::int16_t*>& blocks, std::uint64_t position)
      : layout_(layout), blocks_(blocks.data()) {
    rank_ = layout.Rank(position);
    Enter(rank_);
    u_ = position - layout.group_start[rank_];
    const std::uint64_t e = u_ * stride_ % count_;  // both below 2^32
    t_ = e / kBlockElements;
    k_ = e % kBlockElements;
  }

  std::uint64_t Block() const { return group_ + layout_.groups * t_; }
  std::int16_t* Here() const { return blocks_[Block()] + 1 + k_; }
  std::uint64_t Element() const { return Block() * kBlockElements + k_; }

  void Next() {
    if (++u_ == count_) {
      if (rank_ + 1 < layout_.groups) Enter(++rank_);
      u_ = t_ = k_ = 0;
      return;
    }
    // Without branches: the carries are as likely as not.
    k_ += step_k_;
    const std::uint64_t carry = k_ >= kBlockElements ? 1 : 0;
    k_ -= carry * kBlockElements;
    t_ += step_t_ + carry;
    t_ -= (t_ >= size_ ? 1 : 0) * size_;
  }

 private:
  void Enter(std::uint64_t rank) {
    group_ = layout_.Group(rank);
    size_ = layout_.Size(group_);
    count_ = size_ * kBlockElements;
    stride_ = group_ < layout_.large_groups ? layout_.stride_large : layout_.stride_small;
    step_t_ = stride_ / kBlockElements;
    step_k_ = stride_ % kBlockElements;
  }

  const Layout& layout_;
  std::int16_t* const* blocks_;
  std::uint64_t rank_ = 0, group_ = 0, size_ = 0, count_ = 0, stride_ = 0, step_t_ = 0, step_k_ = 0;
  std::uint64_t u_ = 0, t_ = 0, k_ = 0;
};

const StcColumns& ColumnsFor(int height) {
  static const StcColumns kTables[] = {StcColumns(7, kColumnsSeed + 7), StcColumns(8, kColumnsSeed + 8),
                                       StcColumns(9, kColumnsSeed + 9), StcColumns(10, kColumnsSeed + 10)};
  return kTables[height - kMinStcHeight];
}

// The index of the lowest set bit of a nonzero word.
inline int LowestBit(std::uint64_t bits) {
#if defined(__GNUC__) || defined(__clang__)
  return __builtin_ctzll(bits);
#elif defined(_MSC_VER) && defined(_M_X64)
  unsigned long at;
  _BitScanForward64(&at, bits);
  return static_cast<int>(at);
#else
  int at = 0;
  while (((bits >> at) & 1) == 0) ++at;
  return at;
#endif
}

// The index of the highest set bit of a nonzero word.
inline int HighestBit(std::uint64_t bits) {
#if defined(__GNUC__) || defined(__clang__)
  return 63 - __builtin_clzll(bits);
#elif defined(_MSC_VER) && defined(_M_X64)
  unsigned long at;
  _BitScanReverse64(&at, bits);
  return static_cast<int>(at);
#else
  int at = 63;
  while (((bits >> at) & 1) == 0) --at;
  return at;
#endif
}

// A block's AC coefficients that are nonzero and those that are odd: bit k - 1 for
// coefficient k (1..63).
struct AcMasks {
  std::uint64_t nonzero, odd;
};

inline AcMasks MasksOf(const std::int16_t* block) {
#ifdef MURK_HIDE_SSE2
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
  std::uint64_t zeros = 0, odd = 0;
  for (int q = 0; q < 4; ++q) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * q));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * q + 8));
    const auto z = static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(a, zero), _mm_cmpeq_epi16(b, zero))));
    const auto o = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(
        _mm_cmpeq_epi16(_mm_and_si128(a, one), one), _mm_cmpeq_epi16(_mm_and_si128(b, one), one))));
    zeros |= std::uint64_t(z) << (16 * q);
    odd |= std::uint64_t(o) << (16 * q);
  }
  return {~zeros >> 1, odd >> 1};
#else
  AcMasks masks{0, 0};
  for (int k = 1; k < 64; ++k) {
    masks.nonzero |= std::uint64_t(block[k] != 0) << (k - 1);
    masks.odd |= std::uint64_t(block[k] & 1) << (k - 1);
  }
  return masks;
#endif
}

// The positions of every element of a group, the inverse of its walk: for a group of
// `size` blocks, Of(size)[63 t + k - 1] is the position (from the group's first) of
// coefficient k of its t-th block. The groups' two sizes each have a table (under 16 KiB).
class GroupPlaces {
 public:
  explicit GroupPlaces(const Layout& layout) {
    Fill(layout.small, layout.stride_small, &small_);
    if (layout.large_groups > 0) Fill(layout.small + 1, layout.stride_large, &large_);
    small_size_ = layout.small;
  }
  const std::uint16_t* Of(std::uint64_t size) const { return size == small_size_ ? small_.data() : large_.data(); }

 private:
  static void Fill(std::uint64_t size, std::uint64_t stride, std::vector<std::uint16_t>* places) {
    const std::uint64_t count = size * kBlockElements;  // at most 128 x 63
    places->resize(count);
    std::uint64_t e = 0;
    for (std::uint64_t u = 0; u < count; ++u) {
      (*places)[e] = static_cast<std::uint16_t>(u);
      e += stride;
      if (e >= count) e -= count;
    }
  }

  std::uint64_t small_size_ = 0;
  std::vector<std::uint16_t> small_, large_;
};

// Positions of the order marked where their coefficient is odd and, when asked for, where
// it is nonzero: bit p - first of each set for position p, in words of 64 bits.
struct PositionMarks {
  std::uint64_t first = 0;
  std::vector<std::uint64_t> nonzero, odd;  // nonzero stays empty when not asked for
};

// Marks one block's AC coefficients, at the positions place[k - 1] from base.
inline void MarkBlock(const std::int16_t* block, const std::uint16_t* place, std::uint64_t base,
                      std::uint64_t from, std::uint64_t to, bool whole, std::uint64_t* nonzero,
                      std::uint64_t* odd) {
  const AcMasks masks = MasksOf(block);
  for (std::uint64_t bits = nonzero != nullptr ? masks.nonzero : masks.odd; bits != 0; bits &= bits - 1) {
    const int k = LowestBit(bits);
    const std::uint64_t p = base + place[k];
    if (!whole && (p < from || p >= to)) continue;
    const std::uint64_t j = p - from;
    if (nonzero != nullptr) nonzero[j >> 6] |= std::uint64_t(1) << (j & 63);
    odd[j >> 6] |= ((masks.odd >> k) & 1) << (j & 63);
  }
}

// Marks the positions [from, to) of the order. Only the coefficients of the groups that
// hold them are visited, block by block, all AC coefficients of a block tested at once and
// only the marked ones placed (by GroupPlaces).
void MarkRange(const Layout& layout, const GroupPlaces& places, const std::vector<std::int16_t*>& blocks,
               std::uint64_t from, std::uint64_t to, bool with_nonzero, PositionMarks* marks) {
  const std::size_t words = static_cast<std::size_t>((to - from + 63) / 64);
  marks->first = from;
  marks->odd.assign(words, 0);
  marks->nonzero.assign(with_nonzero ? words : 0, 0);
  if (from >= to) return;
  std::uint64_t* const nonzero = with_nonzero ? marks->nonzero.data() : nullptr;
  for (std::uint64_t r = layout.Rank(from), last = layout.Rank(to - 1); r <= last; ++r) {
    const std::uint64_t group = layout.Group(r), size = layout.Size(group);
    const std::uint64_t base = layout.group_start[r];
    const bool whole = base >= from && layout.group_start[r + 1] <= to;
    const std::uint16_t* place = places.Of(size);
    for (std::uint64_t t = 0; t < size; ++t, place += kBlockElements) {
      MarkBlock(blocks[group + layout.groups * t], place, base, from, to, whole, nonzero, marks->odd.data());
    }
  }
}

// Marks every position of the order (n bits per set), the blocks visited in memory order
// so that their coefficients stream in, whatever group each belongs to.
void MarkAll(const Layout& layout, const GroupPlaces& places, const std::vector<std::int16_t*>& blocks,
             bool with_nonzero, PositionMarks* marks) {
  const std::size_t words = static_cast<std::size_t>((layout.n + 63) / 64);
  marks->first = 0;
  marks->odd.assign(words, 0);
  marks->nonzero.assign(with_nonzero ? words : 0, 0);
  std::vector<std::uint64_t> rank_of(layout.groups);
  for (std::uint64_t r = 0; r < layout.groups; ++r) rank_of[layout.Group(r)] = r;
  std::uint64_t* const nonzero = with_nonzero ? marks->nonzero.data() : nullptr;
  std::uint64_t group = 0, t = 0;
  for (const std::int16_t* block : blocks) {
    const std::uint16_t* place = places.Of(layout.Size(group)) + t * kBlockElements;
    MarkBlock(block, place, layout.group_start[rank_of[group]], 0, layout.n, true, nonzero, marks->odd.data());
    if (++group == layout.groups) {
      group = 0;
      ++t;
    }
  }
}

// Set bits of marks in [from, to), positions of the order.
std::uint64_t CountSet(const std::vector<std::uint64_t>& bits, std::uint64_t from, std::uint64_t to) {
  std::uint64_t count = 0;
  for (std::uint64_t j = from; j < to;) {
    const std::uint64_t w = j >> 6, low = w * 64;
    std::uint64_t word = bits[w] & (~std::uint64_t(0) << (j - low));
    if (to < low + 64) word &= (std::uint64_t(1) << (to - low)) - 1;
#if defined(__GNUC__) || defined(__clang__)
    count += static_cast<std::uint64_t>(__builtin_popcountll(word));
#else
    for (; word != 0; word &= word - 1) ++count;
#endif
    j = low + 64;
  }
  return count;
}

// The ends of the blocks of a segment of n positions in m blocks (StcBlockStart(i + 1, n, m)
// for i = 0, 1, ...), one after another without a division each.
class BlockEnds {
 public:
  BlockEnds(std::uint64_t n, std::uint64_t m) : quotient_(n / m), remainder_(n % m), m_(m) {}
  std::uint64_t Next() {
    end_ += quotient_;
    carry_ += remainder_;
    if (carry_ >= m_) {
      carry_ -= m_;
      ++end_;
    }
    return end_;
  }

 private:
  std::uint64_t quotient_, remainder_, m_, end_ = 0, carry_ = 0;
};

// The last position in [from, to) whose bit is clear, or to when there is none.
std::uint64_t LastClear(const std::vector<std::uint64_t>& bits, std::uint64_t from, std::uint64_t to) {
  for (std::uint64_t j = to; j > from;) {
    const std::uint64_t w = (j - 1) >> 6;
    std::uint64_t clear = ~bits[w];
    const std::uint64_t top = (j - 1) & 63;  // highest bit of this word still in range
    if (top < 63) clear &= (std::uint64_t(2) << top) - 1;
    const std::uint64_t low = w * 64;
    if (from > low) clear &= ~((std::uint64_t(1) << (from - low)) - 1);
    if (clear != 0) return low + static_cast<std::uint64_t>(HighestBit(clear));
    j = low;
  }
  return to;
}

// The m bits the positions [start, start + count) read as (StcExtract) when their odd
// ones are the set bits of odd (from position `first`): one pass over those bits, the
// block ends stepped along.
void SyndromeOfMarks(const PositionMarks& marks, std::uint64_t start, std::uint64_t count, std::uint64_t m,
                     const StcColumns& columns, std::uint8_t* bits) {
  const std::vector<std::uint64_t>& odd = marks.odd;
  BlockEnds ends(count, m);
  std::uint64_t i = 0, block_start = 0, block_end = ends.Next();
  std::uint32_t state = 0;
  const std::uint64_t from = start - marks.first, to = from + count;
  for (std::uint64_t w = from >> 6; w * 64 < to; ++w) {
    std::uint64_t word = odd[w];
    if (w * 64 < from) word &= ~std::uint64_t(0) << (from - w * 64);
    if (to < w * 64 + 64) word &= (std::uint64_t(1) << (to - w * 64)) - 1;
    for (; word != 0; word &= word - 1) {
      const std::uint64_t j = w * 64 + static_cast<std::uint64_t>(LowestBit(word)) - from;
      while (j >= block_end) {
        bits[i++] = static_cast<std::uint8_t>(state & 1);
        state >>= 1;
        block_start = block_end;
        block_end = ends.Next();
      }
      state ^= columns.Column(j - block_start);
    }
  }
  for (; i < m; ++i) {
    bits[i] = static_cast<std::uint8_t>(state & 1);
    state >>= 1;
  }
}

// Memory reused from one segment to the next.
struct SegmentScratch {
  std::vector<std::uint32_t> targets;  // the segment offset of each element of the cover
  std::vector<std::uint8_t> message;
  StcCover cover;
  StcScratch stc;
};

// Writes bits (one per block) into the positions [start, start + count) of the order by
// the code of the given height, offering the trellis at most `offer` elements of each
// block; marks (nonzero and odd) cover those positions. Appends the changes made.
//
// The trellis is offered, per block, its first nonzero element of each column (flipping
// two elements of one column changes nothing), up to `offer` of them, and the block's last
// zero as its escape when no offered element has that column. Every other element keeps
// its parity (wet): the message the offered ones must make is the one asked for XOR what
// the wet ones read as, which is what the whole segment reads as (SyndromeOfMarks) XOR
// what the offered ones read as.
void EmbedSegment(const Layout& layout, const std::vector<std::int16_t*>& blocks, const PositionMarks& marks,
                  std::uint64_t start, std::uint64_t count, const std::vector<std::uint8_t>& bits, int height,
                  std::uint32_t offer, SegmentScratch& scratch, std::vector<CoefficientChange>* changes) {
  const std::uint64_t m = bits.size();
  if (m == 0) return;
  const StcColumns& columns = ColumnsFor(height);
  const std::vector<std::uint64_t>& nonzero = marks.nonzero;
  std::vector<std::uint8_t>& message = scratch.message;
  message.resize(m);
  SyndromeOfMarks(marks, start, count, m, columns, message.data());
  // At most `offer` elements and an escape per block, and never more than the positions.
  // (and one more written past the last kept one).
  const std::uint64_t most = std::min<std::uint64_t>(count, m * std::min<std::uint64_t>(offer + 1ull, count)) + 1;
  StcCover& cover = scratch.cover;
  cover.Clear();
  cover.Room(most);
  cover.block_end.reserve(m);
  std::vector<std::uint32_t>& targets = scratch.targets;
  if (targets.size() < most) targets.resize(most);
  std::uint8_t* const parity = cover.parity.data();
  std::uint8_t* const escape = cover.escape.data();
  std::uint16_t* const column = cover.column.data();
  std::size_t e = 0;
  // Every column has its lowest and highest bit set; the bits between tell the columns
  // apart, so a block's columns seen so far fit in 2^(height - 2) bits.
  const std::uint32_t distinct_mask = (1u << (height - 2)) - 1;
  std::uint64_t seen[4];  // up to 256 columns (height 10)
  const std::size_t seen_words = (std::size_t(distinct_mask) + 64) / 64;
  std::uint32_t offered_state = 0;  // what the offered elements read as, as StcExtract reads
  BlockEnds ends(count, m);
  const std::uint64_t first = start - marks.first;  // the segment's first bit in the marks
  std::uint64_t block_start = 0;
  for (std::uint64_t i = 0; i < m; ++i) {
    const std::uint64_t block_end = ends.Next();
    std::fill(seen, seen + seen_words, 0);
    std::uint32_t offered = 0;
    // The block's nonzero elements in order, a word of marks at a time.
    const std::uint64_t from = first + block_start, to = first + block_end;
    for (std::uint64_t w = from >> 6; w * 64 < to && offered < offer; ++w) {
      std::uint64_t word = nonzero[w];
      if (w * 64 < from) word &= ~std::uint64_t(0) << (from - w * 64);
      if (to < w * 64 + 64) word &= (std::uint64_t(1) << (to - w * 64)) - 1;
      const std::uint64_t odd = marks.odd[w];
      for (; word != 0 && offered < offer; word &= word - 1) {
        const int bit = LowestBit(word);
        const std::uint64_t j = w * 64 + static_cast<std::uint64_t>(bit) - first;
        const std::uint32_t c = columns.Column(j - block_start);
        const std::uint32_t d = (c >> 1) & distinct_mask;
        // Written in every case, kept (e moves on) only for a column not seen yet: a column
        // seen or not is as likely as not, so no branch.
        const auto fresh = static_cast<std::uint32_t>(((seen[d >> 6] >> (d & 63)) & 1) ^ 1);
        seen[d >> 6] |= std::uint64_t(1) << (d & 63);
        const auto p = static_cast<std::uint8_t>((odd >> bit) & 1);
        parity[e] = p;
        escape[e] = 0;
        column[e] = static_cast<std::uint16_t>(c);
        targets[e] = static_cast<std::uint32_t>(j);
        offered_state ^= c & (0u - (p & fresh));
        e += fresh;
        offered += fresh;
      }
    }
    // The block's escape.
    const std::uint64_t zero = LastClear(nonzero, from, to) - first;
    if (zero != block_end) {
      const std::uint32_t c = columns.Column(zero - block_start);
      const std::uint32_t d = (c >> 1) & distinct_mask;
      if (((seen[d >> 6] >> (d & 63)) & 1) == 0) {
        parity[e] = 0;
        escape[e] = 1;
        column[e] = static_cast<std::uint16_t>(c);
        targets[e++] = static_cast<std::uint32_t>(zero);
      }
    }
    cover.size = e;
    cover.EndBlock();
    message[i] = static_cast<std::uint8_t>(bits[i] ^ message[i] ^ (offered_state & 1));
    offered_state >>= 1;
    block_start = block_end;
  }
  for (std::uint32_t e : StcEmbed(cover, message, height, &scratch.stc)) {
    const OrderWalk walk(layout, blocks, start + targets[e]);
    std::int16_t* at = walk.Here();
    changes->push_back({at, static_cast<std::size_t>(walk.Block()), *at});
    if (*at > 0) {
      --*at;
    } else if (*at < 0) {
      ++*at;
    } else {
      *at = (Mix(kEscapeSignSeed ^ walk.Element()) & 1) ? 1 : -1;
    }
  }
}

// The same bits read position by position in cover order, as the layout is documented:
// the reference the fast reader is held to.
std::vector<std::uint8_t> ExtractSegmentPlainly(const Layout& layout, const std::vector<std::int16_t*>& blocks,
                                                std::uint64_t start, std::uint64_t count, std::uint64_t m,
                                                int height) {
  std::vector<std::uint8_t> bits(m);
  if (m == 0) return bits;
  std::vector<std::uint8_t> parity(count);
  OrderWalk walk(layout, blocks, start);
  for (std::uint64_t j = 0; j < count; ++j, walk.Next()) parity[j] = static_cast<std::uint8_t>(*walk.Here() & 1);
  StcExtract(parity.data(), count, m, ColumnsFor(height), bits.data());
  return bits;
}

std::uint64_t NonzeroInBody(const Layout& layout, const std::vector<std::int16_t*>& blocks) {
  std::uint64_t all = 0;
  for (const std::int16_t* block : blocks) {
    for (std::uint64_t k = 1; k <= kBlockElements; ++k) all += block[k] != 0;
  }
  std::uint64_t header = 0;
  OrderWalk walk(layout, blocks, 0);
  for (std::uint64_t i = 0; i < layout.header; ++i, walk.Next()) header += *walk.Here() != 0;
  return all - header;
}

// The body for a payload: payload, CRC-32, whitened.
std::vector<std::uint8_t> Body(const std::vector<std::uint8_t>& payload) {
  std::vector<std::uint8_t> body(payload);
  body.resize(payload.size() + kCrcBytes);
  PutBe32(&body[payload.size()], Crc32(payload.data(), payload.size()));
  return Whitened(std::move(body), kBodyKeySeed);
}

}  // namespace

namespace {

// The capacity (bytes) for a body with `nonzero` nonzero elements; -1 when not even an
// empty payload fits.
std::int64_t CapacityFor(const Layout& layout, std::uint64_t nonzero) {
  if (!layout.usable()) return -1;
  const std::uint64_t bits = nonzero * kCapacityShareNum / kCapacityShareDen;
  const std::int64_t bytes = static_cast<std::int64_t>(bits / 8) - kCrcBytes;
  if (bytes < 0) return -1;
  return std::min<std::int64_t>(bytes, std::numeric_limits<std::uint32_t>::max());
}

}  // namespace

std::int64_t JpegCapacity(const std::vector<std::int16_t*>& blocks) {
  const Layout layout(blocks.size());
  return layout.usable() ? CapacityFor(layout, NonzeroInBody(layout, blocks)) : -1;
}

namespace {

// The body's code for a payload of bit_count bits (with its CRC) in a body of `nonzero`
// nonzero elements: its height, and how many elements of each block the trellis is
// offered (EmbedSegment).
struct BodyCode {
  int height;
  std::uint32_t offer;
};

// The trellis's work, in elements of the height-7 code (a code one taller costs twice as
// much per element): 2^19 (about 8 ms of search, 15 ns an element) and 4 per payload bit.
// The tallest code whose work, with every column of a block offered, stays within it is
// taken: each step up spends about 4 % fewer changes per bit. Where even the lowest would
// not, as for a few kilobytes in a photo of a million nonzero coefficients, each block is
// offered only as many elements as the work allows (at least 8): with dozens of nonzero
// elements in a block, its first columns already give most of what the code can do (4 KB
// in a 2-megapixel camera photo: 19 of its 24 columns, 6 % more changes for a fifth less
// search).
BodyCode ChooseBodyCode(std::uint64_t nonzero, std::uint64_t bit_count) {
  const double work = double(std::uint64_t(1) << 19) + 4.0 * double(bit_count);
  const double per_block = double(nonzero) / double(bit_count);
  for (int height = kMaxStcHeight; height >= kMinStcHeight; --height) {
    // The columns a block of per_block nonzero elements brings, of the 2^(height - 2)
    // there are, and its escape.
    const double columns = double(1u << (height - 2));
    const double offered = columns * (1.0 - std::pow(1.0 - 1.0 / columns, per_block)) + 1.0;
    if (double(bit_count) * offered * double(1u << (height - kMinStcHeight)) <= work) {
      return {height, std::numeric_limits<std::uint32_t>::max()};
    }
  }
  const double offer = work / double(bit_count) - 1.0;
  return {kMinStcHeight, static_cast<std::uint32_t>(std::max(8.0, offer))};
}

}  // namespace

std::vector<CoefficientChange> HideInJpeg(const std::vector<std::int16_t*>& blocks,
                                          const std::vector<std::uint8_t>& payload) {
  const Layout layout(blocks.size());
  if (!layout.usable()) throw std::invalid_argument("payload larger than the JPEG capacity");
  const GroupPlaces places(layout);
  // One pass marks every position; the body's nonzero ones are NonzeroInBody's count.
  PositionMarks marks;
  MarkAll(layout, places, blocks, true, &marks);
  const std::uint64_t nonzero = CountSet(marks.nonzero, layout.header, layout.n);
  const std::int64_t capacity = CapacityFor(layout, nonzero);
  if (capacity < 0 || payload.size() > static_cast<std::uint64_t>(capacity)) {
    throw std::invalid_argument("payload larger than the JPEG capacity");
  }
  const std::vector<std::uint8_t> body = Body(payload);
  const std::uint64_t bit_count = body.size() * 8;
  const BodyCode code = ChooseBodyCode(nonzero, bit_count);

  std::vector<std::uint8_t> header(kHeaderBytes);
  header[0] = kFormat;
  header[1] = static_cast<std::uint8_t>(code.height);
  PutBe32(&header[2], static_cast<std::uint32_t>(payload.size()));
  PutBe32(&header[6], Crc32(header.data(), 6));

  std::vector<CoefficientChange> changes;
  try {
    SegmentScratch scratch;
    EmbedSegment(layout, blocks, marks, 0, layout.header,
                 BitsOf(Whitened(header, kHeaderKeySeed), 0, kHeaderBytes * 8), kHeaderHeight,
                 std::numeric_limits<std::uint32_t>::max(), scratch, &changes);
    for (std::uint64_t k = 0; k < layout.segments; ++k) {
      const std::uint64_t from = k * bit_count / layout.segments, to = (k + 1) * bit_count / layout.segments;
      const std::uint64_t start = layout.SegmentStart(k);
      EmbedSegment(layout, blocks, marks, start, layout.SegmentStart(k + 1) - start, BitsOf(body, from, to),
                   code.height, code.offer, scratch, &changes);
    }
  } catch (...) {
    // Out of memory half-way: the blocks go back to what they were (a session keeps them).
    for (auto c = changes.rbegin(); c != changes.rend(); ++c) *c->at = c->before;
    throw;
  }
  return changes;
}

bool FindInJpeg(const std::vector<std::int16_t*>& blocks, std::vector<std::uint8_t>* payload, JpegRead read) {
  payload->clear();
  const Layout layout(blocks.size());
  if (!layout.usable()) return false;
  const GroupPlaces places(layout);
  PositionMarks marks;
  auto extract = [&](std::uint64_t start, std::uint64_t count, std::uint64_t m, int height) {
    if (read == JpegRead::kPlain) return ExtractSegmentPlainly(layout, blocks, start, count, m, height);
    std::vector<std::uint8_t> bits(m);
    if (m > 0) SyndromeOfMarks(marks, start, count, m, ColumnsFor(height), bits.data());
    return bits;
  };
  // The header's positions alone first: a picture that hides nothing costs no more.
  if (read == JpegRead::kFast) MarkRange(layout, places, blocks, 0, layout.header, false, &marks);
  std::vector<std::uint8_t> header(kHeaderBytes);
  PutBits(extract(0, layout.header, kHeaderBytes * 8, kHeaderHeight), 0, &header);
  header = Whitened(std::move(header), kHeaderKeySeed);
  const int height = header[1];
  const std::uint64_t length = GetBe32(&header[2]);
  if (header[0] != kFormat || GetBe32(&header[6]) != Crc32(header.data(), 6) || height < kMinStcHeight ||
      height > kMaxStcHeight || (length + kCrcBytes) * 8 > layout.n - layout.header) {
    return false;
  }
  if (read == JpegRead::kFast) MarkAll(layout, places, blocks, false, &marks);
  const std::uint64_t bit_count = (length + kCrcBytes) * 8;
  std::vector<std::uint8_t> body(length + kCrcBytes);
  for (std::uint64_t k = 0; k < layout.segments; ++k) {
    const std::uint64_t from = k * bit_count / layout.segments, to = (k + 1) * bit_count / layout.segments;
    const std::uint64_t start = layout.SegmentStart(k);
    PutBits(extract(start, layout.SegmentStart(k + 1) - start, to - from, height), from, &body);
  }
  body = Whitened(std::move(body), kBodyKeySeed);
  if (GetBe32(&body[length]) != Crc32(body.data(), length)) return false;
  body.resize(length);
  *payload = std::move(body);
  return true;
}

namespace {

// The JPEG last read by a verb while decoded pictures are kept (a session).
struct KeptJpeg {
  std::string path;
  FileStamp stamp;
  std::shared_ptr<JpegCoefficients> jpeg;
};

KeptJpeg& Kept() {
  static KeptJpeg kept;
  return kept;
}

std::shared_ptr<JpegCoefficients> ReadJpeg(const std::string& path) {
  if (!KeepsDecodedPictures()) return JpegCoefficients::Read(path);
  KeptJpeg& kept = Kept();
  FileStamp before;
  const bool stamped = StampOf(path, &before);
  if (stamped && kept.jpeg && kept.path == path && kept.stamp == before) return kept.jpeg;
  DropKeptJpeg();
  const std::int64_t started = NowNs();
  std::shared_ptr<JpegCoefficients> jpeg = JpegCoefficients::Read(path);
  FileStamp after;
  if (stamped && StampOf(path, &after) && MayKeepRead(before, after, started)) kept = {path, before, jpeg};
  return jpeg;
}

std::int64_t CapacityOrFail(const JpegCoefficients& jpeg, const std::string& path) {
  const std::int64_t capacity = JpegCapacity(jpeg.blocks());
  if (capacity < 0) Fail("picture too small to hide anything in its JPEG coefficients", path);
  return capacity;
}

std::vector<std::uint8_t> ReadPayload(const std::string& path, std::int64_t capacity) {
  std::string problem;
  std::FILE* f = OpenRegularFile(path, &problem);
  if (f == nullptr) Fail("cannot read payload file", path);
  struct Closer {
    std::FILE* f;
    ~Closer() { std::fclose(f); }
  } closer{f};
  // One byte more than the capacity tells a payload that is too large without reading it.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(capacity) + 1);
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
  if (std::ferror(f)) Fail("cannot read payload file", path);
  if (got > static_cast<std::size_t>(capacity)) {
    Fail("payload is larger than the " + std::to_string(capacity) + " bytes the JPEG can hide", path);
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace

void EnJpg(const std::string& picture, const std::string& payload, const std::string& output, std::ostream& out) {
  const std::shared_ptr<JpegCoefficients> jpeg = ReadJpeg(picture);
  const std::int64_t capacity = CapacityOrFail(*jpeg, picture);
  const std::vector<std::uint8_t> bytes = ReadPayload(payload, capacity);
  out << "size:" << bytes.size() << "\ncapacity:" << capacity << '\n';
  // The coefficients go back to the source's once the output is written (or failed), so a
  // kept JPEG stays the file's.
  struct Undo {
    std::vector<CoefficientChange> changes;
    ~Undo() {
      for (auto c = changes.rbegin(); c != changes.rend(); ++c) *c->at = c->before;
    }
  } undo{HideInJpeg(jpeg->blocks(), bytes)};
  out << "changed:" << undo.changes.size() << '\n';
  std::vector<std::size_t> changed_blocks;
  for (const CoefficientChange& c : undo.changes) changed_blocks.push_back(c.block);
  jpeg->Write(output, &changed_blocks);
}

void DeJpg(const std::string& picture, const std::string& output, std::ostream& out) {
  const std::shared_ptr<JpegCoefficients> jpeg = ReadJpeg(picture);
  std::vector<std::uint8_t> payload;
  const bool found = FindInJpeg(jpeg->blocks(), &payload);
  OutputFile file(output);
  file.Write(payload.data(), payload.size());
  file.Commit();
  if (found) {
    out << "found:" << payload.size() << '\n';
  } else {
    out << "found:none\n";
  }
}

void CapJpg(const std::string& picture, const std::string& output, std::ostream& out) {
  const std::shared_ptr<JpegCoefficients> jpeg = ReadJpeg(picture);
  const std::string text = std::to_string(CapacityOrFail(*jpeg, picture)) + "\n";
  OutputFile file(output);
  file.Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  file.Commit();
  out << "capacity:" << text;
}

bool IsJpegVerb(const std::string& verb) { return verb == "en_jpg" || verb == "de_jpg" || verb == "cap_jpg"; }

std::shared_ptr<JpegCoefficients> ReadSharedJpeg(const std::string& path) { return ReadJpeg(path); }

void DropKeptJpeg() { Kept() = KeptJpeg(); }

}  // namespace murk
