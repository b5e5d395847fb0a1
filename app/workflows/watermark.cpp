#include "watermark.h"

#include "capacity.h"
#include "core/data_folder.h"
#include "core/engine.h"
#include "core/output.h"
#include "core/picture_info.h"
#include "core/tr.h"

#include "common/binarise.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <opencv2/core.hpp>

#include <algorithm>
#include <limits>

namespace lumivex {

namespace {

// "lead-in" + path, followed by the engine's reason in parentheses.
QString EngineFailureText(const char* leadIn, const QString& path, const EngineRun& run)
{
    return WithReason(Tr(leadIn) + path, run.reason());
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
    reader.setAutoTransform(true);  // as the engine would turn it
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

// The least difference, in the view's grey levels (0..255), between the mean under the
// mark's light cells and the mean under its dark cells for a mark to count as visible.
// Measured: a mark lost in the output's 8-bit rounding (enlarged, smooth pictures)
// differs by 0 to 2.5; a faint but plainly visible one on a photo by 11 to 15, on noisy
// pictures by 45 to 50.
constexpr double kMinMarkContrast = 5.0;

// The samples of an 8-bit picture (grey, or RGB888 with channels side by side), in place.
cv::Mat Samples(const QImage& image, int channels)
{
    return cv::Mat(image.height(), image.width(), CV_8UC(channels), const_cast<uchar*>(image.constBits()),
                   size_t(image.bytesPerLine()));
}

// The mark as the engine binarises it: 1 for light cells, 0 for dark ones.
cv::Mat MarkCells(const QString& watermark)
{
    QImageReader reader(watermark);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);  // the engine turns a mark as its orientation tag says
    const QImage grey = reader.read().convertToFormat(QImage::Format_Grayscale8);
    return grey.isNull() ? cv::Mat() : common::Binarise(Samples(grey, 1));
}

// Whether the mark shows in channel selector k (0 blue, 1 green, 2 red) of an all-channel
// spectrum view: the view's values under the mark's dark cells against those under its
// light cells, in both blocks (upright in the top-left corner, turned in the opposite one).
// A mark without light cells is held against the view beside its upright block.
bool MarkShows(const QImage& view, int k, const cv::Mat& cells)
{
    const int h = cells.rows, w = cells.cols;
    const int cx = view.width() / 2, cy = view.height() / 2;
    if (w == 0 || w > cx || h > cy)
        return false;
    const QImage rgb = view.convertToFormat(QImage::Format_RGB888);
    cv::Mat channel, turned;
    cv::extractChannel(Samples(rgb, 3), channel, 2 - k);
    const cv::Mat upright = channel(cv::Rect(0, 0, w, h));
    cv::flip(channel(cv::Rect(2 * cx - w, 2 * cy - h, w, h)), turned, -1);
    const cv::Mat dark = cells == 0;
    if (cv::countNonZero(dark) == 0)
        return false;
    // Both blocks hold as many cells of each kind: their means weigh alike.
    const auto mean = [&](const cv::Mat& mask) { return (cv::mean(upright, mask)[0] + cv::mean(turned, mask)[0]) / 2; };
    double light = 0;
    if (cv::countNonZero(cells) > 0)
        light = mean(cells);
    else if (std::min(2 * w, cx) > w)
        light = cv::mean(channel(cv::Rect(w, 0, std::min(2 * w, cx) - w, h)))[0];
    else
        return false;
    return light - mean(dark) >= kMinMarkContrast;
}

// Peak signal-to-noise ratio in dB between two pictures over all their colour samples
// (about 361 dB when equal); NaN when either cannot be read or their sizes differ.
double Psnr(const QString& a, const QString& b)
{
    auto load = [](const QString& path) {
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        reader.setAutoTransform(true);  // the engine turns pictures as their tags say
        reader.setAllocationLimit(kPictureAllocationLimitMb);
        return reader.read().convertToFormat(QImage::Format_RGB888);
    };
    const QImage x = load(a), y = load(b);
    if (x.isNull() || y.isNull() || x.size() != y.size())
        return std::numeric_limits<double>::quiet_NaN();
    return cv::PSNR(Samples(x, 3), Samples(y, 3));
}

}  // namespace

Expected<FittedWatermark> FitWatermark(const QString& chosen, const QString& picture)
{
    if (chosen.isEmpty())
        return Failure{FailKind::Refused, Tr("未选择水印图片，请先选择一个图片做水印")};
    // The picture first: its limit is only known from a picture the engine can decode.
    const Expected<QSize> decoded = EnginePictureSize(picture);
    if (!decoded)
        return decoded.failure();
    const QSize pictureSize = *decoded;
    const DataFolder* data = CurrentDataFolder();
    if (!data || !data->ensureTemp())
        return Failure{FailKind::WriteFailed, Tr("临时文件创建失败：") + (data ? data->tempDir() : QString())};

    // A pipe would hold the reader until something writes into it.
    if (!QFileInfo(chosen).isFile())
        return Failure{FailKind::Unreadable, Tr("无法读取水印图片：") + chosen};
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
    // The engine decodes the whole mark first: a damaged one is refused here, before any
    // write, and is never read by the mark check.
    const Expected<QSize> markDecoded = EnginePictureSize(mark);
    if (!markDecoded && markDecoded.kind() == FailKind::EngineFailed)
        return markDecoded.failure();
    const QSize markSize = markDecoded ? *markDecoded : QSize();
    if (markSize.isEmpty())
        return Failure{FailKind::Unreadable, Tr("无法读取水印图片：") + chosen};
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

Expected<WrittenWatermark> WriteWatermark(const QString& picture, const QString& watermark, Channels channels,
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

    // The mark is written by zeroing coefficients; on a smooth or large picture the
    // change can vanish in the output's 8-bit rounding. Only a mark that shows in the
    // written picture's spectrum is a result.
    const QString check = data->temp(QStringLiteral("markcheck.png"));
    QFile::remove(check);
    const EngineRun viewRun = RunEngine({QStringLiteral("de_dtf_3"), info, check});
    QImage view;
    if (viewRun.succeeded()) {
        QImageReader viewReader(check);
        view = viewReader.read();
    }
    QFile::remove(check);
    if (view.isNull())
        return Report(notifier, {FailKind::EngineFailed, EngineFailureText(QT_TRANSLATE_NOOP("lumivex", "写入水印失败："), picture, viewRun)});
    const cv::Mat cells = MarkCells(watermark);
    const std::pair<bool, int> marked[] = {{channels.red, 2}, {channels.green, 1}, {channels.blue, 0}};
    for (const auto& [on, selector] : marked) {
        if (on && !MarkShows(view, selector, cells)) {
            QFile::remove(info);
            return Report(notifier, {FailKind::NotWritable, Tr("这张图片无法承载此水印（写入后在频谱中看不出水印）：") + picture});
        }
    }

    WrittenWatermark written;
    written.psnr = Psnr(picture, info);
    if (written.psnr < kVisibleChangePsnr) {
        written.notice = Tr("注意：写出的图片与原图有明显差别（PSNR %1 dB），因为每个写入的通道都被拉伸到 0..255")
                             .arg(written.psnr, 0, 'f', 1);
    }
    Expected<QString> output = CopyToFreeOutput(info, picture, QStringLiteral("_LXEW"));
    if (!output)
        return Report(notifier, output.failure());
    written.path = *output;
    return written;
}

}  // namespace lumivex
