#include "batch_list.h"

#include "core/encoding.h"
#include "core/picture_info.h"
#include "core/paths.h"
#include "core/tr.h"

#include <QFileInfo>
#include <cmath>

namespace lumivex::batch {

namespace {

// x rounded to 3 decimals (half away from zero), then cut to its integer part.
qint64 WholeAfterThreeDecimals(double x)
{
    return qint64(std::trunc(std::round(x * 1000.0) / 1000.0));
}

}  // namespace

QString PendingText() { return Tr("[待检测]"); }
QString DetectingText() { return Tr("[检测中...]"); }
QString NothingText() { return Tr("[无]"); }
QString DoneText() { return Tr("完成"); }

QStringList AddablePaths(const QStringList& dropped)
{
    QStringList paths;
    for (const QString& path : dropped) {
        if (!path.isEmpty() && QFileInfo(path).isFile())
            paths.push_back(path);
    }
    return paths;
}

NewRow MakeRow(const QString& path)
{
    return NewRow{NameOf(path), ListSizeText(QFileInfo(path).size()), ResolutionText(PictureSize(path)), path};
}

QString ListSizeText(qint64 bytes)
{
    if (const qint64 m = WholeAfterThreeDecimals(double(bytes) / 1048576.0); m != 0)
        return QString::number(m) + QStringLiteral(" MB");
    if (const qint64 k = WholeAfterThreeDecimals(double(bytes) / 1024.0); k != 0)
        return QString::number(k) + QStringLiteral(" KB");
    return QString::number(bytes) + Tr(" 字节");
}

QString ResolutionText(QSize size)
{
    if (size.isEmpty())
        size = QSize(0, 0);
    return QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
}

QString GbkPrefix(const QString& text, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const qsizetype width = text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        const qsizetype size = ToGb18030(text.mid(end, width)).size();
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        end += width;
    }
    return text.left(end);
}

QString DetectionText(const Detection& detection)
{
    switch (detection.kind) {
    case Detection::Kind::Text: {
        QString start = GbkPrefix(detection.text, 32);
        // One line per cell (and per line of the command line's output).
        start.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        start.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        return Tr("[文本]") + start;
    }
    case Detection::Kind::File:
        // A locked file's name is known only with its password.
        if (detection.locked())
            return Tr("[加密文件]");
        return Tr("[文件]") + detection.file.name;
    case Detection::Kind::Nothing:
        break;
    }
    return NothingText();
}

}  // namespace lumivex::batch
