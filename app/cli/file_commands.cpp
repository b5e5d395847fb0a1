// Commands for files hidden in pictures: capacity, write-file, and detect (a text first,
// then a file).

#include "cli.h"
#include "password_input.h"

#include "workflows/capacity.h"
#include "workflows/detect.h"
#include "workflows/file_search.h"
#include "workflows/file_write.h"

#include "core/paths.h"
#include "core/picture_info.h"
#include "core/tr.h"

#include <QFileInfo>
#include <optional>

namespace lumivex::cli {

namespace {

// Reads "--depth D" (1..8) from args; false when the value is missing or out of range.
bool TakeDepth(QStringList& args, int* depth)
{
    QString value;
    bool bad = false;
    if (!TakeOption(args, QStringLiteral("--depth"), &value, &bad))
        return true;
    bool ok = false;
    const int d = value.toInt(&ok);
    if (bad || !ok || d < 1 || d > 8) {
        Err() << "lumivex-cli: --depth takes a number from 1 to 8" << Qt::endl;
        return false;
    }
    *depth = d;
    return true;
}

int Capacity(const QStringList& words)
{
    QStringList args = words;
    int depth = 1;
    const bool locked = TakeFlag(args, QStringLiteral("--lock"));
    if (!TakeDepth(args, &depth) || args.size() != 1)
        return UsageError(QStringLiteral("capacity"));
    const QString picture = args.first();
    const QSize size = PictureSize(picture);
    if (size.isEmpty())
        return Fail({FailKind::Unreadable, Tr("无法读取图片：") + picture});
    const qint64 file = locked ? LockedFileCapacity(FileCapacityFor(size, depth)) : FileCapacityFor(size, depth);
    const int side = WatermarkSideLimitFor(size);
    Out() << "file: " << file << " bytes (" << FormatSize(file) << ") at depth " << depth << (locked ? ", locked" : "") << '\n'
          << "text: " << TextCapacityFor(size) << " characters\n"
          << "watermark: " << side << " x " << side << " px" << Qt::endl;
    return kOk;
}

int WriteFileCommand(const QStringList& words)
{
    QStringList args = words;
    int depth = 1;
    QString passwordFile;
    bool bad = false;
    const bool hasPasswordFile = TakeOption(args, QStringLiteral("--password-file"), &passwordFile, &bad);
    const bool lock = TakeFlag(args, QStringLiteral("--lock"));
    if (!TakeDepth(args, &depth) || bad || args.size() != 2 || (hasPasswordFile && !lock))
        return UsageError(QStringLiteral("write-file"));
    std::optional<Secret> password;
    if (lock) {
        Expected<Secret> read = ReadPassword(passwordFile, true);
        if (!read)
            return Fail(read.failure());
        password.emplace(std::move(read.value()));
    }
    std::optional<FileLock> fileLock;
    if (password)
        fileLock.emplace(FileLock{*password});
    const auto written = WriteFile(args.at(0), args.at(1), depth, WritesAdaptively(depth), fileLock ? &*fileLock : nullptr);
    if (!written)
        return Fail(written.failure());
    Out() << *written << Qt::endl;
    return kOk;
}

// Prints a found file's name and size and, with a folder, writes it there.
int ReportFile(const FilePackage& file, const QString& folder)
{
    Out() << "file: " << file.name << " (" << file.content.size() << " bytes)" << Qt::endl;
    if (folder.isEmpty())
        return kOk;
    const auto path = ExtractFoundFileTo(file, folder);
    if (!path)
        return Fail(path.failure());
    Out() << "extracted: " << *path << Qt::endl;
    return kOk;
}

int Detect(const QStringList& words)
{
    QStringList args = words;
    QString target;
    bool bad = false;
    const bool extract = TakeOption(args, QStringLiteral("--extract-to"), &target, &bad);
    QString passwordFile;
    const bool hasPasswordFile = TakeOption(args, QStringLiteral("--password-file"), &passwordFile, &bad);
    if (bad || args.size() != 1)
        return UsageError(QStringLiteral("detect"));
    if (extract && !QFileInfo(target).isDir()) {
        Err() << "lumivex-cli: not a folder: " << target << Qt::endl;
        return kFailed;
    }
    StderrNotifier notifier;
    const auto found = SearchHidden(args.first(), notifier);
    if (!found)
        return Fail(found.failure());
    if (found->kind == Detection::Kind::Nothing) {
        Out() << "nothing found" << Qt::endl;
        return kOk;
    }
    if (found->kind == Detection::Kind::Text) {
        // A text is shown, never extracted.
        Out() << "text: " << found->text << Qt::endl;
        return kOk;
    }
    if (found->locked()) {
        Out() << "locked file (" << found->file.content.size() << " bytes)" << Qt::endl;
        // The password is asked for only when the file is to be opened.
        if (!extract && !hasPasswordFile)
            return kOk;
        const Expected<Secret> password = ReadPassword(passwordFile, false);
        if (!password)
            return Fail(password.failure());
        const Expected<FilePackage> unlocked = UnlockPackage(found->file, *password);
        if (!unlocked)
            return Fail(unlocked.failure());
        return ReportFile(*unlocked, extract ? target : QString());
    }
    return ReportFile(found->file, extract ? target : QString());
}

const Registration capacityCommand{"capacity", "PICTURE [--depth D] [--lock]",
                                   "prints the largest file (at write depth D, 1..8, default 1; with --lock, locked "
                                   "with a password), the most text characters and the largest watermark the picture "
                                   "can hold",
                                   &Capacity};
const Registration writeFileCommand{"write-file", "PICTURE FILE [--depth D] [--lock [--password-file F]]",
                                    "hides FILE with its name in PICTURE and prints the new picture's path; "
                                    "depth 1 (default) writes one bit per sample, 2..8 lets the engine choose up to D; "
                                    "--lock encrypts name and content with a password asked twice on the terminal "
                                    "(or the first line of F)",
                                    &WriteFileCommand};
const Registration detectCommand{"detect", "PICTURE [--extract-to DIR] [--password-file F]",
                                 "reports what PICTURE hides: a text (printed), else a file (name and size), or that "
                                 "nothing was found; --extract-to writes a found file into DIR, never replacing a file; "
                                 "a locked file is opened with the password asked on the terminal (or the first line "
                                 "of F), a wrong one writes nothing",
                                 &Detect};

}  // namespace

}  // namespace lumivex::cli
