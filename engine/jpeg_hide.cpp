#include "jpeg_hide.h"

#include "jpeg_stc.h"
#include "picture_io.h"

#include <zlib.h>

#include <algorithm>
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

// The body code's height for a given amount of trellis work (at most this many elements):
// each step up spends about 4 % fewer changes per bit and doubles the states, so the
// height is as tall as keeps the search within about 50 ms (AVX2: 20, 40, 50 and 100 ns
// per element at heights 7 to 10).
int BodyHeight(std::uint64_t work) {
  if (work <= (std::uint64_t(1) << 18)) return 10;
  if (work <= (std::uint64_t(1) << 19)) return 9;
  if (work <= (std::uint64_t(1) << 20)) return 8;
  return 7;
}

// Memory reused from one segment to the next.
struct SegmentScratch {
  std::vector<std::int16_t> values;    // the segment's coefficients in cover order
  std::vector<std::uint32_t> targets;  // the segment offset of each element of the cover
  std::vector<std::uint32_t> seen, slot;
  StcCover cover;
  StcScratch stc;
};

// Writes bits (one per block) into the positions [start, start + count) of the order by
// the code of the given height; appends the changes made.
void EmbedSegment(const Layout& layout, const std::vector<std::int16_t*>& blocks, std::uint64_t start,
                  std::uint64_t count, const std::vector<std::uint8_t>& bits, int height, SegmentScratch& scratch,
                  std::vector<CoefficientChange>* changes) {
  const std::uint64_t m = bits.size();
  if (m == 0) return;
  const StcColumns& columns = ColumnsFor(height);
  StcCover& cover = scratch.cover;
  cover.Clear();
  cover.Room(count);  // escapes are zeros, so a segment has at most `count` elements
  cover.block_end.reserve(m);
  if (scratch.targets.size() < count) scratch.targets.resize(count);
  std::uint8_t* parity = cover.parity.data();
  std::uint8_t* escape = cover.escape.data();
  std::uint16_t* column = cover.column.data();
  std::uint32_t* target = scratch.targets.data();
  // The values first, in one pass whose loads do not wait for each other.
  if (scratch.values.size() < count) scratch.values.resize(count);
  const std::int16_t* values = scratch.values.data();
  OrderWalk walk(layout, blocks, start);
  for (std::uint64_t j = 0; j < count; ++j, walk.Next()) scratch.values[j] = *walk.Here();
  // Elements of one block with the same column act as one: flipping two of them changes
  // nothing, so the code sees one element per column, whose parity is the XOR of theirs,
  // standing for its first member. An escape is needed only for a column no nonzero
  // element of its block has. (seen[c]: the last block in which column c came up, and
  // slot[c] its element there.)
  std::vector<std::uint32_t>& seen = scratch.seen;
  std::vector<std::uint32_t>& slot = scratch.slot;
  seen.assign(std::size_t(1) << height, std::numeric_limits<std::uint32_t>::max());
  slot.resize(seen.size());
  std::size_t e = 0;
  std::uint64_t j = 0;
  for (std::uint64_t i = 0; i < m; ++i) {
    const std::uint64_t block_start = j, end = StcBlockStart(i + 1, count, m);
    const auto block = static_cast<std::uint32_t>(i);
    std::uint64_t zero = end;  // the block's last zero: its escape
    for (; j < end; ++j) {
      const std::int16_t v = values[j];
      if (v == 0) {
        zero = j;
        continue;
      }
      const std::uint32_t c = columns.Column(j - block_start);
      if (seen[c] == block) {
        parity[slot[c]] ^= static_cast<std::uint8_t>(v & 1);  // a magnitude's lowest bit is the value's
        continue;
      }
      seen[c] = block;
      slot[c] = static_cast<std::uint32_t>(e);
      parity[e] = static_cast<std::uint8_t>(v & 1);
      escape[e] = 0;
      column[e] = static_cast<std::uint16_t>(c);
      target[e] = static_cast<std::uint32_t>(j);
      ++e;
    }
    if (zero != end && seen[columns.Column(zero - block_start)] != block) {
      parity[e] = 0;
      escape[e] = 1;
      column[e] = static_cast<std::uint16_t>(columns.Column(zero - block_start));
      target[e] = static_cast<std::uint32_t>(zero);
      ++e;
    }
    cover.size = e;
    cover.EndBlock();
  }
  const std::vector<std::uint32_t>& targets = scratch.targets;
  for (std::uint32_t e : StcEmbed(cover, bits, height, &scratch.stc)) {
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

// Reads `m` bits from the positions [start, start + count) of the order; parity is room
// reused from one segment to the next.
std::vector<std::uint8_t> ExtractSegment(const Layout& layout, const std::vector<std::int16_t*>& blocks,
                                         std::uint64_t start, std::uint64_t count, std::uint64_t m, int height,
                                         std::vector<std::uint8_t>& parity) {
  std::vector<std::uint8_t> bits(m);
  if (m == 0) return bits;
  if (parity.size() < count) parity.resize(count);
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

std::vector<CoefficientChange> HideInJpeg(const std::vector<std::int16_t*>& blocks,
                                          const std::vector<std::uint8_t>& payload) {
  const Layout layout(blocks.size());
  const std::uint64_t nonzero = layout.usable() ? NonzeroInBody(layout, blocks) : 0;
  const std::int64_t capacity = CapacityFor(layout, nonzero);
  if (capacity < 0 || payload.size() > static_cast<std::uint64_t>(capacity)) {
    throw std::invalid_argument("payload larger than the JPEG capacity");
  }
  const std::vector<std::uint8_t> body = Body(payload);
  const std::uint64_t bit_count = body.size() * 8;
  const int height = BodyHeight(nonzero + bit_count);

  std::vector<std::uint8_t> header(kHeaderBytes);
  header[0] = kFormat;
  header[1] = static_cast<std::uint8_t>(height);
  PutBe32(&header[2], static_cast<std::uint32_t>(payload.size()));
  PutBe32(&header[6], Crc32(header.data(), 6));

  std::vector<CoefficientChange> changes;
  try {
    SegmentScratch scratch;
    EmbedSegment(layout, blocks, 0, layout.header, BitsOf(Whitened(header, kHeaderKeySeed), 0, kHeaderBytes * 8),
                 kHeaderHeight, scratch, &changes);
    for (std::uint64_t k = 0; k < layout.segments; ++k) {
      const std::uint64_t from = k * bit_count / layout.segments, to = (k + 1) * bit_count / layout.segments;
      const std::uint64_t start = layout.SegmentStart(k);
      EmbedSegment(layout, blocks, start, layout.SegmentStart(k + 1) - start, BitsOf(body, from, to), height,
                   scratch, &changes);
    }
  } catch (...) {
    // Out of memory half-way: the blocks go back to what they were (a session keeps them).
    for (auto c = changes.rbegin(); c != changes.rend(); ++c) *c->at = c->before;
    throw;
  }
  return changes;
}

bool FindInJpeg(const std::vector<std::int16_t*>& blocks, std::vector<std::uint8_t>* payload) {
  payload->clear();
  const Layout layout(blocks.size());
  if (!layout.usable()) return false;
  std::vector<std::uint8_t> parity;
  std::vector<std::uint8_t> header(kHeaderBytes);
  PutBits(ExtractSegment(layout, blocks, 0, layout.header, kHeaderBytes * 8, kHeaderHeight, parity), 0, &header);
  header = Whitened(std::move(header), kHeaderKeySeed);
  const int height = header[1];
  const std::uint64_t length = GetBe32(&header[2]);
  if (header[0] != kFormat || GetBe32(&header[6]) != Crc32(header.data(), 6) || height < kMinStcHeight ||
      height > kMaxStcHeight || (length + kCrcBytes) * 8 > layout.n - layout.header) {
    return false;
  }
  const std::uint64_t bit_count = (length + kCrcBytes) * 8;
  std::vector<std::uint8_t> body(length + kCrcBytes);
  for (std::uint64_t k = 0; k < layout.segments; ++k) {
    const std::uint64_t from = k * bit_count / layout.segments, to = (k + 1) * bit_count / layout.segments;
    const std::uint64_t start = layout.SegmentStart(k);
    PutBits(ExtractSegment(layout, blocks, start, layout.SegmentStart(k + 1) - start, to - from, height, parity), from,
            &body);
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
