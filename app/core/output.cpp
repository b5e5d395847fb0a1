#include "output.h"

#include "paths.h"
#include "tr.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace lumivex {

namespace {

constexpr int kMaxNumber = 99999;

QString Base(const QString& source, const QString& suffix)
{
    const QString dir = DirOf(source);
    const QString stem = StripExtension(NameOf(source)) + suffix;
    return dir.isEmpty() ? stem : NativePath(EnsureBackslash(dir) + stem);
}

QString Numbered(const QString& base, int n, const QString& extension)
{
    return base + QString::number(n) + QLatin1Char('.') + extension;
}

// A name is taken by a file, a folder or a link, even a link that leads nowhere: writing
// there would replace the link or create a file where it points.
bool Taken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString WriteFailedText(const QString& path)
{
    return Tr("写出文件失败：") + path;
}

// A temporary file in a folder: created readable by its owner only (0600), and written
// without Qt's write buffer, so content written from memory is copied nowhere on its way.
class StagedFile : public QTemporaryFile {
public:
    explicit StagedFile(const QString& folder)
        : QTemporaryFile((folder.isEmpty() ? QString() : EnsureBackslash(folder)) + QStringLiteral(".lumivex-XXXXXX.tmp"))
    {
    }
    bool openUnbuffered() { return open(QIODevice::ReadWrite | QIODevice::Unbuffered); }
};

// Stages what fill writes in folder, then renames it without replacing to the first free
// of nameAt(1) .. nameAt(count).
NewFile WriteStagedNewFile(const QString& folder, const std::function<QString(int)>& nameAt, int count,
                           QFileDevice::Permissions permissions, const std::function<bool(QFileDevice&)>& fill)
{
    NewFile result;
    // A failure before any name was tried names the first free one.
    const auto failed = [&] {
        result.path = nameAt(1);
        for (int n = 1; n <= count && Taken(result.path); ++n)
            result.path = nameAt(std::min(n + 1, count));
        return result;
    };
    StagedFile staged(folder);
    if (!staged.openUnbuffered()) {
        const QFileInfo dir(folder.isEmpty() ? QStringLiteral(".") : folder);
        if (dir.isDir() && !dir.isWritable())
            result.outcome = NewFile::Outcome::ReadOnly;
        return failed();
    }
    if (!fill(staged) || !staged.flush())
        return failed();
    staged.close();
    // The staged file is private to its owner (0600) until it gets the permissions asked.
    staged.setPermissions(permissions);
    // The name is taken atomically: QTemporaryFile::rename (its file still open after
    // close()) links or renames without replacing (linkat, renameat2 RENAME_NOREPLACE or
    // link on Linux, MoveFileEx without REPLACE_EXISTING on Windows) and, unlike
    // QFile::rename, never falls back to a copy, which would replace a file another
    // process put there meanwhile.
    for (int n = 1; n <= count; ++n) {
        result.path = nameAt(n);
        if (Taken(result.path))
            continue;
        if (staged.rename(result.path)) {
            staged.setAutoRemove(false);
            result.outcome = NewFile::Outcome::Written;
            return result;
        }
        if (!Taken(result.path))
            return result;
    }
    result.outcome = NewFile::Outcome::NamesTaken;
    return result;
}

}  // namespace

QString FreeOutputPath(const QString& source, const QString& suffix, const QString& extension)
{
    const QString base = Base(source, suffix);
    for (int n = 1; n <= kMaxNumber; ++n) {
        const QString candidate = Numbered(base, n, extension);
        if (!Taken(candidate))
            return candidate;
    }
    return QString();
}

NewFile WriteNewFile(QIODevice& content, const QString& folder, const std::function<QString(int)>& nameAt, int count,
                     QFileDevice::Permissions permissions)
{
    return WriteStagedNewFile(folder, nameAt, count, permissions, [&content](QFileDevice& staged) {
        char buffer[1 << 16];
        for (;;) {
            const qint64 got = content.read(buffer, sizeof buffer);
            if (got < 0 || (got > 0 && staged.write(buffer, got) != got))
                return false;
            if (got == 0)
                return true;
        }
    });
}

NewFile WriteNewFile(QIODevice& content, const QString& path, QFileDevice::Permissions permissions)
{
    if (Taken(path))
        return {NewFile::Outcome::NamesTaken, path};
    return WriteNewFile(content, DirOf(path), [&path](int) { return path; }, 1, permissions);
}

NewFile WriteNewFile(QByteArrayView content, const QString& path, QFileDevice::Permissions permissions)
{
    if (Taken(path))
        return {NewFile::Outcome::NamesTaken, path};
    return WriteStagedNewFile(DirOf(path), [&path](int) { return path; }, 1, permissions, [content](QFileDevice& staged) {
        return staged.write(content.data(), content.size()) == content.size();
    });
}

QFileDevice::Permissions OrdinaryFilePermissions()
{
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
}

QFileDevice::Permissions OwnerOnlyPermissions()
{
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

Expected<QString> CopyToFreeOutput(const QString& from, const QString& source, const QString& suffix,
                                   const QString& extension)
{
    const QString base = Base(source, suffix);
    QFile input(from);
    if (!input.open(QIODevice::ReadOnly))
        return Failure{FailKind::WriteFailed, WriteFailedText(FreeOutputPath(source, suffix, extension))};
    // The output gets the source's permissions, as a plain copy would.
    const NewFile out = WriteNewFile(
        input, DirOf(base), [&base, &extension](int n) { return Numbered(base, n, extension); }, kMaxNumber,
        input.permissions());
    switch (out.outcome) {
    case NewFile::Outcome::Written:
        return out.path;
    case NewFile::Outcome::NamesTaken:
        return Failure{FailKind::NamesExhausted,
                       Tr("输出文件名已用尽：") + Numbered(base, kMaxNumber, extension)};
    case NewFile::Outcome::ReadOnly:
    case NewFile::Outcome::Failed:
        break;
    }
    return Failure{out.outcome == NewFile::Outcome::ReadOnly ? FailKind::ReadOnlyFolder : FailKind::WriteFailed,
                   WriteFailedText(out.path)};
}

Status WriteFileReplacing(const QString& path, const QByteArray& bytes)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return Failure{FailKind::WriteFailed, WriteFailedText(path)};
    return Success();
}

Status WriteOwnerOnlyFileReplacing(const QString& path, QByteArrayView bytes)
{
    StagedFile staged(DirOf(path));
    if (!staged.openUnbuffered() || staged.write(bytes.data(), bytes.size()) != bytes.size() || !staged.flush())
        return Failure{FailKind::WriteFailed, WriteFailedText(path)};
    staged.close();
    std::error_code error;
    std::filesystem::rename(staged.filesystemFileName(), QFile(path).filesystemFileName(), error);
    if (error)
        return Failure{FailKind::WriteFailed, WriteFailedText(path)};
    staged.setAutoRemove(false);
    return Success();
}

Status CopyFileReplacing(const QString& from, const QString& path)
{
    QFile input(from);
    if (!input.open(QIODevice::ReadOnly))
        return Failure{FailKind::WriteFailed, WriteFailedText(path)};
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return Failure{FailKind::WriteFailed, WriteFailedText(path)};
    char buffer[1 << 16];
    for (;;) {
        const qint64 got = input.read(buffer, sizeof buffer);
        if (got < 0 || (got > 0 && out.write(buffer, got) != got))
            return Failure{FailKind::WriteFailed, WriteFailedText(path)};
        if (got == 0)
            break;
    }
    if (!out.commit())
        return Failure{FailKind::WriteFailed, WriteFailedText(path)};
    return Success();
}

}  // namespace lumivex
