#include "resize.h"

#include "picture_io.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace murk {

namespace {

// Fills dst (rows x cols, continuous) from src by the nearest-neighbour rule. dst may be
// src's own buffer when the picture does not grow (rows <= H, cols <= W): the source
// sample a destination sample copies never lies before it (floor(i * fy) >= i when
// fy >= 1, and each source row is at least as long), so a forward pass reads every sample
// before it is overwritten.
void Resample(const cv::Mat& src, std::uint8_t* dst, int rows, int cols) {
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
    std::uint8_t* out = dst + static_cast<std::size_t>(i) * cols * pixel;
    if (pixel == 3) {
      for (int j = 0; j < cols; ++j, out += 3) {
        const std::uint8_t* p = in + x_offset[j];
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
      }
    } else {
      for (int j = 0; j < cols; ++j, out += pixel) {
        const std::uint8_t* p = in + x_offset[j];
        for (std::size_t b = 0; b < pixel; ++b) out[b] = p[b];
      }
    }
  }
}

}  // namespace

cv::Mat NearestResize(const cv::Mat& src, int rows, int cols) {
  CV_Assert(!src.empty() && rows > 0 && cols > 0 && src.depth() == CV_8U);
  cv::Mat dst(rows, cols, src.type());
  Resample(src, dst.data, rows, cols);
  return dst;
}

cv::Mat ShrinkInPlace(cv::Mat& picture, int rows, int cols) {
  CV_Assert(!picture.empty() && picture.isContinuous() && picture.depth() == CV_8U && rows > 0 &&
            cols > 0 && rows <= picture.rows && cols <= picture.cols);
  Resample(picture, picture.data, rows, cols);
  return cv::Mat(rows, cols, picture.type(), picture.data);
}

void ResizeVerb(const std::string& input, const std::string& output, int rows, int cols) {
  if (rows <= 0 || cols <= 0) {
    Fail("resize size " + std::to_string(rows) + " rows x " + std::to_string(cols) +
             " columns is not positive",
         output);
  }
  CheckPictureSize(rows, cols, output);
  if (KeepsDecodedPictures()) {
    // In a session the picture stays decoded for the verbs after this one (the
    // application sizes a picture with a 1 x 1 resize before working on it), so it is
    // read shared and scaled into a picture of its own.
    WritePicture(output, NearestResize(ReadPictureShared(input), rows, cols));
    return;
  }
  cv::Mat picture = ReadPicture(input);
  // A picture that does not grow is scaled within its own buffer, with no second picture.
  const bool grows = rows > picture.rows || cols > picture.cols;
  WritePicture(output, grows ? NearestResize(picture, rows, cols) : ShrinkInPlace(picture, rows, cols));
}

}  // namespace murk
