#include "plane_png.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace murk {

namespace {

// Deflate's alphabets (RFC 1951) and the encoder's fixed choices.
constexpr int kLiterals = 256;
constexpr int kEndBlock = 256;
constexpr int kLengthCodes = 29;
constexpr int kLCodes = kLiterals + 1 + kLengthCodes;  // 286 literal/length codes
constexpr int kDCodes = 30;
constexpr int kBlCodes = 19;                // code length codes
constexpr int kHeapSize = 2 * kLCodes + 1;  // leaves and inner nodes of the largest tree
constexpr int kMaxBits = 15;
constexpr int kMaxBlBits = 7;
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;
constexpr int kRepeat3To6 = 16, kZeros3To10 = 17, kZeros11To138 = 18;
// Symbols per block: the symbol buffer of memory level 8 (1 << 14 entries) less one.
constexpr int kBlockSymbols = (1 << 14) - 1;
// libpng's output buffer: the zlib stream goes out in IDAT chunks of this size.
constexpr std::size_t kIdatBytes = 8192;
// At most this much image data libpng narrows the zlib window, which changes the header.
constexpr std::uint64_t kNarrowedWindowBytes = 16384;

constexpr int kExtraLengthBits[kLengthCodes] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int kExtraBlBits[kBlCodes] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 7};
constexpr std::uint8_t kBlOrder[kBlCodes] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

struct Node {
  std::uint32_t freq = 0;
  std::uint16_t len = 0;
  std::uint16_t code = 0;
  std::uint16_t dad = 0;
};

unsigned Reverse(unsigned code, int len) {
  unsigned r = 0;
  for (int i = 0; i < len; ++i, code >>= 1) r = (r << 1) | (code & 1);
  return r;
}

// Canonical codes from code lengths: shorter codes first, equal lengths in symbol order,
// bits reversed for deflate's least-significant-first packing.
void AssignCodes(Node* tree, int max_code, const std::uint16_t* bl_count) {
  std::uint16_t next[kMaxBits + 1];
  unsigned code = 0;
  for (int bits = 1; bits <= kMaxBits; ++bits) {
    code = (code + bl_count[bits - 1]) << 1;
    next[bits] = static_cast<std::uint16_t>(code);
  }
  for (int n = 0; n <= max_code; ++n) {
    const int len = tree[n].len;
    if (len != 0) tree[n].code = static_cast<std::uint16_t>(Reverse(next[len]++, len));
  }
}

struct Tables {
  std::uint8_t length_code[256];  // match length - 3 -> length code 0..28
  int base_length[kLengthCodes];
  Node static_l[kLCodes + 2];
  Node static_d[kDCodes];
  Tables() {
    int length = 0, code = 0;
    for (code = 0; code < kLengthCodes - 1; ++code) {
      base_length[code] = length;
      for (int n = 0; n < (1 << kExtraLengthBits[code]); ++n) length_code[length++] = static_cast<std::uint8_t>(code);
    }
    // Length 258 has a code of its own rather than 284 with all extra bits set.
    length_code[255] = static_cast<std::uint8_t>(code);
    base_length[kLengthCodes - 1] = 0;
    std::uint16_t bl_count[kMaxBits + 1] = {};
    int n = 0;
    for (; n <= 143; ++n) static_l[n].len = 8;
    for (; n <= 255; ++n) static_l[n].len = 9;
    for (; n <= 279; ++n) static_l[n].len = 7;
    for (; n <= 287; ++n) static_l[n].len = 8;
    for (n = 0; n <= 287; ++n) ++bl_count[static_l[n].len];
    AssignCodes(static_l, kLCodes + 1, bl_count);
    for (n = 0; n < kDCodes; ++n) {
      static_d[n].len = 5;
      static_d[n].code = static_cast<std::uint16_t>(Reverse(static_cast<unsigned>(n), 5));
    }
  }
};
const Tables kTables;

