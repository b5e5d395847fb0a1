#include "binarise.h"

#include <cstdint>

namespace common {

cv::Mat Binarise(const cv::Mat& picture) {
  CV_Assert(picture.depth() == CV_8U);
  double lo = 0, hi = 0;
  cv::minMaxLoc(picture.reshape(1), &lo, &hi);
  cv::Mat lut(1, 256, CV_8U, cv::Scalar(0));
  const int low = static_cast<int>(lo), span = static_cast<int>(hi) - low;
  if (span > 0) {
    for (int v = low; v < 256; ++v) lut.at<std::uint8_t>(v) = 2 * (v - low) > span ? 1 : 0;
  }
  cv::Mat out;
  cv::LUT(picture, lut, out);
  return out;
}

}  // namespace common
