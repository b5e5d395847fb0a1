#include "watermark.h"

#include "capacity.h"
#include "core/data_folder.h"
#include "core/engine.h"
#include "core/output.h"
#include "core/picture_info.h"
#include "core/tr.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <algorithm>

namespace lumivex {

namespace {

// "lead-in" + path, followed by the engine's reason in parentheses.
QString EngineFailureText(const char* leadIn, const QString& path, const EngineRun& run)
{
    return Tr(leadIn) + path + QStringLiteral("（") + run.reason() + QStringLiteral("）");
}

// The formats the engine decodes itself; a mark in any other format the application can
// read is handed over as PNG. Decided from the file's content, not its name.
bool EngineReadsFormat(const QByteArray& format)
{
    static const char* const kFormats[] = {"png", "jpeg", "jpg", "bmp", "tiff", "tif"};
    for (const char* f : kFormats) {
        if (format == f)
            return true;
    }
    return false;
}

QByteArray ContentFormat(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.canRead() ? reader.format().toLower() : QByteArray();
}

// Writes the first frame of a picture as an opaque RGB PNG, transparent parts white (the
// engine drops alpha, which would turn transparent pixels into dark mark pixels).
Status ConvertToPng(const QString& from, const QString& to)
{
    QImageReader reader(from);
    reader.setDecideFormatFromContent(true);
    const QImage frame = reader.read();
    if (frame.isNull())
        return Failure{FailKind::Unreadable, Tr("无法读取水印图片：") + from};
    QImage flat(frame.size(), QImage::Format_RGB888);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, frame);
    }
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return Failure{FailKind::WriteFailed, Tr("临时文件创建失败：") + to};
    QImageWriter writer(&out, "png");
    if (!writer.write(flat) || !out.commit())
        return Failure{FailKind::WriteFailed, Tr("临时文件创建失败：") + to};
    return Success();
}

bool SameFile(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

Failure Report(Notifier& notifier, Failure failure)
{
    notifier.error(ErrorTitle(), failure.message);
    return failure;
}

}  // namespace

Expected<FittedWatermark> FitWatermark(const QString& chosen, const QString& picture)
{
    if (chosen.isEmpty())
        return Failure{FailKind::Refused, Tr("未选择水印图片，请先选择一个图片做水印")};
    const DataFolder* data = CurrentDataFolder();
    if (!data || !data->ensureTemp())
        return Failure{FailKind::WriteFailed, Tr("临时文件创建失败：") + (data ? data->tempDir() : QString())};

    const QByteArray format = ContentFormat(chosen);
    if (format.isEmpty())
        return Failure{FailKind::Unreadable, Tr("无法读取水印图片：") + chosen};
    QString mark = chosen;
    if (!EngineReadsFormat(format)) {
        mark = data->temp(QStringLiteral("mark.png"));
        const Status converted = ConvertToPng(chosen, mark);
        if (!converted)
            return converted.failure();
    }
    const QSize markSize = PictureSize(mark);
    if (markSize.isEmpty())
        return Failure{FailKind::Unreadable, Tr("无法读取水印图片：") + chosen};

    const QSize pictureSize = PictureSize(picture);
    if (pictureSize.isEmpty())
        return Failure{FailKind::Unreadable, Tr("无法读取图片：") + picture};
    const int limit = WatermarkSideLimitFor(pictureSize);
    if (limit < 1)
        return Failure{FailKind::TooLarge, Tr("图片太小，无法写入水印：") + picture};

    if (std::max(markSize.width(), markSize.height()) <= limit)
        return FittedWatermark{mark, false};

    // Both sizes are the limit, so the fitted mark is a square whatever the mark's shape.
    const QString resized = data->temp(QStringLiteral("resize.png"));
    const QString side = QString::number(limit);
    const EngineRun run = RunEngine({QStringLiteral("resize"), mark, resized, side, side});
    if (!run.succeeded())
        return Failure{FailKind::EngineFailed, EngineFailureText(QT_TRANSLATE_NOOP("lumivex", "水印缩放失败："), chosen, run)};
    if (!QFileInfo::exists(resized))
        return Failure{FailKind::EngineFailed, Tr("水印缩放失败：") + chosen};
    return FittedWatermark{resized, true};
}

Expected<QString> WriteWatermark(const QString& picture, const QString& watermark, Channels channels,
                                 Notifier& notifier)
{
    // With no mark the engine would change no coefficient and the output would carry
    // no watermark, so nothing is written.
    if (watermark.isEmpty())
        return Report(notifier, {FailKind::Refused, Tr("未选择水印图片，请先选择一个图片做水印")});
    if (!channels.red && !channels.green && !channels.blue)
        return Report(notifier, {FailKind::Refused, Tr("未选择要打水印的色彩通道")});
    // A mark the engine cannot decode would likewise be an empty mark.
    if (!EngineReadsFormat(ContentFormat(watermark)))
        return Report(notifier, {FailKind::Unreadable, Tr("无法读取水印图片：") + watermark});

    const DataFolder* data = CurrentDataFolder();
    if (!data || !data->ensureTemp())
        return Report(notifier, {FailKind::WriteFailed, Tr("临时文件创建失败：") + (data ? data->tempDir() : QString())});
    const QString info = data->temp(QStringLiteral("info.png"));

    if (channels.red && channels.green && channels.blue) {
        // A run that ends without writing must not leave an earlier result to be copied.
        if (!SameFile(picture, info))
            QFile::remove(info);
        const EngineRun run = RunEngine({QStringLiteral("en_dtf_3"), picture, watermark, info});
        if (!run.succeeded())
            return Report(notifier, {FailKind::EngineFailed, EngineFailureText(QT_TRANSLATE_NOOP("lumivex", "写入水印失败："), picture, run)});
    } else {
        // The copy keeps the source's format; the engine decodes by content, not name.
        if (!SameFile(picture, info) && !CopyFileReplacing(picture, info))
            return Report(notifier, {FailKind::WriteFailed, Tr("临时文件创建失败：") + info});
        const std::pair<bool, int> order[] = {{channels.red, 2}, {channels.green, 1}, {channels.blue, 0}};
        for (const auto& [on, selector] : order) {
            if (!on)
                continue;
            const EngineRun run =
                RunEngine({QStringLiteral("en_dtf"), info, watermark, info, QString::number(selector)});
            if (!run.succeeded())
                return Report(notifier, {FailKind::EngineFailed, EngineFailureText(QT_TRANSLATE_NOOP("lumivex", "写入水印失败："), picture, run)});
        }
    }
    if (!QFileInfo::exists(info))
        return Report(notifier, {FailKind::EngineFailed, Tr("写入水印失败：") + picture});

    Expected<QString> output = CopyToFreeOutput(info, picture, QStringLiteral("_LXEW"));
    if (!output)
        return Report(notifier, output.failure());
    return output;
}

}  // namespace lumivex
