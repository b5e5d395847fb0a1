#include "dtf.h"

#include "mig.h"
#include "picture_io.h"

#include <opencv2/core.hpp>
#include <opencv2/highgui.hpp>

#include <algorithm>
#include <atomic>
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
  cv::namedWindow("in", cv::WINDOW_AUTOSIZE);
  cv::imshow("in", view);
  cv::waitKey(0);
  cv::destroyAllWindows();
}

}  // namespace

cv::Size PaddedSize(cv::Size picture) {
  return {cv::getOptimalDFTSize(picture.width), cv::getOptimalDFTSize(picture.height)};
}

cv::Mat PadToComplex(const cv::Mat& plane) {
  CV_Assert(plane.type() == CV_8UC1);
  const cv::Size padded = PaddedSize(plane.size());
  cv::Mat extended, real;
  cv::copyMakeBorder(plane, extended, 0, padded.height - plane.rows, 0, padded.width - plane.cols,
                     cv::BORDER_CONSTANT, cv::Scalar::all(0));
  extended.convertTo(real, CV_32F);
  const cv::Mat parts[] = {real, cv::Mat::zeros(padded, CV_32F)};
  cv::Mat complex;
  cv::merge(parts, 2, complex);
  return complex;
}

cv::Mat ForwardSpectrum(const cv::Mat& plane, cv::Mat& real) {
  CV_Assert(plane.type() == CV_8UC1);
  real.create(PaddedSize(plane.size()), CV_32F);
  cv::Mat area = real(cv::Rect(0, 0, plane.cols, plane.rows));
  plane.convertTo(area, CV_32F);
  if (real.cols > plane.cols) real(cv::Rect(plane.cols, 0, real.cols - plane.cols, plane.rows)).setTo(0);
  if (real.rows > plane.rows) real.rowRange(plane.rows, real.rows).setTo(0);
  // The rows below the plane are zero, which the row pass of the transform can skip
  // (the transform refuses that hint for a single column).
  cv::Mat F;
  cv::dft(real, F, cv::DFT_COMPLEX_OUTPUT, real.cols > 1 ? plane.rows : 0);
  return F;
}

cv::Mat ForwardSpectrum(const cv::Mat& plane) {
  cv::Mat real;
  return ForwardSpectrum(plane, real);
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

cv::Mat MirrorY(const cv::Mat& src) {
  CV_Assert(src.depth() == CV_8U);
  cv::Mat dst(src.size(), src.type());
  for (int i = 0; i < src.rows; ++i) src.row(i).copyTo(dst.row(src.rows - 1 - i));
  return dst;
}

cv::Mat MirrorX(const cv::Mat& src) {
  CV_Assert(src.depth() == CV_8U);
  cv::Mat dst(src.size(), src.type());
  const std::size_t pixel = src.elemSize();
  for (int i = 0; i < src.rows; ++i) {
    const std::uint8_t* in = src.ptr<std::uint8_t>(i);
    std::uint8_t* out = dst.ptr<std::uint8_t>(i);
    for (int j = 0; j < src.cols; ++j) {
      std::copy(in + j * pixel, in + (j + 1) * pixel, out + (src.cols - 1 - j) * pixel);
    }
  }
  return dst;
}

cv::Mat MarkMask(const std::string& watermark_path) {
  cv::Mat grey;
  try {
    grey = ReadGreyPicture(watermark_path);
  } catch (const EngineError&) {
    return cv::Mat();
  }
  return Binarise(grey);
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
  MultiplyByMask(mirror, MirrorX(MirrorY(mask)));
}

void InverseRealPart(cv::Mat& F, int rows, cv::Size mark, cv::Mat& G) {
  CV_Assert(F.type() == CV_32FC2 && rows > 0 && rows <= F.rows);
  // Re(IDFT(F))(n) = IDFT(H)(n) with H(p) = (F(p) + conj(F(-p))) / 2. F came from a real
  // input and so is Hermitian except where the mark zeroed one side of a pair (p, -p); the
  // mirror block is one row and column off the centre block's reflection. Pairs are fixed
  // in place; a pair met twice is already Hermitian and stays as it is.
  const int cx = F.cols / 2, cy = F.rows / 2;
  auto fix_pair = [&F](int r, int c) {
    cv::Vec2f& a = F.at<cv::Vec2f>(r, c);
    cv::Vec2f& b = F.at<cv::Vec2f>((F.rows - r) % F.rows, (F.cols - c) % F.cols);
    const float re = 0.5f * (a[0] + b[0]);
    const float im = 0.5f * (a[1] - b[1]);
    a = cv::Vec2f(re, im);
    b = cv::Vec2f(re, -im);
  };
  for (int r = 0; r < mark.height; ++r) {
    for (int c = 0; c < mark.width; ++c) {
      fix_pair(cy + r, cx + c);                              // centre block
      fix_pair(cy - mark.height + r, cx - mark.width + c);  // mirror block
    }
  }
  cv::dft(F, G, cv::DFT_INVERSE | cv::DFT_REAL_OUTPUT, F.cols > 1 ? rows : 0);
}

cv::Mat StretchRealPart(cv::Mat& G, int cols, int rows) {
  CV_Assert(G.depth() == CV_32F && cols <= G.cols && rows <= G.rows);
  cv::Mat area = G(cv::Rect(0, 0, cols, rows));
  if (G.channels() != 1) {
    cv::Mat real;
    cv::extractChannel(area, real, 0);
    area = real;
  }
  cv::normalize(area, area, 0, 1, cv::NORM_MINMAX, CV_32F);
  return area;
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
  cv::Mat work;  // the padded real plane, then the inverse transform
  cv::Mat F = ForwardSpectrum(plane, work);
  EmbedMark(F, mask);
  InverseRealPart(F, plane.rows, mask.size(), work);
  F.release();
  cv::Mat out;
  StretchRealPart(work, plane.cols, plane.rows).convertTo(out, CV_8U, 255.0);
  return out;
}

cv::Mat SpectrumView8(const cv::Mat& plane) {
  cv::Mat work;  // the padded real plane, then the view
  const cv::Mat F = ForwardSpectrum(plane, work);
  SpectrumView(F, work);
  cv::Mat out;
  work.convertTo(out, CV_8U, 255.0);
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
  const cv::Mat picture = ReadPicture(picture_path);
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
  const cv::Mat picture = ReadPicture(picture_path);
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
