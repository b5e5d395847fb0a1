#pragma once

#include <QSize>
#include <QString>

namespace lumivex {

// Width and height of a picture file, read from its header without decoding the pixels;
// 0 x 0 when the file is missing or is no picture.
QSize PictureSize(const QString& path);

}  // namespace lumivex
