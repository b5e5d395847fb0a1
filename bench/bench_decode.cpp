// A floor for bench/session_bench.py, linking the picture library's core and codecs only.
//   bench_decode decode IN [N]        decodes IN in colour (a decode-only process); with N,
//                                     decodes it N times more and prints the median seconds
//                                     of one decode inside a running process
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const std::string mode = argc >= 2 ? argv[1] : "";
  if (mode == "decode" && (argc == 3 || argc == 4)) {
    if (cv::imread(argv[2], cv::IMREAD_COLOR).empty()) return 1;
    if (argc == 4) {
      std::vector<double> seconds;
      for (int i = 0, n = std::max(1, std::atoi(argv[3])); i < n; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const cv::Mat picture = cv::imread(argv[2], cv::IMREAD_COLOR);
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      }
      std::sort(seconds.begin(), seconds.end());
      std::printf("%.6f\n", seconds[seconds.size() / 2]);
    }
    return 0;
  }
  std::fprintf(stderr, "usage: bench_decode decode IN [N]\n");
  return 2;
}
