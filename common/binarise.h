// How the engine turns a mark (the watermark, the info picture) into its light and dark
// cells, which the application predicts to check that a written mark shows.
#pragma once

#include <opencv2/core.hpp>

namespace common {

// Min-max binarisation of an 8-bit picture: with lo and hi the smallest and largest sample
// over all channels, sample v becomes 1 when (v - lo) / (hi - lo) rounds to 1 with ties to
// even, i.e. when 2 (v - lo) > hi - lo, else 0; a flat picture becomes all 0. Exact integer
// arithmetic, so the midpoint always goes to 0.
cv::Mat Binarise(const cv::Mat& picture);

}  // namespace common
