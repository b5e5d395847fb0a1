// File embedding in the low bits of every sample: en_bin / de_bin (one bit per sample) and
// en_bin_A / de_bin_A (2 to 8 bits per sample, the depth marked in the top-left pixel).
#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace murk {

// The payload bit stream's bytes: the payload's bytes in order, then 0xFF for ever (the
// fill). The payload is read in chunks as the stream advances, never held whole.
class PayloadStream {
 public:
  // Opens a payload file; a file that cannot be opened (or sized) throws EngineError with
  // the line "open error!".
  static PayloadStream Open(const std::string& path);

  // L, the payload's length in bytes.
  std::uint64_t length() const { return length_; }

  // Copies the next n stream bytes to out.
  void Read(std::uint8_t* out, std::size_t n);

 private:
  PayloadStream() = default;

  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
  std::uint64_t length_ = 0;
  std::uint64_t remaining_ = 0;  // payload bytes not yet read
};

// Receives output bytes in order, in chunks of up to 1 MiB.
using ByteSink = std::function<void(const std::uint8_t* data, std::size_t size)>;

// How many of data_samples samples a writer at depth d walks for a payload of length bytes:
// every sample up to the end of the pixel (three samples) that receives the first bit of the
// second fill byte, at most data_samples.
std::uint64_t WalkedSamples(std::uint64_t length, int depth, std::uint64_t data_samples);

// Writes the next count * depth stream bits into the lowest depth bits of samples[0..count):
// stream bit j goes to sample j / depth at bit position j % depth (0 = least significant).
// The upper 8 - depth bits of each sample are kept.
void EmbedStream(std::uint8_t* samples, std::uint64_t count, int depth, PayloadStream& stream);

// Reads the lowest depth bits of samples[0..count) as one bit stream (the inverse of
// EmbedStream) and emits its complete bytes, most significant bit first, except the last:
// floor((count * depth - 1) / 8) bytes, none when count is 0.
void ExtractStream(const std::uint8_t* samples, std::uint64_t count, int depth, const ByteSink& sink);

// en_bin on a decoded picture: every sample made even, then the payload and its fill bits in
// the lowest bit of the samples, in sample order.
void EmbedDepth1(cv::Mat& picture, PayloadStream& payload);

// The depth mark for first blue sample v and depth d: the last decimal digit becomes d - 2,
// after stepping down by 10 when v >= 250 or d == 8 (a negative result gives d - 2).
int DepthMark(int v, int depth);

// The depth a mark stands for: its last decimal digit + 2, at most 8.
int DepthFromMark(int mark);

// en_bin_A on a decoded picture: prints the size, capacity, ratio and depth lines, writes the
// depth mark and the payload at the depth common::AdaptiveDepth chooses. Returns the depth.
int EmbedAdaptive(cv::Mat& picture, PayloadStream& payload, std::ostream& out);

void EnBin(const std::string& picture, const std::string& payload, const std::string& output);
void DeBin(const std::string& picture, const std::string& output);
void EnBinA(const std::string& picture, const std::string& payload, const std::string& output,
            std::ostream& out);
void DeBinA(const std::string& picture, const std::string& output, std::ostream& out);

}  // namespace murk
