#include "bin.h"

#include "picture_io.h"

#include "common/bit_capacity.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace murk {

namespace {

// Chunk of stream bytes handled at a time: bounded memory for any payload or picture size.
constexpr std::size_t kChunkBytes = std::size_t(1) << 20;

// kReverse[d][x] is the d-bit value x with its bits in reverse order: the first stream bit
// of a sample is its least significant bit.
struct ReverseTable {
  std::array<std::array<std::uint8_t, 256>, 9> t{};
  ReverseTable() {
    for (int d = 1; d <= 8; ++d) {
      for (int x = 0; x < (1 << d); ++x) {
        int r = 0;
        for (int k = 0; k < d; ++k) {
          if (x & (1 << k)) r |= 1 << (d - 1 - k);
        }
        t[d][x] = static_cast<std::uint8_t>(r);
      }
    }
  }
};
const ReverseTable kReverse;

// Eight samples carry exactly `depth` stream bytes; a group is handled as one big-endian word.
template <int D>
void EmbedGroups(std::uint8_t* s, std::size_t groups, const std::uint8_t* bytes) {
  constexpr unsigned kMask = (1u << D) - 1;
  const std::uint8_t* rev = kReverse.t[D].data();
  for (std::size_t g = 0; g < groups; ++g, s += 8, bytes += D) {
    std::uint64_t v = 0;
    for (int b = 0; b < D; ++b) v = (v << 8) | bytes[b];
    for (int i = 0; i < 8; ++i) {
      const unsigned field = static_cast<unsigned>(v >> (D * (7 - i))) & kMask;
      s[i] = static_cast<std::uint8_t>((s[i] & ~kMask) | rev[field]);
    }
  }
}

constexpr std::uint64_t kLowBits = 0x0101010101010101ull;

#if defined(_WIN32) || (defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__)
constexpr bool kLittleEndian = true;
#else
constexpr bool kLittleEndian = false;
#endif

// Eight bytes as one word, byte i at bits 8i..8i+7.
std::uint64_t LoadBytes(const std::uint8_t* p) {
  std::uint64_t x = 0;
  if (kLittleEndian) {
    std::memcpy(&x, p, 8);
  } else {
    for (int i = 7; i >= 0; --i) x = (x << 8) | p[i];
  }
  return x;
}

// The inverse of LoadBytes: all eight bytes are written.
void StoreBytes(std::uint8_t* p, std::uint64_t x) {
  if (kLittleEndian) {
    std::memcpy(p, &x, 8);
  } else {
    for (int i = 0; i < 8; ++i, x >>= 8) p[i] = static_cast<std::uint8_t>(x);
  }
}

// Reads a group with word operations only. With sample i's low D bits at bits D*i.. of one
// word (the fields packed pairwise: bytes, then halves), stream bit j is bit j of the word;
// stream bytes are most significant bit first, so every byte's bits are then reversed.
// Writes 8 bytes per group, of which the first D are the group's: bytes needs 8 - D bytes
// of room after the last group.
template <int D>
void ExtractGroups(const std::uint8_t* s, std::size_t groups, std::uint8_t* bytes) {
  constexpr std::uint64_t kFields = kLowBits * ((1u << D) - 1);
  for (std::size_t g = 0; g < groups; ++g, s += 8, bytes += D) {
    std::uint64_t x = LoadBytes(s) & kFields;
    if (D < 8) {
      x = (x & 0x00FF00FF00FF00FFull) | ((x >> 8) & 0x00FF00FF00FF00FFull) << D;
      x = (x & 0x0000FFFF0000FFFFull) | ((x >> 16) & 0x0000FFFF0000FFFFull) << (2 * D);
      x = (x & 0x00000000FFFFFFFFull) | (x >> 32) << (4 * D);
    }
    x = ((x >> 1) & 0x5555555555555555ull) | ((x & 0x5555555555555555ull) << 1);
    x = ((x >> 2) & 0x3333333333333333ull) | ((x & 0x3333333333333333ull) << 2);
    x = ((x >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((x & 0x0F0F0F0F0F0F0F0Full) << 4);
    StoreBytes(bytes, x);
  }
}

// Depth 1 takes one stream byte per eight samples: its bits are spread over their lowest
// bits with one table lookup, and gathered back with one multiplication.
struct SpreadTable {
  std::array<std::uint64_t, 256> t{};
  SpreadTable() {
    for (int b = 0; b < 256; ++b) {
      std::uint8_t bits[8];
      for (int i = 0; i < 8; ++i) bits[i] = static_cast<std::uint8_t>((b >> (7 - i)) & 1);
      std::memcpy(&t[b], bits, 8);
    }
  }
};
const SpreadTable kSpread;

template <>
void EmbedGroups<1>(std::uint8_t* s, std::size_t groups, const std::uint8_t* bytes) {
  for (std::size_t g = 0; g < groups; ++g, s += 8) {
    std::uint64_t v;
    std::memcpy(&v, s, 8);
    v = (v & ~kLowBits) | kSpread.t[bytes[g]];
    std::memcpy(s, &v, 8);
  }
}

template <>
void ExtractGroups<1>(const std::uint8_t* s, std::size_t groups, std::uint8_t* bytes) {
  for (std::size_t g = 0; g < groups; ++g, s += 8) {
    const std::uint64_t x = LoadBytes(s);
    // Each lowest bit lands once in the top byte, sample 0 at its most significant bit.
    bytes[g] = static_cast<std::uint8_t>(((x & kLowBits) * 0x8040201008040201ull) >> 56);
  }
}

void EmbedGroupsAt(int depth, std::uint8_t* s, std::size_t groups, const std::uint8_t* bytes) {
  switch (depth) {
    case 1: return EmbedGroups<1>(s, groups, bytes);
    case 2: return EmbedGroups<2>(s, groups, bytes);
    case 3: return EmbedGroups<3>(s, groups, bytes);
    case 4: return EmbedGroups<4>(s, groups, bytes);
    case 5: return EmbedGroups<5>(s, groups, bytes);
    case 6: return EmbedGroups<6>(s, groups, bytes);
    case 7: return EmbedGroups<7>(s, groups, bytes);
    default: return EmbedGroups<8>(s, groups, bytes);
  }
}

void ExtractGroupsAt(int depth, const std::uint8_t* s, std::size_t groups, std::uint8_t* bytes) {
  switch (depth) {
    case 1: return ExtractGroups<1>(s, groups, bytes);
    case 2: return ExtractGroups<2>(s, groups, bytes);
    case 3: return ExtractGroups<3>(s, groups, bytes);
    case 4: return ExtractGroups<4>(s, groups, bytes);
    case 5: return ExtractGroups<5>(s, groups, bytes);
    case 6: return ExtractGroups<6>(s, groups, bytes);
    case 7: return ExtractGroups<7>(s, groups, bytes);
    default: return ExtractGroups<8>(s, groups, bytes);
  }
}

std::uint64_t SampleCount(const cv::Mat& picture) {
  return static_cast<std::uint64_t>(picture.total()) * picture.channels();
}

}  // namespace

PayloadStream PayloadStream::Open(const std::string& path) {
  PayloadStream stream;
  std::string problem;
  stream.file_.reset(OpenRegularFile(path, &problem));
  std::FILE* f = stream.file_.get();
  bool sized = false;
  if (f != nullptr) {
#ifdef _WIN32
    if (_fseeki64(f, 0, SEEK_END) == 0) {
      const long long end = _ftelli64(f);
#else
    if (fseeko(f, 0, SEEK_END) == 0) {
      const long long end = ftello(f);
#endif
      sized = end >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
      stream.length_ = sized ? static_cast<std::uint64_t>(end) : 0;
    }
  }
  if (!sized) throw EngineError("open error!");
  stream.remaining_ = stream.length_;
  return stream;
}

void PayloadStream::Read(std::uint8_t* out, std::size_t n) {
  std::size_t got = 0;
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(n, remaining_));
  while (got < want) {
    const std::size_t r = std::fread(out + got, 1, want - got, file_.get());
    if (r == 0) break;  // the file shrank since it was sized: the rest reads as fill
    got += r;
  }
  // Once the payload is exhausted (or cut short) every byte is fill.
  remaining_ = got < want ? 0 : remaining_ - got;
  std::memset(out + got, 0xff, n - got);
}

std::uint64_t WalkedSamples(std::uint64_t length, int depth, std::uint64_t data_samples) {
  // A payload of at least one byte per sample fills every sample even at depth 8.
  if (length >= data_samples) return data_samples;
  // Byte L + 1 (the second fill byte) is fetched for stream bit 8 (L + 1), which lands in
  // sample 8 (L + 1) / depth; the walk ends with that sample's pixel.
  const std::uint64_t sample = 8 * (length + 1) / static_cast<std::uint64_t>(depth);
  return std::min(data_samples, 3 * (sample / 3 + 1));
}

void EmbedStream(std::uint8_t* samples, std::uint64_t count, int depth, PayloadStream& stream) {
  const std::uint64_t groups = count / 8;
  const int tail = static_cast<int>(count % 8);
  const std::size_t groups_per_chunk = kChunkBytes / static_cast<std::size_t>(depth);
  std::vector<std::uint8_t> bytes(groups_per_chunk * depth);
  for (std::uint64_t done = 0; done < groups;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(groups_per_chunk, groups - done));
    stream.Read(bytes.data(), n * depth);
    EmbedGroupsAt(depth, samples + 8 * done, n, bytes.data());
    done += n;
  }
  if (tail == 0) return;
  std::uint8_t last[8] = {};
  stream.Read(last, static_cast<std::size_t>((tail * depth + 7) / 8));
  std::uint64_t v = 0;
  for (int b = 0; b < depth; ++b) v = (v << 8) | last[b];
  const unsigned mask = (1u << depth) - 1;
  std::uint8_t* s = samples + 8 * groups;
  for (int i = 0; i < tail; ++i) {
    const unsigned field = static_cast<unsigned>(v >> (depth * (7 - i))) & mask;
    s[i] = static_cast<std::uint8_t>((s[i] & ~mask) | kReverse.t[depth][field]);
  }
}

void ExtractStream(const std::uint8_t* samples, std::uint64_t count, int depth, const ByteSink& sink) {
  const std::uint64_t bits = count * static_cast<std::uint64_t>(depth);
  // A byte is written only when the bit after it arrives, so the last one is always dropped.
  std::uint64_t remaining = bits == 0 ? 0 : (bits - 1) / 8;
  const std::uint64_t groups = count / 8;
  const std::size_t groups_per_chunk = kChunkBytes / static_cast<std::size_t>(depth);
  std::vector<std::uint8_t> bytes(groups_per_chunk * depth + 8);  // room for the last group's word
  for (std::uint64_t done = 0; remaining > 0 && done < groups;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(groups_per_chunk, groups - done));
    ExtractGroupsAt(depth, samples + 8 * done, n, bytes.data());
    const std::size_t emit = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, n * depth));
    sink(bytes.data(), emit);
    remaining -= emit;
    done += n;
  }
  if (remaining == 0) return;
  // The last count % 8 samples hold fewer than depth bytes; left-align their bits.
  const int tail = static_cast<int>(count % 8);
  const unsigned mask = (1u << depth) - 1;
  const std::uint8_t* s = samples + 8 * groups;
  std::uint64_t v = 0;
  for (int i = 0; i < tail; ++i) v = (v << depth) | kReverse.t[depth][s[i] & mask];
  v <<= depth * (8 - tail);
  std::uint8_t last[8];
  for (int b = depth - 1; b >= 0; --b, v >>= 8) last[b] = static_cast<std::uint8_t>(v);
  sink(last, static_cast<std::size_t>(remaining));
}