// Bits packed least significant first, as deflate wants them, appended to a byte vector
// that is grown ahead (Reserve) and cut to what was written by Close.
class BitSink {
 public:
  explicit BitSink(ByteStream* out) : out_(out), pos_(out->size()) {}
  void Reserve(std::size_t bytes) {
    if (out_->size() < pos_ + bytes + 8) out_->resize(std::max(out_->size() * 2, pos_ + bytes + 8));
  }
  // n <= 32 bits; room for them and 8 bytes more must have been reserved.
  void Put(std::uint32_t value, int n) {
    acc_ |= std::uint64_t(value) << used_;
    used_ += n;
    // The whole accumulator is stored each time; only its complete bytes count.
    std::uint8_t* p = out_->data() + pos_;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::memcpy(p, &acc_, 8);
#else
    for (int i = 0; i < 8; ++i) p[i] = std::uint8_t(acc_ >> (8 * i));
#endif
    const int whole = used_ >> 3;
    pos_ += static_cast<std::size_t>(whole);
    acc_ >>= 8 * whole;
    used_ &= 7;
  }
  // Pads to a whole byte with zero bits.
  void Align() {
    Reserve(16);
    if (used_ > 0) (*out_)[pos_++] = std::uint8_t(acc_);
    used_ = 0;
    acc_ = 0;
  }
  void Close() { out_->resize(pos_); }

 private:
  ByteStream* out_;
  std::size_t pos_;
  std::uint64_t acc_ = 0;
  int used_ = 0;
};

struct TreeDesc {
  Node* tree;
  const Node* stree;  // the fixed code of this alphabet, or null
  const int* extra;   // extra bits per symbol from extra_base on, or null
  int extra_base;
  int elems;
  int max_length;
  int max_code = -1;
};

// One block's symbols and the trees that code them. The tree building follows zlib's
// heap order and tie breaks (equal frequencies: the shallower subtree first), so equal
// symbols give equal trees and equal bits.
class BlockCoder {
 public:
  explicit BlockCoder(BitSink* bits) : bits_(bits) { Reset(); }

  void Literal(std::uint8_t c) {
    symbols_[count_++] = c;
    ++ltree_[c].freq;
    stored_len_ += 1;
  }
  void Match(int length) {
    const int lc = length - kMinMatch;
    symbols_[count_++] = static_cast<std::uint16_t>(kLiterals + lc);
    ++ltree_[kTables.length_code[lc] + kLiterals + 1].freq;
    ++dtree_[0].freq;  // every match is at distance 1
    stored_len_ += static_cast<std::uint64_t>(length);
  }
  bool Full() const { return count_ == kBlockSymbols; }
  void Drop() { Reset(); }

  // Codes the block. False where zlib would consider a stored block (raw bytes cost no
  // more than coding them), which this does not write.
  bool Flush(bool last) {
    TreeDesc l{ltree_.data(), kTables.static_l, kExtraLengthBits, kLiterals + 1, kLCodes, kMaxBits};
    TreeDesc d{dtree_.data(), kTables.static_d, DistExtraBits(), 0, kDCodes, kMaxBits};
    BuildTree(l);
    BuildTree(d);
    const int max_blindex = BuildBlTree(l, d);
    std::uint64_t opt_lenb = (opt_len_ + 3 + 7) >> 3;
    const std::uint64_t static_lenb = (static_len_ + 3 + 7) >> 3;
    if (static_lenb <= opt_lenb) opt_lenb = static_lenb;
    if (stored_len_ + 4 <= opt_lenb) return false;
    // Room for the block: at most 35 bits a symbol, and the trees.
    bits_->Reserve(static_cast<std::size_t>(count_) * 5 + 1024);
    if (static_lenb == opt_lenb) {
      bits_->Put(static_cast<std::uint32_t>((1 << 1) + last), 3);
      Compress(kTables.static_l, kTables.static_d);
    } else {
      bits_->Put(static_cast<std::uint32_t>((2 << 1) + last), 3);
      SendAllTrees(l.max_code + 1, d.max_code + 1, max_blindex + 1);
      Compress(ltree_.data(), dtree_.data());
    }
    Reset();
    if (last) bits_->Align();
    return true;
  }

 private:
  static const int* DistExtraBits() {
    static const int bits[kDCodes] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                      6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    return bits;
  }

  void Reset() {
    for (int n = 0; n < kLCodes; ++n) ltree_[n].freq = 0;
    for (int n = 0; n < kDCodes; ++n) dtree_[n].freq = 0;
    for (int n = 0; n < kBlCodes; ++n) bltree_[n].freq = 0;
    ltree_[kEndBlock].freq = 1;
    opt_len_ = static_len_ = 0;
    count_ = 0;
    stored_len_ = 0;
  }

