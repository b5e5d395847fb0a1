// Commands for files hidden in pictures: capacity, write-file, and detect (a text first,
// then a file).

#include "cli.h"

#include "workflows/capacity.h"
#include "workflows/detect.h"
#include "workflows/file_search.h"
#include "workflows/file_write.h"

#include "core/paths.h"
#include "core/picture_info.h"

#include <QFileInfo>

namespace lumivex::cli {

namespace {

// Failures the operations report on the way go to stderr as "title: text".
class StderrNotifier : public Notifier {
public:
    void error(const QString& title, const QString& text) override { Err() << title << ": " << text << Qt::endl; }
};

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

int ExitFor(const Failure& failure)
{
    switch (failure.kind) {
    case FailKind::TooLarge:
    case FailKind::NotWritable:
    case FailKind::Refused:
    case FailKind::NamesExhausted:
        return kRefused;
    default:
        return kFailed;
    }
}

int Capacity(const QStringList& words)
{
    QStringList args = words;
    int depth = 1;
    if (!TakeDepth(args, &depth) || args.size() != 1)
        return UsageError(QStringLiteral("capacity"));
    const QString picture = args.first();
    const QSize size = PictureSize(picture);
    if (size.isEmpty()) {
        Err() << "无法读取图片：" << picture << Qt::endl;
        return kFailed;
    }
    const qint64 file = FileCapacityFor(size, depth);
    const int side = WatermarkSideLimitFor(size);
    Out() << "file: " << file << " bytes (" << FormatSize(file) << ") at depth " << depth << '\n'
          << "text: " << TextCapacityFor(size) << " characters\n"
          << "watermark: " << side << " x " << side << " px" << Qt::endl;
    return kOk;
}

int WriteFileCommand(const QStringList& words)
{
    QStringList args = words;
    int depth = 1;
    if (!TakeDepth(args, &depth) || args.size() != 2)
        return UsageError(QStringLiteral("write-file"));
    const auto written = WriteFile(args.at(0), args.at(1), depth, depth >= 2);
    if (!written) {
        Err() << written.message() << Qt::endl;
        return ExitFor(written.failure());
    }
    Out() << *written << Qt::endl;
    return kOk;
}

int Detect(const QStringList& words)
{
    QStringList args = words;
    QString target;
    bool bad = false;
    const bool extract = TakeOption(args, QStringLiteral("--extract-to"), &target, &bad);
    if (bad || args.size() != 1)
        return UsageError(QStringLiteral("detect"));
    if (extract && !QFileInfo(target).isDir()) {
        Err() << "lumivex-cli: not a folder: " << target << Qt::endl;
        return kFailed;
    }
    StderrNotifier notifier;
    const auto found = SearchHidden(args.first(), notifier);
    if (!found) {
        Err() << found.message() << Qt::endl;
        return ExitFor(found.failure());
    }
    if (found->kind == Detection::Kind::Nothing) {
        Out() << "nothing found" << Qt::endl;
        return kOk;
    }
    if (found->kind == Detection::Kind::Text) {
        // A text is shown, never extracted.
        Out() << "text: " << found->text << Qt::endl;
        return kOk;
    }
    const FilePackage& file = found->file;
    Out() << "file: " << file.name << " (" << file.content.size() << " bytes)" << Qt::endl;
    if (extract) {
        const auto path = ExtractFoundFileTo(file, target);
        if (!path) {
            Err() << path.message() << Qt::endl;
            return ExitFor(path.failure());
        }
        Out() << "extracted: " << *path << Qt::endl;
    }
    return kOk;
}

const Registration capacityCommand{"capacity", "PICTURE [--depth D]",
                                   "prints the largest file (at write depth D, 1..8, default 1), the most "
                                   "text characters and the largest watermark the picture can hold",
                                   &Capacity};
const Registration writeFileCommand{"write-file", "PICTURE FILE [--depth D]",
                                    "hides FILE with its name in PICTURE and prints the new picture's path; "
                                    "depth 1 (default) writes one bit per sample, 2..8 lets the engine choose up to D",
                                    &WriteFileCommand};
const Registration detectCommand{"detect", "PICTURE [--extract-to DIR]",
                                 "reports what PICTURE hides: a text (printed), else a file (name and size), or that "
                                 "nothing was found; --extract-to writes a found file into DIR, never replacing a file",
                                 &Detect};

}  // namespace

}  // namespace lumivex::cli