void EmbedDepth1(cv::Mat& picture, PayloadStream& payload) {
  CV_Assert(picture.type() == CV_8UC3 && picture.isContinuous());
  const std::uint64_t samples = SampleCount(picture);
  EvenSamples(picture.data, static_cast<std::size_t>(samples));
  EmbedStream(picture.data, WalkedSamples(payload.length(), 1, samples), 1, payload);
}

int DepthMark(int v, int depth) {
  const int u = (v >= 250 || depth == 8) ? v - 10 : v;
  if (u < 0) return depth - 2;
  return 10 * (u / 10) + depth - 2;
}

int DepthFromMark(int mark) { return std::min(mark % 10 + 2, common::kMaxDepth); }

int EmbedAdaptive(cv::Mat& picture, PayloadStream& payload, std::ostream& out) {
  CV_Assert(picture.type() == CV_8UC3 && picture.isContinuous());
  const std::uint64_t length = payload.length();
  out << "size:" << length << '\n';
  const double capacity = common::OneBitBytes(static_cast<std::int64_t>(picture.total()));
  out << "pxbit/8:" << capacity << '\n';
  const double ratio = static_cast<double>(length) / capacity;
  out << ratio << '\n';
  const int depth = common::AdaptiveDepth(ratio);
  out << "计算深度：" << depth << '\n';
  if (picture.total() == 0) return depth;
  picture.data[0] = static_cast<std::uint8_t>(DepthMark(picture.data[0], depth));
  // The top-left pixel carries the mark; the data samples are those of every later pixel.
  const std::uint64_t data_samples = SampleCount(picture) - 3;
  EmbedStream(picture.data + 3, WalkedSamples(length, depth, data_samples), depth, payload);
  return depth;
}