  bool Smaller(const Node* tree, int n, int m) const {
    return tree[n].freq < tree[m].freq || (tree[n].freq == tree[m].freq && depth_[n] <= depth_[m]);
  }

  void DownHeap(const Node* tree, int k) {
    const int v = heap_[k];
    int j = k << 1;
    while (j <= heap_len_) {
      if (j < heap_len_ && Smaller(tree, heap_[j + 1], heap_[j])) ++j;
      if (Smaller(tree, v, heap_[j])) break;
      heap_[k] = heap_[j];
      k = j;
      j <<= 1;
    }
    heap_[k] = v;
  }

  void BuildTree(TreeDesc& desc) {
    Node* tree = desc.tree;
    int max_code = -1;
    heap_len_ = 0;
    heap_max_ = kHeapSize;
    for (int n = 0; n < desc.elems; ++n) {
      if (tree[n].freq != 0) {
        heap_[++heap_len_] = max_code = n;
        depth_[n] = 0;
      } else {
        tree[n].len = 0;
      }
    }
    // Deflate wants at least two codes in every tree.
    while (heap_len_ < 2) {
      const int node = heap_[++heap_len_] = (max_code < 2 ? ++max_code : 0);
      tree[node].freq = 1;
      depth_[node] = 0;
      --opt_len_;
      if (desc.stree != nullptr) static_len_ -= desc.stree[node].len;
    }
    desc.max_code = max_code;
    for (int n = heap_len_ / 2; n >= 1; --n) DownHeap(tree, n);
    int node = desc.elems;
    do {
      const int n = heap_[1];
      heap_[1] = heap_[heap_len_--];
      DownHeap(tree, 1);
      const int m = heap_[1];
      heap_[--heap_max_] = n;
      heap_[--heap_max_] = m;
      tree[node].freq = tree[n].freq + tree[m].freq;
      depth_[node] = static_cast<std::uint8_t>(std::max(depth_[n], depth_[m]) + 1);
      tree[n].dad = tree[m].dad = static_cast<std::uint16_t>(node);
      heap_[1] = node++;
      DownHeap(tree, 1);
    } while (heap_len_ >= 2);
    heap_[--heap_max_] = heap_[1];
    GenerateLengths(desc);
    AssignCodes(tree, max_code, bl_count_);
  }

  // Code lengths from the tree, limited to max_length the way zlib limits them.
  void GenerateLengths(const TreeDesc& desc) {
    Node* tree = desc.tree;
    std::fill(std::begin(bl_count_), std::end(bl_count_), std::uint16_t(0));
    tree[heap_[heap_max_]].len = 0;
    int overflow = 0;
    int h = heap_max_ + 1;
    for (; h < kHeapSize; ++h) {
      const int n = heap_[h];
      int bits = tree[tree[n].dad].len + 1;
      if (bits > desc.max_length) bits = desc.max_length, ++overflow;
      tree[n].len = static_cast<std::uint16_t>(bits);
      if (n > desc.max_code) continue;  // an inner node
      ++bl_count_[bits];
      const int xbits = (desc.extra != nullptr && n >= desc.extra_base) ? desc.extra[n - desc.extra_base] : 0;
      const std::int64_t f = tree[n].freq;
      opt_len_ += f * (bits + xbits);
      if (desc.stree != nullptr) static_len_ += f * (desc.stree[n].len + xbits);
    }
    if (overflow == 0) return;
    do {
      int bits = desc.max_length - 1;
      while (bl_count_[bits] == 0) --bits;
      --bl_count_[bits];
      bl_count_[bits + 1] = static_cast<std::uint16_t>(bl_count_[bits + 1] + 2);
      --bl_count_[desc.max_length];
      overflow -= 2;
    } while (overflow > 0);
    for (int bits = desc.max_length; bits != 0; --bits) {
      int n = bl_count_[bits];
      while (n != 0) {
        const int m = heap_[--h];
        if (m > desc.max_code) continue;
        if (tree[m].len != bits) {
          opt_len_ += (static_cast<std::int64_t>(bits) - tree[m].len) * static_cast<std::int64_t>(tree[m].freq);
          tree[m].len = static_cast<std::uint16_t>(bits);
        }
        --n;
      }
    }
  }

