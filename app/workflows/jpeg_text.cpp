#include "jpeg_text.h"

#include "capacity.h"
#include "file_write.h"

#include "core/data_folder.h"
#include "core/encoding.h"
#include "core/tr.h"

#include <QFile>
#include <QStringDecoder>

namespace lumivex {

namespace {

// Bytes the package adds to the text's: its markers and the reserved name.
qint64 TextPackageOverhead()
{
    return kPackageOverhead + qint64(sizeof kJpegTextName) - 1;
}

}  // namespace

QByteArray BuildJpegTextPackage(const QString& text)
{
    return BuildFilePackage(text.toUtf8(), QString::fromLatin1(kJpegTextName));
}

bool IsJpegTextPackage(const FilePackage& package)
{
    if (package.name != QLatin1String(kJpegTextName) || !package.found())
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(package.content);
    return !utf8.hasError() && !text.isEmpty();
}

QString JpegTextOf(const FilePackage& package)
{
    return QString::fromUtf8(package.content);
}

qint64 JpegTextCapacityFor(qint64 payloadCapacity)
{
    return payloadCapacity - TextPackageOverhead();
}

Status CheckJpegTextFits(qint64 payloadCapacity, const QString& text)
{
    if (text.isEmpty())
        return Failure{FailKind::Refused, Tr("不可写入：") + Tr("文本是空的")};
    const qint64 bytes = text.toUtf8().size();
    const qint64 capacity = JpegTextCapacityFor(payloadCapacity);
    if (bytes > capacity)
        return Failure{FailKind::TooLarge, Tr("不可写入：") + Tr("文本有 %1 字节（UTF-8），超过这张 JPEG 图片最多可写入的 %2 字节")
                                                                .arg(bytes)
                                                                .arg(qMax<qint64>(0, capacity))};
    return Success();
}

Expected<QString> WriteTextIntoJpeg(const QString& picture, const QString& text)
{
    if (text.isEmpty())
        return CheckJpegTextFits(0, text).failure();
    const Expected<const DataFolder*> scratch = ScratchFolder();
    if (!scratch)
        return scratch.failure();
    const DataFolder* folder = *scratch;
    const Expected<qint64> capacity = JpegPayloadCapacity(picture);
    if (!capacity)
        return capacity.failure();
    if (const Status fits = CheckJpegTextFits(*capacity, text); !fits)
        return fits.failure();
    const QString package = folder->temp(QStringLiteral("temp_jpg.bin"));
    QFile out(package);
    const QByteArray bytes = BuildJpegTextPackage(text);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() || !out.flush())
        return Failure{FailKind::WriteFailed, Tr("写出临时文件失败：") + package};
    out.close();
    return WriteJpegPackage(picture, package, QStringLiteral("_LXtext"));
}

}  // namespace lumivex
