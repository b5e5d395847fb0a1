#include "templates.h"

#include "batch/batch_list.h"
#include "core/paths.h"
#include "core/picture_info.h"

#include <QFileInfo>
#include <functional>

namespace lumivex {

namespace {

QString SizeText(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    return info.isFile() ? FormatSize(info.size()) : QString();
}

QString ResolutionOf(const QString& path)
{
    return batch::ResolutionText(path.isEmpty() ? QSize(0, 0) : PictureSize(path));
}

}  // namespace

// The date and time as a template writes it into the pictures, the same in every language.
QString DateTimeText(const QDateTime& now)
{
    const QDate d = now.date();
    const QTime t = now.time();
    QString text = QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());  // untranslated: a value
    if (t.second() != 0)
        text += QStringLiteral("%1时%2分%3秒").arg(t.hour()).arg(t.minute()).arg(t.second());  // untranslated: a value
    else if (t.minute() != 0)
        text += QStringLiteral("%1时%2分").arg(t.hour()).arg(t.minute());  // untranslated: a value
    else if (t.hour() != 0)
        text += QStringLiteral("%1时").arg(t.hour());  // untranslated: a value
    return text;
}

QString ExpandTemplate(const QString& tmpl, const QString& path, int n, const QDateTime& now)
{
    // Values are produced lazily: only a variable still present at its turn needs the
    // file system. The result is the same as computing every value.
    const QString name = NameOf(path);
    const std::pair<const char16_t*, std::function<QString()>> variables[] = {
        {u"%次数%", [&] { return QString::number(n); }},
        {u"%文件名%", [&] { return name; }},
        {u"%大小%", [&] { return SizeText(path); }},
        {u"%后缀名%", [&] { return ExtensionOf(name); }},
        {u"%纯文件名%", [&] { return StripExtension(name); }},
        {u"%路径%", [&] { return DirOf(path); }},
        {u"%时间%", [&] { return DateTimeText(now); }},
        {u"%分辨率%", [&] { return ResolutionOf(path); }},
    };
    QString text = tmpl;
    for (const auto& [variable, value] : variables) {
        const QString key = QString::fromUtf16(variable);
        if (text.contains(key))
            text.replace(key, value());
    }
    return text;
}

}  // namespace lumivex