  // The lengths of tree[0..max_code] as deflate sends them: runs of one length (a zero run
  // up to 138 long, any other up to 6 after its first), each given to f(length, count,
  // previous length, shortest run worth a repeat code).
  template <class F>
  static void ForEachLengthRun(const Node* tree, int max_code, F f) {
    int prevlen = -1, nextlen = tree[0].len, count = 0, max_count = 7, min_count = 4;
    if (nextlen == 0) max_count = 138, min_count = 3;
    for (int n = 0; n <= max_code; ++n) {
      const int curlen = nextlen;
      nextlen = tree[n + 1].len;
      if (++count < max_count && curlen == nextlen) continue;
      f(curlen, count, prevlen, min_count);
      count = 0;
      prevlen = curlen;
      if (nextlen == 0) {
        max_count = 138, min_count = 3;
      } else if (curlen == nextlen) {
        max_count = 6, min_count = 3;
      } else {
        max_count = 7, min_count = 4;
      }
    }
  }

  // Counts the code length codes a tree's lengths will be sent with.
  void ScanTree(Node* tree, int max_code) {
    tree[max_code + 1].len = 0xffff;  // guard: ends the last run
    ForEachLengthRun(tree, max_code, [this](int curlen, int count, int prevlen, int min_count) {
      if (count < min_count) {
        bltree_[curlen].freq += static_cast<std::uint32_t>(count);
      } else if (curlen != 0) {
        if (curlen != prevlen) ++bltree_[curlen].freq;
        ++bltree_[kRepeat3To6].freq;
      } else if (count <= 10) {
        ++bltree_[kZeros3To10].freq;
      } else {
        ++bltree_[kZeros11To138].freq;
      }
    });
  }

  void SendCode(int c, const Node* tree) { bits_->Put(tree[c].code, tree[c].len); }

  void SendTree(const Node* tree, int max_code) {
    ForEachLengthRun(tree, max_code, [this](int curlen, int count, int prevlen, int min_count) {
      if (count < min_count) {
        do {
          SendCode(curlen, bltree_.data());
        } while (--count != 0);
      } else if (curlen != 0) {
        if (curlen != prevlen) {
          SendCode(curlen, bltree_.data());
          --count;
        }
        SendCode(kRepeat3To6, bltree_.data());
        bits_->Put(static_cast<std::uint32_t>(count - 3), 2);
      } else if (count <= 10) {
        SendCode(kZeros3To10, bltree_.data());
        bits_->Put(static_cast<std::uint32_t>(count - 3), 3);
      } else {
        SendCode(kZeros11To138, bltree_.data());
        bits_->Put(static_cast<std::uint32_t>(count - 11), 7);
      }
    });
  }

  int BuildBlTree(const TreeDesc& l, const TreeDesc& d) {
    ScanTree(ltree_.data(), l.max_code);
    ScanTree(dtree_.data(), d.max_code);
    TreeDesc bl{bltree_.data(), nullptr, kExtraBlBits, 0, kBlCodes, kMaxBlBits};
    BuildTree(bl);
    int max_blindex = kBlCodes - 1;
    for (; max_blindex >= 3; --max_blindex) {
      if (bltree_[kBlOrder[max_blindex]].len != 0) break;
    }
    opt_len_ += 3 * (static_cast<std::int64_t>(max_blindex) + 1) + 5 + 5 + 4;
    return max_blindex;
  }

  void SendAllTrees(int lcodes, int dcodes, int blcodes) {
    bits_->Put(static_cast<std::uint32_t>(lcodes - 257), 5);
    bits_->Put(static_cast<std::uint32_t>(dcodes - 1), 5);
    bits_->Put(static_cast<std::uint32_t>(blcodes - 4), 4);
    for (int rank = 0; rank < blcodes; ++rank) bits_->Put(bltree_[kBlOrder[rank]].len, 3);
    SendTree(ltree_.data(), lcodes - 1);
    SendTree(dtree_.data(), dcodes - 1);
  }

