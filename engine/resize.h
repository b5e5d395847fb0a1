// The resize verb and the nearest-neighbour scaling that en_mig shares.
#pragma once

#include <opencv2/core.hpp>

#include <string>

namespace murk {

// Nearest-neighbour scaling to rows x cols: output pixel (i, j) copies input pixel
// (min(floor(i * fy), H - 1), min(floor(j * fx), W - 1)) with fy = 1 / (rows / H) and
// fx = 1 / (cols / W) in double precision; every sample is copied unchanged.
cv::Mat NearestResize(const cv::Mat& src, int rows, int cols);

// NearestResize for a size that does not grow (rows <= H, cols <= W), written over the
// picture's own (continuous) buffer; the result shares that buffer.
cv::Mat ShrinkInPlace(cv::Mat& picture, int rows, int cols);

// resize: the picture scaled to rows (first size) x cols (second size).
void ResizeVerb(const std::string& input, const std::string& output, int rows, int cols);

}  // namespace murk
