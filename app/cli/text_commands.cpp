// Commands for texts hidden in pictures: write-text and read-text.

#include "cli.h"

#include "qrtext/text_read.h"
#include "qrtext/text_write.h"
#include "workflows/capacity.h"
#include "workflows/detect.h"
#include "workflows/jpeg_text.h"

#include "core/picture_info.h"
#include "core/tr.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace lumivex::cli {

namespace {

// The text of a file given with --text-file: UTF-8, taken exactly (a final line break
// included); a leading byte-order mark is not part of the text.
bool ReadTextFile(const QString& path, QString* text)
{
    // A pipe or device would hold the read until something writes into it.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        Err() << Tr("无法读取文件：") << path << Qt::endl;
        return false;
    }
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    *text = utf8.decode(bytes);
    if (utf8.hasError()) {
        Err() << Tr("不是 UTF-8 文本：") << path << Qt::endl;
        return false;
    }
    return true;
}

int WriteTextCommand(const Args& args)
{
    const bool fromFile = args.has("--text-file");
    const bool jpeg = args.has("--jpeg");
    if (args.words.size() != (fromFile ? 1 : 2))
        return UsageError(QStringLiteral("write-text"));
    const QString picture = args.words.at(0);
    QSize size;
    if (!ReadablePicture(picture, &size))
        return kFailed;
    if (jpeg && !IsJpegFile(picture))
        return Fail(NotJpegPicture(picture));
    QString text = args.words.value(1);
    if (fromFile && !ReadTextFile(args.value("--text-file"), &text))
        return kFailed;
    // The JPEG mode's fit test is its capacity in bytes, made by the write itself.
    if (jpeg) {
        const Expected<QString> written = WriteTextIntoJpeg(picture, text);
        if (!written)
            return Fail(written.failure());
        Out() << *written << Qt::endl;
        return kOk;
    }
    if (const Status fits = CheckTextFits(size, text); !fits)
        return Fail(fits.failure());
    NoteTransparency(picture);
    const Expected<QString> written = WriteText(picture, text);
    if (!written)
        return Fail(written.failure());
    Out() << *written << Qt::endl;
    return kOk;
}

int ReadTextCommand(const Args& args)
{
    if (args.words.size() != 1)
        return UsageError(QStringLiteral("read-text"));
    // The text search gets ready while the engine decodes the picture.
    const TextSearchPreparation preparation;
    if (!SearchablePicture(args.words.first()))
        return kFailed;
    const Expected<QString> text = SearchHiddenText(args.words.first());
    if (!text)
        return Fail(text.failure());
    if (text->isEmpty()) {
        Err() << Tr("未发现文本") << Qt::endl;
        return kOk;
    }
    Out() << *text << Qt::endl;
    return kOk;
}

const Registration writeTextCommand{
    "write-text", QT_TRANSLATE_NOOP("lumivex", "图片 (文本 | --text-file 文件) [--jpeg]"),
    QT_TRANSLATE_NOOP("lumivex", "把文本（或 UTF-8 文本文件的内容）以二维码隐藏到图片中，输出新图片的路径；"
                                 "二维码放不进图片的文本被拒绝（状态 2）；--jpeg 把文本写入 JPEG 图片的 DCT 系数，"
                                 "输出仍是同一张 JPEG 照片（<名称>_LXtext<n>.jpg），超过其容量的文本和不是 JPEG 的图片被拒绝"
                                 "（状态 2）"),
    {{"--text-file", true}, {"--jpeg", false}},
    &WriteTextCommand};
const Registration readTextCommand{
    "read-text", QT_TRANSLATE_NOOP("lumivex", "图片"),
    QT_TRANSLATE_NOOP("lumivex", "输出图片中隐藏的文本（JPEG 系数里的文本，或二维码）；没有文本时不输出，并在标准错误上说明"),
    {},
    &ReadTextCommand};

}  // namespace

}  // namespace lumivex::cli
