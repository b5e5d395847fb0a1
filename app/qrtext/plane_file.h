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

}  // namespace lumivex::qrread
