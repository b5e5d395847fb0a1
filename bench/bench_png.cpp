// The engine's PNG decode, its fast path for common files against its libpng path, side
// by side inside one process (helper of bench/png_bench.sh).
//   bench_png time IN N        decodes IN N times each way, alternating, and prints the
//                              median wall and CPU milliseconds of one decode each way
//   bench_png once fast|libpng IN
//                              decodes IN once, one way (for the peak memory of a process)
#include "png_file.h"

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

cv::Mat Decode(bool fast, const std::string& path) {
  return fast ? murk::DecodePlainPng(path) : murk::DecodePngWithLibpng(path, cv::IMREAD_COLOR);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc >= 2 ? argv[1] : "";
  if (mode == "once" && argc == 4) {
    const std::string way = argv[2];
    return (way == "fast" || way == "libpng") && !Decode(way == "fast", argv[3]).empty() ? 0 : 1;
  }
  if (mode == "time" && argc == 4) {
    const std::string path = argv[2];
    const int n = std::max(1, std::atoi(argv[3]));
    const cv::Mat fast = Decode(true, path), libpng = Decode(false, path);
    if (fast.empty() || libpng.empty() || cv::norm(fast, libpng, cv::NORM_INF) != 0) {
      std::fprintf(stderr, "%s: the fast path does not take it, or gives other samples\n", path.c_str());
      return 1;
    }
    std::vector<double> wall[2], cpu[2];
    for (int i = 0; i < n; ++i) {
      for (int way = 0; way < 2; ++way) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu_start = CpuSeconds();
        const cv::Mat picture = Decode(way == 0, path);
        cpu[way].push_back(CpuSeconds() - cpu_start);
        wall[way].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      }
    }
    std::printf("%.2f %.2f %.2f %.2f\n", Median(wall[0]) * 1e3, Median(cpu[0]) * 1e3, Median(wall[1]) * 1e3,
                Median(cpu[1]) * 1e3);
    return 0;
  }
  std::fprintf(stderr, "usage: bench_png time IN N | bench_png once fast|libpng IN\n");
  return 2;
}
