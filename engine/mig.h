// Image-in-image embedding: a black-and-white info picture in the lowest bit of one channel.
#pragma once

#include <opencv2/core.hpp>

#include <cstdint>

#include <string>

namespace murk {

// Turns the picture, in place, into the parity plane of channel k: every sample of a pixel
// becomes 255 where channel k's lowest bit is 1, else 0.
void ParityPlane(cv::Mat& picture, int k);
// The same into plane (made the picture's size), leaving the picture as it is.
void ParityPlaneInto(const cv::Mat& picture, cv::Mat& plane, int k);
// One row of it: cols pixels of three samples from `pixels` into `plane_row`.
void ParityRow(const std::uint8_t* pixels, int cols, int k, std::uint8_t* plane_row);

// en_mig on decoded pictures: the carrier with channel k's lowest bit set exactly where the
// placed, binarised info picture is bright. Throws when the info picture does not fit.
void HideInfoPicture(cv::Mat& carrier, const cv::Mat& info, int k, const std::string& info_path);

void EnMig(const std::string& carrier, const std::string& info, const std::string& output, int k);
void DeMig(const std::string& picture, const std::string& output, int k);
// The session's parity plane request (common/engine_words.h): de_mig's plane as a binary
// grey PGM file, uncompressed, for a caller that reads it right away.
void WriteParityPlaneGrey(const std::string& picture, const std::string& output, int k);
void ReadMig(const std::string& picture, int k);

// Throws unless windows can be shown (a display is there to show them on).
void RequireDisplay(const std::string& path);

}  // namespace murk
