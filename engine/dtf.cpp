#include "dtf.h"

#include "libraries.h"
#include "mig.h"
#include "picture_io.h"

#include "common/binarise.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace murk {

namespace {

// Runs fn(0), fn(1), fn(2) on up to three threads; the three channels of a picture are
// transformed independently, and the transforms themselves use one core each.
void ForEachChannel(const std::function<void(int)>& fn) {
  std::atomic<int> next{0};
  std::exception_ptr error;
  std::mutex error_mutex;
  auto worker = [&] {
    for (int k; (k = next++) < 3;) {
      try {
        fn(k);
      } catch (...) {
        std::lock_guard<std::mutex> lock(error_mutex);
        if (!error) error = std::current_exception();
      }
    }
  };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> helpers;
  for (unsigned i = 1; i < std::min(3u, cores); ++i) helpers.emplace_back(worker);
  worker();
  for (std::thread& t : helpers) t.join();
  if (error) std::rethrow_exception(error);
}

void ShowAndWait(const cv::Mat& view, const std::string& path) {
  RequireDisplay(path);
  ShowUntilKey({{"in", view}}, path);
}

}  // namespace

cv::Size PaddedSize(cv::Size picture) {
  return {cv::getOptimalDFTSize(picture.width), cv::getOptimalDFTSize(picture.height)};
}

cv::Mat PadToComplex(const cv::Mat& plane) {
  CV_Assert(plane.type() == CV_8UC1);
  // The same values as a zero border, a conversion to float and a merge with a zero
  // imaginary plane, without the three intermediate matrices.
  cv::Mat complex(PaddedSize(plane.size()), CV_32FC2, cv::Scalar::all(0));
  for (int r = 0; r < plane.rows; ++r) {
    const std::uint8_t* in = plane.ptr<std::uint8_t>(r);
    cv::Vec2f* out = complex.ptr<cv::Vec2f>(r);
    for (int c = 0; c < plane.cols; ++c) out[c][0] = in[c];
  }
  return complex;
}

cv::Mat ForwardSpectrum(const cv::Mat& plane) {
  cv::Mat F = PadToComplex(plane);
  cv::dft(F, F);
  return F;
}

void MultiplyByMask(cv::Mat& block, const cv::Mat& mask) {
  CV_Assert(block.type() == CV_32FC2 && mask.type() == CV_8UC1 && block.size() == mask.size());
  for (int r = 0; r < mask.rows; ++r) {
    const std::uint8_t* m = mask.ptr<std::uint8_t>(r);
    cv::Vec2f* f = block.ptr<cv::Vec2f>(r);
    for (int j = 0; j < mask.cols; ++j) {
      const float factor = m[j];
      f[j][0] *= factor;
      f[j][1] *= factor;
    }
  }
}

cv::Mat MarkMask(const std::string& watermark_path) {
  cv::Mat grey;
  try {
    grey = ReadGreyPicture(watermark_path);
  } catch (const EngineError&) {
    return cv::Mat();
  }
  return common::Binarise(grey);
}

void CheckMarkFits(cv::Size mask, cv::Size padded_size, const std::string& watermark_path) {
  const int cx = padded_size.width / 2, cy = padded_size.height / 2;
  if (mask.width > cx || mask.height > cy) {
    Fail("watermark of " + std::to_string(mask.width) + "x" + std::to_string(mask.height) +
             " is larger than the spectrum quadrant of " + std::to_string(cx) + "x" + std::to_string(cy),
         watermark_path);
  }
}

void EmbedMark(cv::Mat& F, const cv::Mat& mask) {
  if (mask.empty()) return;
  const int cx = F.cols / 2, cy = F.rows / 2, w = mask.cols, h = mask.rows;
  CV_Assert(w <= cx && h <= cy);
  cv::Mat centre = F(cv::Rect(cx, cy, w, h));
  MultiplyByMask(centre, mask);
  cv::Mat mirror = F(cv::Rect(cx - w, cy - h, w, h));
  cv::Mat turned;
  cv::flip(mask, turned, -1);
  MultiplyByMask(mirror, turned);
}

cv::Mat StretchRealPart(const cv::Mat& G, int cols, int rows) {
  CV_Assert(G.type() == CV_32FC2 && cols <= G.cols && rows <= G.rows);
  cv::Mat real;
  cv::extractChannel(G(cv::Rect(0, 0, cols, rows)), real, 0);
  cv::normalize(real, real, 0, 1, cv::NORM_MINMAX, CV_32F);
  return real;
}

