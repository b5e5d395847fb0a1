#include "picture_info.h"

#include "data_folder.h"
#include "tr.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace lumivex {

namespace {

Failure Unreadable(const QString& path, const QString& reason)
{
    return {FailKind::Unreadable, WithReason(Tr("无法读取图片：") + path, reason)};
}

}  // namespace

QSize PictureSize(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (size.isValid() && size.width() > 0 && size.height() > 0)
        return size;
    return QSize(0, 0);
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
    const DataFolder* folder = CurrentDataFolder();
    if (!folder || !folder->ensureTemp())
        return Failure{FailKind::WriteFailed,
                       Tr("临时文件写入失败：") + (folder ? folder->tempDir() : QStringLiteral("Lumivex_Data"))};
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

    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QSize size = reader.size();
    if (size.isValid() && !size.isEmpty()) {
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            size.transpose();
        return size;
    }
    // A format the picture library cannot size: the engine's parity plane, a PNG of the
    // picture's own size, tells.
    run = RunEngine({QStringLiteral("de_mig"), path, probe, QStringLiteral("0")});
    size = PictureSize(probe);
    QFile::remove(probe);
    if (!run.succeeded() || size.isEmpty())
        return UnreadablePicture(path, run);
    return size;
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