void EnBin(const std::string& picture_path, const std::string& payload_path, const std::string& output) {
  cv::Mat picture = ReadPicture(picture_path);
  PayloadStream payload = PayloadStream::Open(payload_path);
  EmbedDepth1(picture, payload);
  WritePicture(output, picture);
}

void DeBin(const std::string& picture_path, const std::string& output) {
  const cv::Mat picture = ReadPictureShared(picture_path);
  OutputFile file(output);
  ExtractStream(picture.data, SampleCount(picture), 1,
                [&file](const std::uint8_t* data, std::size_t size) { file.Write(data, size); });
  file.Commit();
}

void EnBinA(const std::string& picture_path, const std::string& payload_path, const std::string& output,
            std::ostream& out) {
  cv::Mat picture = ReadPicture(picture_path);
  PayloadStream payload = PayloadStream::Open(payload_path);
  EmbedAdaptive(picture, payload, out);
  WritePicture(output, picture);
}

void DeBinA(const std::string& picture_path, const std::string& output, std::ostream& out) {
  const cv::Mat picture = ReadPictureShared(picture_path);
  OutputFile file(output);
  const int depth = DepthFromMark(picture.data[0]);
  out << "判断深度:" << depth;
  ExtractStream(picture.data + 3, SampleCount(picture) - 3, depth,
                [&file](const std::uint8_t* data, std::size_t size) { file.Write(data, size); });
  file.Commit();
}

}  // namespace murk
