#include "mig.h"

#include "libraries.h"
#include "picture_io.h"
#include "resize.h"

#include "common/binarise.h"
#include "common/info_placement.h"

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace murk {

void ParityPlane(cv::Mat& picture, int k) { ParityPlaneInto(picture, picture, k); }

void ParityRow(const std::uint8_t* pixels, int cols, int k, std::uint8_t* plane_row) {
  const std::uint8_t* p = pixels + k;
  for (int c = 0; c < cols; ++c, p += 3, plane_row += 3) {
    const std::uint8_t v = static_cast<std::uint8_t>(0u - (*p & 1u));
    plane_row[0] = plane_row[1] = plane_row[2] = v;
  }
}

void ParityPlaneInto(const cv::Mat& picture, cv::Mat& plane, int k) {
  CV_Assert(picture.type() == CV_8UC3 && k >= 0 && k < 3);
  plane.create(picture.size(), CV_8UC3);
  for (int r = 0; r < picture.rows; ++r) ParityRow(picture.ptr<std::uint8_t>(r), picture.cols, k, plane.ptr<std::uint8_t>(r));
}

void HideInfoPicture(cv::Mat& carrier, const cv::Mat& info, int k, const std::string& info_path) {
  CV_Assert(carrier.type() == CV_8UC3 && info.type() == CV_8UC3 && k >= 0 && k < 3);
  // Only channel k of the binarised picture is written; lo and hi span all three channels.
  cv::Mat bits;
  cv::extractChannel(common::Binarise(info), bits, k);
  const cv::Size size = common::SizeStep(info.rows, info.cols, carrier.rows, carrier.cols);
  if (size.width < 1 || size.height < 1) {
    Fail("info picture shrinks to nothing at the carrier's size " + std::to_string(carrier.cols) + "x" +
             std::to_string(carrier.rows),
         info_path);
  }
  if (size.width > carrier.cols || size.height > carrier.rows) {
    Fail("info picture of " + std::to_string(size.width) + "x" + std::to_string(size.height) +
             " does not fit the carrier of " + std::to_string(carrier.cols) + "x" +
             std::to_string(carrier.rows),
         info_path);
  }
  if (size != bits.size()) bits = NearestResize(bits, size.height, size.width);
  EvenChannel(carrier, k);
  const cv::Point origin = common::RegionOrigin(size, carrier.size());
  for (int i = 0; i < bits.rows; ++i) {
    const std::uint8_t* b = bits.ptr<std::uint8_t>(i);
    std::uint8_t* p = carrier.ptr<std::uint8_t>(origin.y + i) + 3 * origin.x + k;
    for (int j = 0; j < bits.cols; ++j, p += 3) *p = static_cast<std::uint8_t>(*p + b[j]);
  }
}

void EnMig(const std::string& carrier_path, const std::string& info_path, const std::string& output, int k) {
  CheckChannel(k, carrier_path);
  cv::Mat carrier = ReadPicture(carrier_path);
  const cv::Mat info = ReadPicture(info_path);
  HideInfoPicture(carrier, info, k, info_path);
  WritePicture(output, carrier);
}

void DeMig(const std::string& picture_path, const std::string& output, int k) {
  CheckChannel(k, picture_path);
  const cv::Mat picture = ReadPictureShared(picture_path);
  WritePictureRows(output, picture.rows, picture.cols, 3, [&picture, k](int r, std::uint8_t* row) {
    ParityRow(picture.ptr<std::uint8_t>(r), picture.cols, k, row);
  });
}

void WriteParityPlaneGrey(const std::string& picture_path, const std::string& output, int k) {
  CheckChannel(k, picture_path);
  const cv::Mat picture = ReadPictureShared(picture_path);
  WritePictureFile(output, [&picture, k](std::FILE* file) {
    if (std::fprintf(file, "P5\n%d %d\n255\n", picture.cols, picture.rows) < 0) return false;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.cols));
    for (int r = 0; r < picture.rows; ++r) {
      const std::uint8_t* p = picture.ptr<std::uint8_t>(r) + k;
      for (int c = 0; c < picture.cols; ++c, p += 3) row[c] = static_cast<std::uint8_t>(0u - (*p & 1u));
      if (std::fwrite(row.data(), 1, row.size(), file) != row.size()) return false;
    }
    return true;
  });
}

void RequireDisplay(const std::string& path) {
#if defined(__unix__) && !defined(__APPLE__)
  // Without a display the window toolkit aborts the process instead of reporting an error.
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
  };
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("QT_QPA_PLATFORM")) {
    Fail("no display to show the windows on", path);
  }
#else
  (void)path;
#endif
}

void ReadMig(const std::string& picture_path, int k) {
  CheckChannel(k, picture_path);
  const cv::Mat picture = ReadPicture(picture_path);
  cv::Mat plane = picture.clone();
  ParityPlane(plane, k);
  RequireDisplay(picture_path);
  ShowUntilKey({{"原图", picture}, {"解码", plane}}, picture_path);
}

}  // namespace murk
