#include "file_write.h"

#include "capacity.h"
#include "file_package.h"

#include "core/data_folder.h"
#include "core/encoding.h"
#include "core/engine.h"
#include "core/output.h"
#include "core/paths.h"
#include "core/picture_info.h"
#include "core/tr.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace lumivex {

namespace {

Failure ScratchWriteFailed(const QString& path)
{
    return {FailKind::WriteFailed, Tr("写出临时文件失败：") + path};
}

// The payload length to hand the adaptive writer so that every package byte lands in
// the picture: the writer picks its depth from length / OneBitBytes rounded up, which
// leaves no room for the mark pixel when the package ends just below a whole multiple;
// trailing FF bytes (read back like the writer's own fill bits) then push it one depth
// up. -1 when no depth holds the package.
qint64 AdaptivePayloadLength(qint64 length, QSize size)
{
    int depth = AdaptiveDepthFor(length, size);
    while (length > ReadableBytes(size, depth, true) && depth < common::kMaxDepth) {
        length = qint64(std::floor(depth * common::OneBitBytes(Pixels(size)))) + 1;
        depth = AdaptiveDepthFor(length, size);
    }
    return length <= ReadableBytes(size, depth, true) ? length : -1;
}

bool AppendFill(const QString& path, qint64 count)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray fill(qsizetype(std::min<qint64>(count, 1 << 16)), char(0xFF));
    while (count > 0) {
        const qint64 n = std::min<qint64>(count, fill.size());
        if (out.write(fill.constData(), n) != n)
            return false;
        count -= n;
    }
    return out.flush();
}

}  // namespace

int AdaptiveDepthFor(qint64 length, QSize size)
{
    return common::AdaptiveDepthFor(length, Pixels(size));
}

qint64 ReadableBytes(QSize size, int depth, bool adaptive)
{
    return common::ReadableBytes(Pixels(size), depth, adaptive);
}

qint64 FileNeeded(const QString& file, bool locked)
{
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable())
        return -1;
    if (locked)
        return LockedFileNeeded(info.size(), NameOf(file).toUtf8().size());
    return info.size() + ToGb18030(NameOf(file)).size();
}

namespace {

// The file (locked when lock is given) packaged into the scratch file package, once it is
// known to fit capacity (FileCapacity's kind of figure); returns the package's size. The
// failures are WriteFile's.
Expected<qint64> PackageFile(const DataFolder& folder, const QString& file, qint64 capacity, const FileLock* lock,
                             const QString& package)
{
    const QString name = NameOf(file);
    // The old design hid an unreadable file as empty content; that reports success for
    // a file that was never hidden. A pipe or device would block the reader.
    QFile content(file);
    if (!QFileInfo(file).isFile() || !content.open(QIODevice::ReadOnly))
        return Failure{FailKind::Unreadable, Tr("无法读取要写入的文件：") + file};
    qint64 size = content.size();
    const qint64 needed = lock ? LockedFileNeeded(size, name.toUtf8().size()) : size + ToGb18030(name).size();
    if (needed > capacity)
        return Failure{FailKind::TooLarge, TooLargeText(file, needed, capacity)};

    folder.ensureTemp();
    // A locked file goes into the package as its container, under the neutral name.
    const QString tempLock = folder.temp(QStringLiteral("temp_lock.bin"));
    QFile container(tempLock);
    struct Remove {
        QFile& file;
        ~Remove() { file.remove(); }
    } removeContainer{container};
    QIODevice* packaged = &content;
    QString packagedName = name;
    if (lock) {
        if (!container.open(QIODevice::ReadWrite | QIODevice::Truncate))
            return ScratchWriteFailed(tempLock);
        const Status locked = WriteLockedContainer(content, size, name, lock->password, container, lock->cost);
        if (!locked)
            return locked.failure().kind == FailKind::WriteFailed ? ScratchWriteFailed(tempLock) : locked.failure();
        if (!container.flush() || !container.seek(0))
            return ScratchWriteFailed(tempLock);
        size = container.size();
        packaged = &container;
        packagedName = QString::fromLatin1(kLockedName);
    }
    QFile out(package);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return ScratchWriteFailed(package);
    switch (StreamFilePackage(*packaged, size, packagedName, out)) {
    case PackageStream::Written:
        break;
    case PackageStream::ContentUnreadable:
        return Failure{FailKind::Unreadable, Tr("无法读取要写入的文件：") + file};
    case PackageStream::OutputFailed:
        return ScratchWriteFailed(package);
    case PackageStream::EndMarkerInContent:
        return Failure{FailKind::Refused, Tr("文件内容含有文件包的结束标记，写入后无法再找到：") + file};
    }
    if (!out.flush())
        return ScratchWriteFailed(package);
    return needed + kPackageOverhead;
}

}  // namespace

