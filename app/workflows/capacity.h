#pragma once
// How much a picture can hold: the largest file at a write depth, the most characters of
// text, and the largest watermark side. The path forms size the picture as the engine
// decodes it (one engine run each); a picture the engine cannot decode counts as 0 x 0
// (nothing fits).

#include <QSize>
#include <QString>
#include <QtGlobal>

namespace lumivex {

// Largest file (content bytes plus name bytes) for a picture of this size written at
// depth 1..8 (clamped): trunc(W * H * 3 * depth / 8 - 20). The 20 bytes cover the
// package's 12 marker bytes and the automatic writer's depth-mark pixel; 0 when that is
// negative (a picture of a few pixels, or one that cannot be read).
qint64 FileCapacityFor(QSize size, int depth);
// Most characters of text (0..1000), stepped by the QR symbol sizes that fit
// TextSymbolLimitFor(size), the same limit the fit test uses.
int TextCapacityFor(QSize size);
// Largest width and height of a watermark picture, in pixels: trunc(min(W, H) * 0.7 / 2).
int WatermarkSideLimitFor(QSize size);

qint64 FileCapacity(const QString& picture, int depth);
int TextCapacity(const QString& picture);
int WatermarkSideLimit(const QString& picture);

// The too-large message for a file of needed bytes (content plus name) against a
// capacity: "<name>的大小:<size> 大于本张图片最大可容纳空间:<size>".
QString TooLargeText(const QString& file, qint64 needed, qint64 capacity);

}  // namespace lumivex
