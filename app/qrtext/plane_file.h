#pragma once
// Reading the engine's parity plane picture (de_mig's output) as one 8-bit channel.

#include <QString>
#include <opencv2/core.hpp>

namespace lumivex::qrread {

// The picture at path as 8-bit grey (luminance of colour pixels, alpha dropped); empty
// when the file is missing, empty or no picture. PNG files (the engine's plane: 8-bit
// RGB, 0 or 255 per sample) are decoded row by row straight into the result, which is
// several times faster than a general decode to 32-bit pixels and a conversion; other
// formats go through Qt's readers.
cv::Mat ReadPlanePicture(const QString& path);

// The two PNG decodes behind it, over a file's bytes, so that one can be held against the
// other. DecodePlainPng reads the common case of the engine's plane (8-bit, non-interlaced
// grey or RGB, alpha or not, every chunk intact) and gives false for any other file.
// DecodeAnyPng reads every PNG but an interlaced one (false); a damaged PNG gives true and
// an empty plane.
bool DecodePlainPng(const unsigned char* data, size_t size, cv::Mat& plane);
bool DecodeAnyPng(const unsigned char* data, size_t size, cv::Mat& plane);

}  // namespace lumivex::qrread
