#include "output.h"

#include "paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

namespace lumivex {

namespace {

constexpr int kMaxNumber = 99999;

QString Base(const QString& source, const QString& suffix)
{
    const QString dir = DirOf(source);
    const QString stem = StripExtension(NameOf(source)) + suffix;
    return dir.isEmpty() ? stem : NativePath(EnsureBackslash(dir) + stem);
}

QString Numbered(const QString& base, int n)
{
    return base + QString::number(n) + QStringLiteral(".png");
}

QString WriteFailedText(const QString& path)
{
    return QCoreApplication::translate("lumivex", "写出文件失败：") + path;
}

}  // namespace

QString FreeOutputPath(const QString& source, const QString& suffix)
{
    const QString base = Base(source, suffix);
    for (int n = 1; n <= kMaxNumber; ++n) {
        const QString candidate = Numbered(base, n);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
    return QString();
}

Expected<QString> CopyToFreeOutput(const QString& from, const QString& source, const QString& suffix)
{
    const QString base = Base(source, suffix);
    QFile input(from);
    if (!input.open(QIODevice::ReadOnly))
        return Failure{FailKind::WriteFailed, WriteFailedText(FreeOutputPath(source, suffix))};

    // The copy is complete before it gets a visible name.
    const QString dir = DirOf(base);
    QTemporaryFile staged((dir.isEmpty() ? QString() : dir) + QStringLiteral(".lumivex-XXXXXX.tmp"));
    if (!staged.open())
        return Failure{FailKind::WriteFailed, WriteFailedText(FreeOutputPath(source, suffix))};
    char buffer[1 << 16];
    for (;;) {
        const qint64 got = input.read(buffer, sizeof buffer);
        if (got < 0 || (got > 0 && staged.write(buffer, got) != got))
            return Failure{FailKind::WriteFailed, WriteFailedText(FreeOutputPath(source, suffix))};
        if (got == 0)
            break;
    }
    if (!staged.flush())
        return Failure{FailKind::WriteFailed, WriteFailedText(FreeOutputPath(source, suffix))};
    staged.close();
    // The staged file is private (0600); the output gets the source's permissions, as a
    // plain copy would.
    staged.setPermissions(input.permissions());
    // Qt renames without replacing (renameat2 RENAME_NOREPLACE on Linux, MoveFileEx
    // without REPLACE_EXISTING on Windows), so a name taken meanwhile is skipped.
    for (int n = 1; n <= kMaxNumber; ++n) {
        const QString candidate = Numbered(base, n);
        if (QFileInfo::exists(candidate))
            continue;
        if (staged.rename(candidate)) {
            staged.setAutoRemove(false);
            return candidate;
        }
        if (!QFileInfo::exists(candidate))
            return Failure{FailKind::WriteFailed, WriteFailedText(candidate)};
    }
    return Failure{FailKind::NamesExhausted,
                   QCoreApplication::translate("lumivex", "输出文件名已用尽：") + Numbered(base, kMaxNumber)};
}

Status WriteFileReplacing(const QString& path, const QByteArray& bytes)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return Failure{FailKind::WriteFailed, WriteFailedText(path)};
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
