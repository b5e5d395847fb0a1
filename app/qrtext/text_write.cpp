#include "text_write.h"

#include "text_symbol.h"

#include "core/data_folder.h"
#include "core/encoding.h"
#include "core/engine.h"
#include "core/output.h"
#include "core/picture_info.h"
#include "core/tr.h"

#include <QFile>

#include <algorithm>

namespace lumivex {

namespace {

const QString kSuffix = QStringLiteral("_LXtext");

// The text with every line break ("\r\n", "\r" or "\n") written "\r\n", as the counter
// counts it.
QString WithCrLf(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'))
        .replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

// An empty text makes a symbol that reads back as no text at all: never written.
Status CheckNotEmpty(const QString& text)
{
    if (text.isEmpty())
        return Failure{FailKind::Refused, Tr("不可写入：") + Tr("文本是空的")};
    return Success();
}

}  // namespace

int TextSymbolLimitFor(QSize pictureSize)
{
    if (pictureSize.width() <= 0 || pictureSize.height() <= 0)
        return 0;
    return std::min(int(0.65 * pictureSize.width()), int(0.65 * pictureSize.height()));
}

bool TextFitsSize(QSize pictureSize, const QString& text)
{
    const int limit = TextSymbolLimitFor(pictureSize);
    if (limit <= 0)
        return false;
    const Expected<TextSymbol> symbol = TextSymbol::Build(text);
    return symbol.ok() && symbol->side() <= limit;
}

bool TextFits(const QString& picture, const QString& text)
{
    const Expected<QSize> size = EnginePictureSize(picture);
    return size.ok() && TextFitsSize(*size, text);
}

Status CheckTextFits(QSize pictureSize, const QString& text)
{
    if (const Status given = CheckNotEmpty(text); !given)
        return given;
    const Expected<TextSymbol> symbol = TextSymbol::Build(text);
    if (!symbol)
        return Failure{FailKind::NotWritable, Tr("不可写入：") + symbol.message()};
    const int limit = TextSymbolLimitFor(pictureSize);
    if (symbol->side() > limit)
        return Failure{FailKind::NotWritable, Tr("不可写入：") + Tr("二维码边长 %1 px，超过本张图片 (%2 x %3) 可容纳的 %4 px")
                                                                   .arg(symbol->side())
                                                                   .arg(qMax(0, pictureSize.width()))
                                                                   .arg(qMax(0, pictureSize.height()))
                                                                   .arg(limit)};
    return Success();
}

Expected<QString> WriteFittingText(const QString& picture, const QString& text)
{
    if (const Status fits = CheckTextFits(PictureSize(picture), text); !fits)
        return fits.failure();
    return WriteText(picture, text);
}

Expected<QString> WriteText(const QString& picture, const QString& text)
{
    if (const Status given = CheckNotEmpty(text); !given)
        return given.failure();
    const Expected<const DataFolder*> scratch = ScratchFolder();
    if (!scratch)
        return scratch.failure();
    const DataFolder* folder = *scratch;
    const Expected<TextSymbol> symbol = TextSymbol::Build(text);
    if (!symbol)
        return symbol.failure();
    const QString info = folder->temp(QStringLiteral("info.png"));
    const QString result = folder->temp(QStringLiteral("temp_out.png"));
    if (const Status saved = symbol->save(info); !saved)
        return saved.failure();
    // A result left by an earlier write must never pass for this one's.
    QFile::remove(result);
    const EngineRun run = RunEngine({QStringLiteral("en_mig"), picture, info, result, QStringLiteral("0")});
    QFile::remove(info);
    if (!run.succeeded() || !QFile::exists(result)) {
        QFile::remove(result);
        QString reason = run.reason();
        if (reason.isEmpty())
            reason = Tr("引擎没有写出结果");
        // No output was made, so none is named.
        return Failure{FailKind::EngineFailed, WithReason(Tr("写入文本失败：") + picture, reason)};
    }
    return CopyToFreeOutput(result, picture, kSuffix);
}

qsizetype TextByteLength(const QString& text)
{
    return GbkByteLength(WithCrLf(text));
}

QString TextCounterText(const QString& text, int capacity)
{
    return Tr("输入最多 %1/%2 个字:").arg(TextByteLength(text)).arg(capacity);
}

bool TextNeedsScrollBar(const QString& text)
{
    const QString crlf = WithCrLf(text);
    const qsizetype lines = crlf.count(QStringLiteral("\r\n")) + 1;
    return lines >= 6 || GbkByteLength(crlf) > 320;
}

}  // namespace lumivex
