#pragma once
// How much a picture can hold: the largest file at a write depth, the most characters of
// text, and the largest watermark side. The path forms size the picture as the engine
// decodes it (one engine run each); a picture the engine cannot decode counts as 0 x 0
// (nothing fits).

#include "core/result.h"

#include <QSize>
#include <QString>
#include <QtGlobal>

namespace lumivex {

// Largest file (content bytes plus name bytes) for a picture of this size written at
// depth 1..8 (clamped): common::FileCapacity, 0 for a picture that cannot be read.
qint64 FileCapacityFor(QSize size, int depth);
// Most characters of text (0..1000), stepped by the QR symbol sizes that fit
// TextSymbolLimitFor(size), the same limit the fit test uses.
int TextCapacityFor(QSize size);
// Largest width and height of a watermark picture, in pixels: trunc(min(W, H) * 0.7 / 2).
int WatermarkSideLimitFor(QSize size);

qint64 FileCapacity(const QString& picture, int depth);

// W x H of a size, 0 for an empty one.
inline qint64 Pixels(QSize size)
{
    return qint64(qMax(0, size.width())) * qMax(0, size.height());
}
int TextCapacity(const QString& picture);
int WatermarkSideLimit(const QString& picture);

// The JPEG mode (the output stays a JPEG: the engine hides in the picture's quantized DCT
// coefficients, en_jpg): the largest payload, in bytes, the engine takes into picture's
// coefficients (cap_jpg, which reads the coefficients only). A payload of that size always
// fits. Fails with Refused ("不是 JPEG 图片：" + picture) for a file whose bytes are not a
// JPEG's (no engine run), Unreadable (the engine's reason) for a JPEG the engine cannot
// keep (damaged, 12-bit, lossless); a JPEG too small to hide anything has capacity 0.
Expected<qint64> JpegPayloadCapacity(const QString& picture);
// The refusal of the JPEG mode for a picture whose bytes are not a JPEG's: Refused,
// "不是 JPEG 图片：" + picture.
Failure NotJpegPicture(const QString& picture);
// Largest file (content plus name bytes) of the JPEG mode for a payload capacity,
// comparable with FileCapacity: the file package's markers take the rest. Negative when
// not even an empty file fits.
qint64 JpegFileCapacityFor(qint64 payloadCapacity);

// The too-large message for a file of needed bytes (content plus name) against a
// capacity: "<name>的大小:<size> 大于本张图片最大可容纳空间:<size>".
QString TooLargeText(const QString& file, qint64 needed, qint64 capacity);

}  // namespace lumivex
