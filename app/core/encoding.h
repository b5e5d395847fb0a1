#pragma once
// Byte forms of texts where they cross an interface. The file name inside a file package
// is GB18030, which is byte-identical to GBK for every GBK character and can hold any
// name; lengths shown to the user count the same bytes.

#include <QByteArray>
#include <QString>

namespace lumivex {

QByteArray ToGb18030(const QString& text);
QString FromGb18030(const QByteArray& bytes);
// Length of the GBK form in bytes: 1 per ASCII character, 2 per Chinese character,
// 2 for "\r\n"; characters outside GBK count their GB18030 length (4).
qsizetype GbkByteLength(const QString& text);

}  // namespace lumivex
