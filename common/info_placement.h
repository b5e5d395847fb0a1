// Where en_mig puts its info picture in the carrier, which the application predicts for
// the text symbol it hands over (sizes in rows x columns, pixels).
#pragma once

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstdint>

namespace common {

// The info picture's size after the size step, for an info picture of h x w on a carrier of
// H x W (rows x columns): the target fits T = floor(0.8 min(H, W)) on its longer side; it is
// used only when its column count is at least 2 h, else the size is kept.
inline cv::Size SizeStep(int h, int w, int H, int W) {
  const int T = static_cast<int>(0.8 * std::min(H, W));
  std::int64_t rows, cols;
  if (h >= w) {
    rows = T;
    cols = static_cast<std::int64_t>(T) * w / h;
  } else {
    rows = static_cast<std::int64_t>(h) * T / w;
    cols = T;
  }
  if (cols >= 2 * static_cast<std::int64_t>(h)) return {static_cast<int>(cols), static_cast<int>(rows)};
  return {w, h};
}

// Top-left corner of the region: column (W - w') / 2, row (H - h') / 4, truncated.
inline cv::Point RegionOrigin(cv::Size info, cv::Size carrier) {
  return {(carrier.width - info.width) / 2, (carrier.height - info.height) / 4};
}

}  // namespace common
