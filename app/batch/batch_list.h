#pragma once
// The rules of the batch list, without a window: which dropped paths become rows, what a
// new row shows, and what the detection column shows for a detection.

#include "workflows/detect.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace lumivex::batch {

// Detection states of the list's detection column.
QString PendingText();    // "[待检测]"
QString DetectingText();  // "[检测中...]"
QString NothingText();    // "[无]"
// The operation column of a row an operation has handled, whether it succeeded or not.
QString DoneText();       // "完成"

// What a new row shows: file name (with extension), size text, picture size ("0x0" for
// a file that is no readable picture) and the full path.
struct NewRow {
    QString name;
    QString size;
    QString resolution;
    QString path;
};

// The dropped paths that become rows, in drop order: every path naming an existing file.
// Missing paths and folders are skipped; duplicates and files of any type are kept.
QStringList AddablePaths(const QStringList& dropped);
// The row for an existing file.
NewRow MakeRow(const QString& path);

// Size text of the list, from a byte count s: m = s / 1048576 rounded to 3 decimals and
// cut to its integer part gives "m MB" when not 0; else the same with 1024 gives "k KB";
// else "s 字节". 1,048,100 bytes -> "1 MB", 1,048,000 -> "1023 KB", 0 -> "0 字节".
QString ListSizeText(qint64 bytes);

// "<width>x<height>", "0x0" for an empty size.
QString ResolutionText(QSize size);

// The detection column for a detection: "[文本]" + the first 32 GBK bytes of the text
// (whole characters only, line breaks shown as blanks), "[文件]" + the hidden file's
// name, or "[无]".
QString DetectionText(const Detection& detection);

// The longest start of text whose GBK (GB18030) form is at most maxBytes bytes; a
// character is never cut, a surrogate pair never split.
QString GbkPrefix(const QString& text, qsizetype maxBytes);

}  // namespace lumivex::batch
