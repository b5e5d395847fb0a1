// A floor for bench/session_bench.py: a process that links only the picture library's core.
#include <opencv2/core.hpp>

int main() {
  // Touches the core so that the library is really started.
  const cv::Mat m = cv::Mat::eye(4, 4, CV_8U);
  return cv::countNonZero(m) == 4 ? 0 : 1;
}