  void Compress(const Node* ltree, const Node* dtree) {
    // Each symbol's whole bit string at once: code, extra length bits, distance code.
    std::uint32_t value[kLiterals + 256];
    std::uint8_t length[kLiterals + 256];
    for (int c = 0; c < kLiterals; ++c) value[c] = ltree[c].code, length[c] = static_cast<std::uint8_t>(ltree[c].len);
    for (int lc = 0; lc < 256; ++lc) {
      const int code = kTables.length_code[lc];
      const Node& lnode = ltree[code + kLiterals + 1];
      const int extra = kExtraLengthBits[code];
      std::uint32_t v = lnode.code;
      int n = lnode.len;
      if (extra != 0) {
        v |= static_cast<std::uint32_t>(lc - kTables.base_length[code]) << n;
        n += extra;
      }
      v |= static_cast<std::uint32_t>(dtree[0].code) << n;
      n += dtree[0].len;
      if (n > 32) n = 0;  // a length no block of this kind uses (codes up to 15 bits)
      value[kLiterals + lc] = v;
      length[kLiterals + lc] = static_cast<std::uint8_t>(n);
    }
    for (int i = 0; i < count_; ++i) {
      const int s = symbols_[i];
      if (length[s] != 0 || s < kLiterals) {
        bits_->Put(value[s], length[s]);
      } else {
        SendMatchInParts(s - kLiterals, ltree, dtree);
      }
    }
    SendCode(kEndBlock, ltree);
  }

  void SendMatchInParts(int lc, const Node* ltree, const Node* dtree) {
    const int code = kTables.length_code[lc];
    SendCode(code + kLiterals + 1, ltree);
    const int extra = kExtraLengthBits[code];
    if (extra != 0) bits_->Put(static_cast<std::uint32_t>(lc - kTables.base_length[code]), extra);
    SendCode(0, dtree);
  }

  BitSink* bits_;
  std::array<std::uint16_t, kBlockSymbols> symbols_{};
  int count_ = 0;
  std::uint64_t stored_len_ = 0;
  std::array<Node, kHeapSize> ltree_{};
  std::array<Node, 2 * kDCodes + 1> dtree_{};
  std::array<Node, 2 * kBlCodes + 1> bltree_{};
  int heap_[kHeapSize] = {};
  int heap_len_ = 0, heap_max_ = 0;
  std::uint8_t depth_[kHeapSize] = {};
  std::uint16_t bl_count_[kMaxBits + 1] = {};
  std::int64_t opt_len_ = 0, static_len_ = 0;
};

// Deflate with distance-1 matches only: at each position, a run of at least three bytes
// equal to the byte before it becomes one match (at most 258 long), anything else a
// literal. Fed byte by byte or by runs of three equal bytes.
class RunLengthDeflater {
 public:
  explicit RunLengthDeflater(BitSink* bits) : block_(bits) {}

  void Byte(int b) {
    if (b == prev_) {
      if (++run_ == kMaxMatch) {
        Emit(kMaxMatch);
        run_ = 0;
      }
    } else {
      EndRun();
      EmitLiteral(b);
      prev_ = b;
    }
  }

  void Triple(int b) {
    if (b == prev_) {
      run_ += 3;
      if (run_ >= kMaxMatch) {
        Emit(kMaxMatch);
        run_ -= kMaxMatch;
      }
    } else {
      EndRun();
      EmitLiteral(b);
      prev_ = b;
      run_ = 2;
    }
  }

  bool Finish() {
    EndRun();
    return ok_ && block_.Flush(true);
  }
  bool ok() const { return ok_; }

 private:
  void EndRun() {
    if (run_ >= kMinMatch) {
      Emit(run_);
    } else {
      for (int i = 0; i < run_; ++i) EmitLiteral(prev_);
    }
    run_ = 0;
  }
  void Emit(int length) {
    block_.Match(length);
    if (block_.Full()) EndBlock();
  }
  void EmitLiteral(int b) {
    block_.Literal(static_cast<std::uint8_t>(b));
    if (block_.Full()) EndBlock();
  }
  // Once a block cannot be written, the rest is only counted (the caller gives up).
  void EndBlock() {
    if (ok_) ok_ = block_.Flush(false);
    if (!ok_) block_.Drop();
  }

  BlockCoder block_;
  int prev_ = -1;
  int run_ = 0;
  bool ok_ = true;
};

void PutBe32(ByteStream& out, std::uint32_t v) {
  const std::uint8_t b[4] = {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
  out.insert(out.end(), b, b + 4);
}

bool WriteChunk(std::FILE* f, const char* type, const std::uint8_t* data, std::size_t size) {
  std::uint8_t head[8] = {std::uint8_t(size >> 24), std::uint8_t(size >> 16), std::uint8_t(size >> 8),
                          std::uint8_t(size)};
  std::memcpy(head + 4, type, 4);
  uLong crc = crc32(0, head + 4, 4);
  if (size != 0) crc = crc32_z(crc, data, size);
  const std::uint8_t tail[4] = {std::uint8_t(crc >> 24), std::uint8_t(crc >> 16), std::uint8_t(crc >> 8),
                                std::uint8_t(crc)};
  return std::fwrite(head, 1, 8, f) == 8 && (size == 0 || std::fwrite(data, 1, size, f) == size) &&
         std::fwrite(tail, 1, 4, f) == 4;
}

}  // namespace

