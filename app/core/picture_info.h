#pragma once

#include "engine.h"
#include "result.h"

#include "common/picture_limits.h"

#include <QSize>
#include <QString>

namespace lumivex {

// Qt's image readers refuse pictures above 256 MB by default; this lets them take any
// picture within the engine's limits (common/picture_limits.h), at up to 8 bytes a pixel,
// in megabytes.
constexpr int kPictureAllocationLimitMb = int((common::kMaxPixels * 8) >> 20);

// Width and height of a picture file, read from its header without decoding the pixels,
// turned as its orientation tag says (as the engine decodes it); 0 x 0 when the file is
// missing, is no regular file or is no picture. A header can claim any size: a
// truncated or damaged file still has one. EnginePictureSize says whether the engine can
// use the picture.
QSize PictureSize(const QString& path);

// The size of picture as the engine decodes it, found by one engine run that decodes the
// whole picture (a damaged, truncated, forged or oversized picture fails there, and a
// pipe or device is refused before any run). Unreadable failures carry the engine's
// reason; a picture the engine decodes is rotated as its orientation tag says, as the
// engine does. An engine that cannot start, or ends without its output, fails with
// EngineFailed.
Expected<QSize> EnginePictureSize(const QString& path);

// The failure for a picture the engine refused: Unreadable, "无法读取图片：" + path + the
// engine's reason; EngineFailed with the reason when the engine could not start.
Failure UnreadablePicture(const QString& path, const EngineRun& run);

// True when the file's bytes begin as a JPEG's do (the start-of-image marker and the next
// marker, FF D8 FF), whatever its name says; false for a file that cannot be read.
bool IsJpegFile(const QString& path);

// True when the picture has pixels that are not fully opaque; every output drops them.
bool HasTransparency(const QString& path);
// What to tell the user before writing from such a picture; "" when it is opaque.
QString TransparencyNotice(const QString& path);

}  // namespace lumivex
