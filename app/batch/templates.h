#pragma once
// Text templates of the batch window: a text typed once whose variables are replaced by
// the values of one file, a counter and the moment, before each picture is written (and
// for each line of an engine script).
//
// Variables, replaced one after another in this order, every occurrence, case-sensitive:
//   %次数%     the counter n in decimal
//   %文件名%   NameOf(path)
//   %大小%     FormatSize(file size); "" when path names no file (missing or empty path)
//   %后缀名%   ExtensionOf(NameOf(path))
//   %纯文件名% StripExtension(NameOf(path))
//   %路径%     DirOf(path)
//   %时间%     DateTimeText(now)
//   %分辨率%   width + "x" + height from the picture's header; "0x0" when the file is
//              missing or no readable picture
// A value put in by an earlier variable is itself subject to the later replacements.

#include <QDateTime>
#include <QString>

namespace lumivex {

QString ExpandTemplate(const QString& tmpl, const QString& path, int n, const QDateTime& now);

// Local date and time as "2014年11月19日13时2分18秒", without leading zeros; the time
// part drops trailing zero fields: "13时2分" when the second is 0, "9时" when minute
// and second are 0, nothing at exactly midnight.
QString DateTimeText(const QDateTime& now);

}  // namespace lumivex