Expected<QString> WriteFile(const QString& picture, const QString& file, int depth, bool automatic,
                            const FileLock* lock)
{
    const DataFolder* folder = CurrentDataFolder();
    if (!folder)
        return Failure{FailKind::WriteFailed, Tr("数据文件夹不可用")};
    // The one-bit writer holds depth 1 whatever the setting says.
    const int checkDepth = automatic ? std::clamp(depth, common::kMinDepth, common::kMaxDepth) : common::kMinDepth;

    // The picture first: one the engine cannot decode is reported as such before
    // anything else is looked at.
    const Expected<QSize> decoded = EnginePictureSize(picture);
    if (!decoded)
        return decoded.failure();
    const QSize pictureSize = *decoded;

    const qint64 capacity = FileCapacityFor(pictureSize, checkDepth);
    const QString tempBin = folder->temp(QStringLiteral("temp_in.bin"));
    const QString tempPng = folder->temp(QStringLiteral("temp_in.png"));
    const Expected<qint64> packaged = PackageFile(*folder, file, capacity, lock, tempBin);
    if (!packaged)
        return packaged.failure();
    qint64 payload = *packaged;

    // Pads the payload so the adaptive writer's depth holds all of it.
    if (automatic) {
        const qint64 length = AdaptivePayloadLength(payload, pictureSize);
        if (length < 0)
            return Failure{FailKind::TooLarge, TooLargeText(file, payload - kPackageOverhead, capacity)};
        if (length > payload && !AppendFill(tempBin, length - payload))
            return ScratchWriteFailed(tempBin);
        payload = length;
    }
    // A stale output of an earlier write must never be taken for this one's.
    QFile::remove(tempPng);
    const EngineRun run = RunEngine({automatic ? QStringLiteral("en_bin_A") : QStringLiteral("en_bin"), picture,
                                     tempBin, tempPng});
    if (!run.succeeded()) {
        QFile::remove(tempPng);
        return Failure{FailKind::EngineFailed, run.reason()};
    }
    return CopyToFreeOutput(tempPng, picture, QStringLiteral("_LXfile"));
}

Expected<QString> WriteFileIntoJpeg(const QString& picture, const QString& file, const FileLock* lock)
{
    const Expected<const DataFolder*> scratch = ScratchFolder();
    if (!scratch)
        return scratch.failure();
    const DataFolder* folder = *scratch;
    // The picture first, as for the pixels: a file that is no JPEG the engine keeps is
    // reported before anything else is looked at.
    const Expected<qint64> capacity = JpegPayloadCapacity(picture);
    if (!capacity)
        return capacity.failure();
    const QString package = folder->temp(QStringLiteral("temp_jpg.bin"));
    const Expected<qint64> packaged = PackageFile(*folder, file, JpegFileCapacityFor(*capacity), lock, package);
    if (!packaged)
        return packaged.failure();
    return WriteJpegPackage(picture, package, QStringLiteral("_LXfile"));
}

Expected<QString> WriteJpegPackage(const QString& picture, const QString& package, const QString& suffix)
{
    const Expected<const DataFolder*> scratch = ScratchFolder();
    if (!scratch)
        return scratch.failure();
    const DataFolder* folder = *scratch;
    const QString written = folder->temp(QStringLiteral("temp_out.jpg"));
    // A stale output of an earlier write must never be taken for this one's.
    QFile::remove(written);
    const EngineRun run = RunEngine({QStringLiteral("en_jpg"), picture, package, written});
    if (!run.succeeded() || !QFile::exists(written)) {
        QFile::remove(written);
        const QString reason = run.reason();
        return Failure{FailKind::EngineFailed, reason.isEmpty() ? Tr("引擎没有写出结果：") + written : reason};
    }
    return CopyToFreeOutput(written, picture, suffix, kJpegExtension);
}

}  // namespace lumivex
