#include "picture_info.h"

#include "common/exif_orientation.h"
#include "common/jpeg_start.h"

#include "data_folder.h"
#include "tr.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <zlib.h>

#include <climits>

namespace lumivex {

namespace {

Failure Unreadable(const QString& path, const QString& reason)
{
    return {FailKind::Unreadable, WithReason(Tr("无法读取图片：") + path, reason)};
}

quint32 BigEndian32(const char* p)
{
    return quint32(quint8(p[0])) << 24 | quint32(quint8(p[1])) << 16 | quint32(quint8(p[2])) << 8 | quint8(p[3]);
}

// True when Exif data (a TIFF header and its first directory) holds an orientation that
// the engine's decoder applies as a quarter turn.
bool ExifTurnsQuarter(const QByteArray& exif)
{
    return common::ExifSwapsSides(
        common::ExifOrientation(reinterpret_cast<const unsigned char*>(exif.constData()), std::size_t(exif.size())));
}

// The size a PNG shows at, from its header chunk (which follows the signature) and an
// Exif chunk before the pixel data, whose orientation the engine's decoder applies; 0 x 0
// when the header chunk is damaged. Read here rather than through the picture library,
// whose PNG reader prints a damaged header's error on stderr itself, past every message
// handler, and ignores the orientation.
QSize PngSize(QIODevice& file)
{
    // signature, then the header chunk: length (13), "IHDR", width, height, five one-byte
    // fields, the CRC of type and data
    const QByteArray head = file.read(33);
    if (head.size() < 33 || BigEndian32(head.constData() + 8) != 13 || head.mid(12, 4) != "IHDR" ||
        crc32(0, reinterpret_cast<const Bytef*>(head.constData() + 12), 17) != BigEndian32(head.constData() + 29))
        return QSize(0, 0);
    const quint32 width = BigEndian32(head.constData() + 16);
    const quint32 height = BigEndian32(head.constData() + 20);
    if (width == 0 || height == 0 || width > quint32(INT_MAX) || height > quint32(INT_MAX))
        return QSize(0, 0);
    QSize size{int(width), int(height)};
    // The chunks before the pixel data, each: length, type, data, CRC.
    for (int chunks = 0; chunks < 1000; ++chunks) {
        const QByteArray header = file.read(8);
        if (header.size() < 8 || header.mid(4, 4) == "IDAT" || header.mid(4, 4) == "IEND")
            break;
        const quint32 length = BigEndian32(header.constData());
        if (header.mid(4, 4) == "eXIf") {
            if (length <= 65536 && ExifTurnsQuarter(file.read(length)))
                size.transpose();
            break;
        }
        if (length > quint32(INT_MAX) || !file.seek(file.pos() + qint64(length) + 4))
            break;
    }
    return size;
}

}  // namespace

QSize PictureSize(const QString& path)
{
    static const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);
    QFile file(path);
    // A pipe would hold the reader until something writes into it.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return QSize(0, 0);
    const bool png = file.read(8) == kPngSignature;
    file.seek(0);
    if (png)
        return PngSize(file);
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return QSize(0, 0);
    // The engine's decoder turns a picture as its orientation tag says (JPEG, TIFF).
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    return size;
}

Failure UnreadablePicture(const QString& path, const EngineRun& run)
{
    // Without an engine nothing is known about the picture.
    if (!run.started)
        return {FailKind::EngineFailed, run.reason()};
    QString reason = run.reason();
    if (reason.isEmpty())
        reason = Tr("引擎没有写出结果");
    return Unreadable(path, reason);
}

Expected<QSize> EnginePictureSize(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Unreadable(path, Tr("文件不存在"));
    // A pipe would hold any reader until something writes into it.
    if (!info.isFile())
        return Unreadable(path, Tr("不是普通文件"));
    const Expected<const DataFolder*> scratch = ScratchFolder();
    if (!scratch)
        return scratch.failure();
    const DataFolder* folder = *scratch;
    const QString probe = folder->temp(QStringLiteral("probe.png"));

    // A 1 x 1 resize costs one decode and nothing more.
    QFile::remove(probe);
    EngineRun run = RunEngine({QStringLiteral("resize"), path, probe, QStringLiteral("1"), QStringLiteral("1")});
    const bool made = QFileInfo::exists(probe);
    QFile::remove(probe);
    if (!run.succeeded())
        return UnreadablePicture(path, run);
    if (!made)
        return Failure{FailKind::EngineFailed, Tr("引擎没有写出结果：") + probe};

    QSize size = PictureSize(path);
    if (!size.isEmpty())
        return size;
    // A format the picture library cannot size: the engine's parity plane, a PNG of the
    // picture's own size, tells.
    run = RunEngine({QStringLiteral("de_mig"), path, probe, QStringLiteral("0")});
    size = PictureSize(probe);
    QFile::remove(probe);
    if (!run.succeeded() || size.isEmpty())
        return UnreadablePicture(path, run);
    return size;
}

bool IsJpegFile(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(common::kJpegStartBytes);
    return common::StartsAsJpeg(reinterpret_cast<const unsigned char*>(head.constData()), std::size_t(head.size()));
}

bool HasTransparency(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(kPictureAllocationLimitMb);
    // The header tells the opaque kinds apart without decoding (a palette may still hold
    // transparent entries).
    switch (reader.imageFormat()) {
    case QImage::Format_RGB32:
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBX64:
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        return false;
    default:
        break;
    }
    const QImage image = reader.read();
    if (image.isNull() || !image.hasAlphaChannel())
        return false;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(row[x]) != 255)
                return true;
        }
    }
    return false;
}

QString TransparencyNotice(const QString& path)
{
    if (!HasTransparency(path))
        return QString();
    return Tr("注意：图片有透明部分，写出的图片不再透明：") + path;
}

}  // namespace lumivex
