#include "capacity.h"

#include "file_package.h"

#include "core/data_folder.h"
#include "core/engine.h"
#include "core/paths.h"
#include "core/picture_info.h"
#include "core/tr.h"
#include "qrtext/text_write.h"

#include "common/bit_capacity.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>

namespace lumivex {

qint64 FileCapacityFor(QSize size, int depth)
{
    return common::FileCapacity(Pixels(size), depth);
}

int TextCapacityFor(QSize size)
{
    const int m = TextSymbolLimitFor(size);
    struct Step {
        int above;
        int characters;
    };
    static const Step kSteps[] = {{185, 1000}, {161, 880}, {141, 656}, {129, 536}, {121, 456},
                                  {101, 296},  {61, 88},   {41, 32},   {29, 29},   {5, 4}};
    for (const Step& step : kSteps) {
        if (m > step.above)
            return step.characters;
    }
    return 0;
}

int WatermarkSideLimitFor(QSize size)
{
    const int side = std::max(0, std::min(size.width(), size.height()));
    return int(side * 0.7 / 2.0);
}

namespace {
// A picture the engine cannot decode holds nothing: 0 x 0.
QSize DecodedSize(const QString& picture)
{
    const Expected<QSize> size = EnginePictureSize(picture);
    return size.ok() ? *size : QSize(0, 0);
}
}  // namespace

qint64 FileCapacity(const QString& picture, int depth)
{
    return FileCapacityFor(DecodedSize(picture), depth);
}

int TextCapacity(const QString& picture)
{
    return TextCapacityFor(DecodedSize(picture));
}

int WatermarkSideLimit(const QString& picture)
{
    return WatermarkSideLimitFor(DecodedSize(picture));
}

Expected<qint64> JpegPayloadCapacity(const QString& picture)
{
    if (!IsJpegFile(picture))
        return NotJpegPicture(picture);
    const Expected<const DataFolder*> scratch = ScratchFolder();
    if (!scratch)
        return scratch.failure();
    const DataFolder* folder = *scratch;
    const QString answer = folder->temp(QStringLiteral("tempcap.txt"));
    QFile::remove(answer);
    const EngineRun run = RunEngine({QStringLiteral("cap_jpg"), picture, answer});
    QFile file(answer);
    const QByteArray text = run.succeeded() && file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
    file.remove();
    if (!run.succeeded()) {
        // The engine's one line for a picture that holds too few coefficients.
        if (run.started && run.errorText.contains(QLatin1String("too small to hide anything")))
            return qint64(0);
        return UnreadablePicture(picture, run);
    }
    bool ok = false;
    const qint64 capacity = text.toLongLong(&ok);
    if (!ok || capacity < 0)
        return Failure{FailKind::EngineFailed, Tr("引擎没有写出结果：") + answer};
    return capacity;
}

Failure NotJpegPicture(const QString& picture)
{
    return {FailKind::Refused, Tr("不是 JPEG 图片：") + picture};
}

qint64 JpegFileCapacityFor(qint64 payloadCapacity)
{
    return payloadCapacity - kPackageOverhead;
}

QString TooLargeText(const QString& file, qint64 needed, qint64 capacity)
{
    return Tr("%1的大小:%2 大于本张图片最大可容纳空间:%3").arg(NameOf(file), FormatSize(needed), FormatSize(capacity));
}

}  // namespace lumivex