void SpectrumView(const cv::Mat& F, cv::Mat& view) {
  CV_Assert(F.type() == CV_32FC2);
  view.create(F.size(), CV_32F);
  // Bands of rows keep the temporaries small and in cache.
  constexpr int kBand = 32;
  cv::Mat parts[2];
  for (int first = 0; first < F.rows; first += kBand) {
    const cv::Range rows(first, std::min(F.rows, first + kBand));
    cv::split(F.rowRange(rows), parts);
    cv::Mat band = view.rowRange(rows);
    cv::magnitude(parts[0], parts[1], band);
    band += cv::Scalar::all(1);
    cv::log(band, band);
  }
  SwapQuadrants(view);
  cv::normalize(view, view, 0, 1, cv::NORM_MINMAX);
}

cv::Mat SpectrumView(const cv::Mat& F) {
  cv::Mat view;
  SpectrumView(F, view);
  return view;
}

void SwapQuadrants(cv::Mat& m) {
  const int cx = m.cols / 2, cy = m.rows / 2;
  const std::size_t half = static_cast<std::size_t>(cx) * m.elemSize();
  for (int r = 0; r < cy; ++r) {
    std::uint8_t* top = m.ptr<std::uint8_t>(r);
    std::uint8_t* bottom = m.ptr<std::uint8_t>(r + cy);
    std::swap_ranges(top, top + half, bottom + half);  // quadrant 0 with 3
    std::swap_ranges(top + half, top + 2 * half, bottom);  // quadrant 1 with 2
  }
}

cv::Mat WatermarkPlane(const cv::Mat& plane, const cv::Mat& mask) {
  cv::Mat F = ForwardSpectrum(plane);
  EmbedMark(F, mask);
  cv::dft(F, F, cv::DFT_INVERSE);  // complex output, no 1 / (Wp Hp) factor
  const cv::Mat t = StretchRealPart(F, plane.cols, plane.rows);
  F.release();
  cv::Mat out;
  t.convertTo(out, CV_8U, 255.0);
  return out;
}

cv::Mat SpectrumView8(const cv::Mat& plane) {
  cv::Mat view;
  SpectrumView(ForwardSpectrum(plane), view);
  cv::Mat out;
  view.convertTo(out, CV_8U, 255.0);
  return out;
}

void EnDtf(const std::string& picture_path, const std::string& watermark, const std::string& output, int k) {
  CheckChannel(k, picture_path);
  cv::Mat picture = ReadPicture(picture_path);
  const cv::Mat mask = MarkMask(watermark);
  CheckMarkFits(mask.size(), PaddedSize(picture.size()), watermark);
  cv::Mat plane;
  cv::extractChannel(picture, plane, k);
  cv::insertChannel(WatermarkPlane(plane, mask), picture, k);
  WritePicture(output, picture);
}

void DeDtf(const std::string& picture_path, const std::string& output, int k) {
  CheckChannel(k, picture_path);
  const cv::Mat picture = ReadPictureShared(picture_path);
  cv::Mat plane;
  cv::extractChannel(picture, plane, k);
  WritePicture(output, SpectrumView8(plane));
}

void ReadDtf(const std::string& picture_path, int k) {
  CheckChannel(k, picture_path);
  const cv::Mat picture = ReadPicture(picture_path);
  cv::Mat plane;
  cv::extractChannel(picture, plane, k);
  ShowAndWait(SpectrumView(ForwardSpectrum(plane)), picture_path);
}

void EnDtf3(const std::string& picture_path, const std::string& watermark, const std::string& output) {
  cv::Mat picture = ReadPicture(picture_path);
  const cv::Mat mask = MarkMask(watermark);
  CheckMarkFits(mask.size(), PaddedSize(picture.size()), watermark);
  // Each channel is watermarked from the unchanged picture, exactly as three one-channel runs.
  cv::Mat marked[3];
  ForEachChannel([&](int k) {
    cv::Mat plane;
    cv::extractChannel(picture, plane, k);
    marked[k] = WatermarkPlane(plane, mask);
  });
  for (int k = 0; k < 3; ++k) cv::insertChannel(marked[k], picture, k);
  WritePicture(output, picture);
}

void DeDtf3(const std::string& picture_path, const std::string& output) {
  const cv::Mat picture = ReadPictureShared(picture_path);
  std::vector<cv::Mat> views(3);
  ForEachChannel([&](int k) {
    cv::Mat plane;
    cv::extractChannel(picture, plane, k);
    views[k] = SpectrumView8(plane);
  });
  cv::Mat merged;
  cv::merge(views, merged);
  WritePicture(output, merged);
}

void ReadDtf3(const std::string& picture_path) {
  const cv::Mat picture = ReadPicture(picture_path);
  std::vector<cv::Mat> views(3);
  ForEachChannel([&](int k) {
    cv::Mat plane;
    cv::extractChannel(picture, plane, k);
    views[k] = SpectrumView(ForwardSpectrum(plane));
  });
  cv::Mat merged;
  cv::merge(views, merged);
  ShowAndWait(merged, picture_path);
}

}  // namespace murk
