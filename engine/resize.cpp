#include "resize.h"

#include "picture_io.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace murk {

cv::Mat NearestResize(const cv::Mat& src, int rows, int cols) {
  CV_Assert(!src.empty() && rows > 0 && cols > 0 && src.depth() == CV_8U);
  cv::Mat dst(rows, cols, src.type());
  const std::size_t pixel = src.elemSize();
  const double fx = 1.0 / (static_cast<double>(cols) / src.cols);
  const double fy = 1.0 / (static_cast<double>(rows) / src.rows);
  std::vector<std::size_t> x_offset(static_cast<std::size_t>(cols));
  for (int j = 0; j < cols; ++j) {
    const int sx = static_cast<int>(std::floor(j * fx));
    x_offset[j] = static_cast<std::size_t>(std::min(sx, src.cols - 1)) * pixel;
  }
  for (int i = 0; i < rows; ++i) {
    const int sy = std::min(static_cast<int>(std::floor(i * fy)), src.rows - 1);
    const std::uint8_t* in = src.ptr<std::uint8_t>(sy);
    std::uint8_t* out = dst.ptr<std::uint8_t>(i);
    if (pixel == 3) {
      for (int j = 0; j < cols; ++j, out += 3) {
        const std::uint8_t* p = in + x_offset[j];
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
      }
    } else {
      for (int j = 0; j < cols; ++j, out += pixel) std::memcpy(out, in + x_offset[j], pixel);
    }
  }
  return dst;
}

void ResizeVerb(const std::string& input, const std::string& output, int rows, int cols) {
  if (rows <= 0 || cols <= 0) {
    Fail("resize size " + std::to_string(rows) + " rows x " + std::to_string(cols) +
             " columns is not positive",
         output);
  }
  CheckPictureSize(rows, cols, output);
  const cv::Mat picture = ReadPicture(input);
  WritePicture(output, NearestResize(picture, rows, cols));
}

}  // namespace murk
