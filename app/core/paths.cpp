#include "paths.h"

#include <QDir>
#include <cmath>
#include <cstdio>

namespace lumivex {

namespace {
int LastSeparator(const QString& path)
{
    return std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
}
}  // namespace

QString DirOf(const QString& path)
{
    const int i = LastSeparator(path);
    return i < 0 ? QString() : path.left(i + 1);
}

QString NameOf(const QString& path)
{
    const int i = LastSeparator(path);
    return i < 0 ? path : path.mid(i + 1);
}

QString ExtensionOf(const QString& text)
{
    const int i = text.lastIndexOf(QLatin1Char('.'));
    return i < 0 ? QString() : text.mid(i + 1);
}

QString StripExtension(const QString& text)
{
    const int i = text.lastIndexOf(QLatin1Char('.'));
    return i < 0 ? text : text.left(i);
}

QString EnsureBackslash(const QString& text)
{
    if (text.endsWith(QLatin1Char('\\')) || text.endsWith(QLatin1Char('/')))
        return text;
    return text + QDir::separator();
}

bool IsPictureName(const QString& name)
{
    static const char* const kExtensions[] = {"png", "jpg", "jpeg", "gif", "bmp", "tiff"};
    const QString ext = ExtensionOf(name);
    for (const char* e : kExtensions) {
        if (ext.compare(QLatin1String(e), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool IsLossyPictureName(const QString& name)
{
    const QString ext = ExtensionOf(NameOf(name));
    return ext.compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0 ||
           ext.compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0;
}

QString FormatSize(qint64 bytes)
{
    const bool mega = bytes > 1048576;
    const double value = double(bytes) / (mega ? 1048576.0 : 1024.0);
    // std::round rounds half away from zero; the factor 100 keeps two decimals.
    const double rounded = std::round(value * 100.0) / 100.0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.13g", rounded);
    return QString::fromLatin1(buffer) + QLatin1String(mega ? "MB" : "KB");
}

QString NativePath(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::toNativeSeparators(p);
}

}  // namespace lumivex
