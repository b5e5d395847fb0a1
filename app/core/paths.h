#pragma once
// Path and size texts shared by every operation. None of these touches the file system.
// Both "\" and "/" count as separators on every platform; new paths use the native one.

#include <QString>
#include <QtGlobal>

namespace lumivex {

// Everything up to and including the last separator; "" when there is none.
QString DirOf(const QString& path);
// Everything after the last separator; the whole text when there is none.
QString NameOf(const QString& path);
// Everything after the last "." of the whole text, without the dot; "" when there is none.
QString ExtensionOf(const QString& text);
// Everything before the last "."; the whole text when there is none.
QString StripExtension(const QString& text);
// The text with the native separator appended unless it already ends with "\" or "/";
// "" gives the separator alone.
QString EnsureBackslash(const QString& text);
// True for names ending in png, jpg, jpeg, gif, bmp or tiff, in any letter case.
bool IsPictureName(const QString& name);
// True for names ending in jpg or jpeg, in any letter case: a picture saved under such a
// name is likely to be recompressed with loss, which wipes out what it hides.
bool IsLossyPictureName(const QString& name);

// A byte count as "<n>KB" (up to 1,048,576 bytes) or "<n>MB", n rounded half away from
// zero to 2 decimals and printed like "%.13g": 1536 -> "1.5KB", 5000000 -> "4.77MB".
QString FormatSize(qint64 bytes);

// The native form of a path built from pieces that may hold either separator.
QString NativePath(const QString& path);

}  // namespace lumivex
