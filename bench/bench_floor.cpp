// bench_floor MODE ...
//   gen   OUT.png ROWS COLS SEED     photo-like picture: smooth gradients and blobs plus noise
//   png   IN OUT.png                 read in colour, write back as PNG (the encoder's defaults)
//   bytes IN OUT N                   read in colour, write N bytes through a 1 MiB buffer
//   dft   IN OUT.png CHANNELS INVERSE  the png floor plus, for 1 or 3 channels, the complex
//                                    forward DFT at the optimal size (and the complex
//                                    inverse when INVERSE is 1), channels on up to three
//                                    threads; prints the seconds spent in the DFTs. The
//                                    verbs need the complex forms: the real-input shortcuts
//                                    round some stretched samples the other way.
//   decode IN N                      read IN in colour N times in this one process; prints
//                                    the mean seconds of one read (no process start counted)
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

int Usage() {
  std::fprintf(stderr, "usage: bench_floor gen|png|bytes|dft|decode ...\n");
  return 2;
}

cv::Mat Read(const char* path) {
  cv::Mat picture = cv::imread(path, cv::IMREAD_COLOR);
  if (picture.empty()) {
    std::fprintf(stderr, "cannot read %s\n", path);
    std::exit(1);
  }
  return picture;
}

int Generate(const char* out, int rows, int cols, unsigned seed) {
  cv::Mat picture(rows, cols, CV_8UC3);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> unit(0.f, 1.f);
  struct Blob {
    float x, y, r, gain[3];
  };
  std::vector<Blob> blobs(12);
  for (Blob& b : blobs) {
    b = {unit(rng) * cols, unit(rng) * rows, (0.1f + 0.3f * unit(rng)) * std::min(rows, cols), {0, 0, 0}};
    for (float& g : b.gain) g = 120.f * (unit(rng) - 0.5f);
  }
  std::normal_distribution<float> noise(0.f, 4.f);
  for (int r = 0; r < rows; ++r) {
    cv::Vec3b* row = picture.ptr<cv::Vec3b>(r);
    for (int c = 0; c < cols; ++c) {
      float v[3] = {60.f + 100.f * r / rows, 80.f + 90.f * c / cols, 170.f - 80.f * (r + c) / (rows + cols)};
      for (const Blob& b : blobs) {
        const float dx = (c - b.x) / b.r, dy = (r - b.y) / b.r, w = std::exp(-(dx * dx + dy * dy));
        for (int k = 0; k < 3; ++k) v[k] += b.gain[k] * w;
      }
      const float n = noise(rng);
      for (int k = 0; k < 3; ++k) row[c][k] = cv::saturate_cast<uchar>(v[k] + n + 0.5f * noise(rng));
    }
  }
  return cv::imwrite(out, picture) ? 0 : 1;
}

int WriteBytes(const char* in, const char* out, long long n) {
  const cv::Mat picture = Read(in);
  std::FILE* f = std::fopen(out, "wb");
  if (f == nullptr) return 1;
  // The bytes themselves do not matter: the picture's first MiB, written over and over.
  const std::size_t size = std::min(std::size_t(1) << 20, picture.total() * picture.elemSize());
  const std::vector<unsigned char> buffer(picture.data, picture.data + size);
  for (long long done = 0; done < n;) {
    const std::size_t chunk = static_cast<std::size_t>(std::min<long long>(static_cast<long long>(size), n - done));
    std::fwrite(buffer.data(), 1, chunk, f);
    done += static_cast<long long>(chunk);
  }
  return std::fclose(f) == 0 ? 0 : 1;
}

int Transforms(const char* in, const char* out, int channels, bool inverse) {
  const cv::Mat picture = Read(in);
  const cv::Size padded(cv::getOptimalDFTSize(picture.cols), cv::getOptimalDFTSize(picture.rows));
  std::vector<cv::Mat> planes(channels);
  for (int k = 0; k < channels; ++k) {
    cv::Mat plane;
    cv::extractChannel(picture, plane, k);
    cv::Mat real = cv::Mat::zeros(padded, CV_32F);
    cv::Mat area = real(cv::Rect(0, 0, picture.cols, picture.rows));
    plane.convertTo(area, CV_32F);
    cv::Mat parts[] = {real, cv::Mat::zeros(padded, CV_32F)};
    cv::merge(parts, 2, planes[k]);
  }
  const auto start = std::chrono::steady_clock::now();
  std::atomic<int> next{0};
  auto worker = [&] {
    for (int k; (k = next++) < channels;) {
      cv::Mat F, G;
      cv::dft(planes[k], F);
      if (inverse) cv::dft(F, G, cv::DFT_INVERSE);
    }
  };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> helpers;
  for (unsigned i = 1; i < std::min<unsigned>(channels, cores); ++i) helpers.emplace_back(worker);
  worker();
  for (std::thread& t : helpers) t.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%.6f\n", seconds);
  return cv::imwrite(out, picture) ? 0 : 1;
}

int Decode(const char* in, int n) {
  n = std::max(1, n);
  Read(in);  // the first read warms the file cache and the codec
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) Read(in);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%.6f\n", seconds / n);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string mode = argv[1];
  if (mode == "gen" && argc == 6) return Generate(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
  if (mode == "png" && argc == 4) return cv::imwrite(argv[3], Read(argv[2])) ? 0 : 1;
  if (mode == "bytes" && argc == 5) return WriteBytes(argv[2], argv[3], std::atoll(argv[4]));
  if (mode == "decode" && argc == 4) return Decode(argv[2], std::atoi(argv[3]));
  if (mode == "dft" && argc == 6) return Transforms(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]) != 0);
  return Usage();
}