ByteStream RunLengthZlibStream(const std::uint8_t* data, std::size_t size) {
  ByteStream stream{0x78, 0x01};
  BitSink bits(&stream);
  RunLengthDeflater deflater(&bits);
  for (std::size_t i = 0; i < size && deflater.ok(); ++i) deflater.Byte(data[i]);
  if (!deflater.Finish()) return {};
  bits.Close();
  PutBe32(stream, static_cast<std::uint32_t>(adler32_z(adler32_z(0, nullptr, 0), data, size)));
  return stream;
}

ByteStream ParityPlaneStream(const cv::Mat& picture, int k) {
  CV_Assert(picture.type() == CV_8UC3 && k >= 0 && k < 3);
  const int rows = picture.rows, cols = picture.cols;
  if (static_cast<std::uint64_t>(rows) * (3 * static_cast<std::uint64_t>(cols) + 1) <= kNarrowedWindowBytes) {
    return {};
  }
  ByteStream stream{0x78, 0x01};  // 32 KiB window, fastest level, no dictionary
  // Room for about a byte a pixel (a noise plane takes 0.6): only what is written costs memory.
  stream.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) + (std::size_t(1) << 16));
  BitSink bits(&stream);
  RunLengthDeflater deflater(&bits);
  // Adler-32 of the filtered bytes, reduced once a row (64-bit sums cannot overflow there).
  std::uint64_t s1 = 1, s2 = 0;
  // Each row's filter: "sub" (each sample minus the one three bytes before it), except in
  // a picture one pixel wide, where libpng drops it for "none" (the same bytes).
  const int filter = cols == 1 ? 0 : 1;
  for (int r = 0; r < rows && deflater.ok(); ++r) {
    deflater.Byte(filter);
    s1 += static_cast<unsigned>(filter);
    s2 += s1;
    const std::uint8_t* p = picture.ptr<std::uint8_t>(r) + k;
    unsigned left = 0;
    for (int c = 0; c < cols; ++c, p += 3) {
      const unsigned v = (0u - (*p & 1u)) & 0xffu;
      const unsigned d = (v - left) & 0xffu;
      left = v;
      deflater.Triple(static_cast<int>(d));
      s2 += 3 * s1 + 6 * d;
      s1 += 3 * d;
    }
    s1 %= 65521;
    s2 %= 65521;
  }
  if (!deflater.Finish()) return {};
  bits.Close();
  PutBe32(stream, static_cast<std::uint32_t>((s2 << 16) | s1));
  return stream;
}

bool WriteParityPlanePng(std::FILE* file, int rows, int cols, const ByteStream& stream) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  const std::uint32_t w = static_cast<std::uint32_t>(cols), h = static_cast<std::uint32_t>(rows);
  const std::uint8_t header[13] = {std::uint8_t(w >> 24), std::uint8_t(w >> 16), std::uint8_t(w >> 8),
                                   std::uint8_t(w),       std::uint8_t(h >> 24), std::uint8_t(h >> 16),
                                   std::uint8_t(h >> 8),  std::uint8_t(h),       8,
                                   2,                     0,                     0,
                                   0};  // 8-bit RGB, deflate, adaptive filters, not interlaced
  if (std::fwrite(kSignature, 1, 8, file) != 8 || !WriteChunk(file, "IHDR", header, sizeof header)) return false;
  // Full chunks as libpng's buffer fills, then the rest: an empty chunk when the stream
  // ends exactly on a full one.
  std::size_t at = 0;
  for (; stream.size() - at >= kIdatBytes; at += kIdatBytes) {
    if (!WriteChunk(file, "IDAT", stream.data() + at, kIdatBytes)) return false;
  }
  return WriteChunk(file, "IDAT", stream.data() + at, stream.size() - at) && WriteChunk(file, "IEND", nullptr, 0);
}

}  // namespace murk
