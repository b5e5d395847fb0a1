// Commands for files hidden in pictures: capacity, write-file, and detect (a text first,
// then a file).

#include "cli.h"
#include "password_input.h"

#include "workflows/capacity.h"
#include "workflows/detect.h"
#include "workflows/file_search.h"
#include "workflows/file_write.h"
#include "workflows/jpeg_text.h"

#include "qrtext/text_read.h"

#include "core/paths.h"
#include "core/picture_info.h"
#include "core/tr.h"

#include <QFileInfo>
#include <optional>

namespace lumivex::cli {

namespace {

// The value of "--depth D" (1..8) in *depth; false when it is out of range.
bool ReadDepth(const Args& args, int* depth)
{
    if (!args.has("--depth"))
        return true;
    bool ok = false;
    *depth = args.value("--depth").toInt(&ok);
    if (!ok || *depth < 1 || *depth > 8) {
        Err() << Tr("--depth 的值须为 1 到 8 的数字") << Qt::endl;
        return false;
    }
    return true;
}

int Capacity(const Args& args)
{
    int depth = 1;
    const bool locked = args.has("--lock");
    const bool jpeg = args.has("--jpeg");
    // The JPEG mode has no write depth.
    if (!ReadDepth(args, &depth) || args.words.size() != 1 || (jpeg && args.has("--depth")))
        return UsageError(QStringLiteral("capacity"));
    const QString picture = args.words.first();
    QSize size;
    if (!ReadablePicture(picture, &size))
        return kFailed;
    const int side = WatermarkSideLimitFor(size);
    if (jpeg) {
        const Expected<qint64> payload = JpegPayloadCapacity(picture);
        if (!payload)
            return Fail(payload.failure());
        const qint64 plain = JpegFileCapacityFor(*payload);
        const qint64 file = locked ? LockedFileCapacity(plain) : plain;
        Out() << (locked ? Tr("文件：%1 字节（%2），保持 JPEG，加密") : Tr("文件：%1 字节（%2），保持 JPEG"))
                     .arg(file)
                     .arg(FormatSize(file))
              << '\n'
              << Tr("文本：%1 字节（UTF-8），保持 JPEG").arg(JpegTextCapacityFor(*payload)) << '\n'
              << Tr("水印：%1 x %1 像素").arg(side) << Qt::endl;
        return kOk;
    }
    const qint64 file = locked ? LockedFileCapacity(FileCapacityFor(size, depth)) : FileCapacityFor(size, depth);
    Out() << (locked ? Tr("文件：%1 字节（%2），写入深度 %3，加密") : Tr("文件：%1 字节（%2），写入深度 %3"))
                 .arg(file)
                 .arg(FormatSize(file))
                 .arg(depth)
          << '\n'
          << Tr("文本：%1 个字符").arg(TextCapacityFor(size)) << '\n'
          << Tr("水印：%1 x %1 像素").arg(side) << Qt::endl;
    return kOk;
}

int WriteFileCommand(const Args& args)
{
    int depth = 1;
    const bool lock = args.has("--lock");
    const bool jpeg = args.has("--jpeg");
    if (!ReadDepth(args, &depth) || args.words.size() != 2 || (args.has("--password-file") && !lock) ||
        (jpeg && args.has("--depth")))
        return UsageError(QStringLiteral("write-file"));
    const QString picture = args.words.at(0);
    if (!ReadablePicture(picture))
        return kFailed;
    // Before a password is asked for: a picture that cannot stay a JPEG is refused.
    if (jpeg && !IsJpegFile(picture))
        return Fail(NotJpegPicture(picture));
    NoteTransparency(picture);
    std::optional<Secret> password;
    if (lock) {
        Expected<Secret> read = ReadPassword(args.value("--password-file"), true);
        if (!read)
            return Fail(read.failure());
        password.emplace(std::move(read.value()));
    }
    std::optional<FileLock> fileLock;
    if (password)
        fileLock.emplace(FileLock{*password});
    const FileLock* locked = fileLock ? &*fileLock : nullptr;
    const auto written = jpeg ? WriteFileIntoJpeg(picture, args.words.at(1), locked)
                              : WriteFile(picture, args.words.at(1), depth, WritesAdaptively(depth), locked);
    if (!written)
        return Fail(written.failure());
    Out() << *written << Qt::endl;
    return kOk;
}

// Prints a found file's name and size and, with a folder, writes it there.
int ReportFile(const FilePackage& file, const QString& folder)
{
    Out() << Tr("文件：%1（%2 字节）").arg(file.name, QString::number(file.content.size())) << Qt::endl;
    if (folder.isEmpty())
        return kOk;
    const auto path = ExtractFoundFileTo(file, folder);
    if (!path)
        return Fail(path.failure());
    Out() << Tr("已提取：") << *path << Qt::endl;
    return kOk;
}

int Detect(const Args& args)
{
    const bool extract = args.has("--extract-to");
    const QString target = args.value("--extract-to");
    if (args.words.size() != 1)
        return UsageError(QStringLiteral("detect"));
    const QString picture = args.words.first();
    // The text search gets ready while the engine decodes the picture.
    const TextSearchPreparation preparation;
    if (!SearchablePicture(picture))
        return kFailed;
    if (extract && !QFileInfo(target).isDir())
        return Fail({FailKind::Unreadable, Tr("不是文件夹：") + target});
    StderrNotifier notifier;
    const auto found = SearchHidden(picture, notifier);
    if (!found)
        return Fail(found.failure());
    if (found->kind == Detection::Kind::Nothing) {
        Out() << Tr("未发现隐藏内容") << Qt::endl;
        return kOk;
    }
    if (found->kind == Detection::Kind::Text) {
        // A text is shown, never extracted.
        Out() << Tr("文本：") << found->text << Qt::endl;
        return kOk;
    }
    if (found->locked()) {
        Out() << Tr("加密的文件（%1 字节）").arg(found->file.content.size()) << Qt::endl;
        // The password is asked for only when the file is to be opened.
        if (!extract && !args.has("--password-file"))
            return kOk;
        const Expected<PasswordForms> password = ReadPasswordToOpen(args.value("--password-file"));
        if (!password)
            return Fail(password.failure());
        const Expected<UnlockedFile> unlocked = UnlockPackage(found->file, *password);
        if (!unlocked)
            return Fail(unlocked.failure());
        // The opened file is written only where asked, readable by its owner alone.
        Out() << Tr("文件：%1（%2 字节）").arg(unlocked->name, QString::number(unlocked->content.size())) << Qt::endl;
        if (!extract)
            return kOk;
        const auto path = ExtractUnlockedFileTo(*unlocked, target);
        if (!path)
            return Fail(path.failure());
        Out() << Tr("已提取：") << *path << Qt::endl;
        return kOk;
    }
    return ReportFile(found->file, target);
}

const Registration capacityCommand{
    "capacity", QT_TRANSLATE_NOOP("lumivex", "图片 [--depth 深度 | --jpeg] [--lock]"),
    QT_TRANSLATE_NOOP("lumivex", "显示图片能容纳的最大文件（写入深度 1..8，默认 1；--jpeg 时为保持 JPEG 写入 JPEG 系数的"
                                 "容量；--lock 时按加密计算）、最多文本字符数（--jpeg 时为 UTF-8 字节数）和最大水印"),
    {{"--depth", true}, {"--lock", false}, {"--jpeg", false}},
    &Capacity};
const Registration writeFileCommand{
    "write-file",
    QT_TRANSLATE_NOOP("lumivex", "图片 文件 [--depth 深度 | --jpeg] [--lock [--password-file 密码文件]]"),
    QT_TRANSLATE_NOOP("lumivex", "把文件连同文件名隐藏到图片中，输出新图片的路径；深度 1（默认）每个样本写 1 位，"
                                 "2..8 由引擎选择深度，至多为给定深度；--jpeg 写入 JPEG 图片的 DCT 系数，输出仍是同一张 "
                                 "JPEG 照片（<名称>_LXfile<n>.jpg），不是 JPEG 的图片被拒绝（状态 2）；--lock 用密码加密"
                                 "文件名和内容，密码在终端输入两次（或取密码文件的第一行）"),
    {{"--depth", true}, {"--lock", false}, {"--password-file", true}, {"--jpeg", false}},
    &WriteFileCommand};
const Registration detectCommand{
    "detect", QT_TRANSLATE_NOOP("lumivex", "图片 [--extract-to 文件夹] [--password-file 密码文件]"),
    QT_TRANSLATE_NOOP("lumivex", "报告图片隐藏的内容：文本（输出文本），否则文件（名称和大小），或未发现；"
                                 "--extract-to 把找到的文件写入文件夹，从不替换已有文件；加密的文件用终端输入的密码"
                                 "（或密码文件的第一行）打开，密码错误时什么也不写"),
    {{"--extract-to", true}, {"--password-file", true}},
    &Detect};

}  // namespace

}  // namespace lumivex::cli
