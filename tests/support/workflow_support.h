#pragma once
// Short forms of the workflows for the suites that link them (header only).

#include "qrtext/text_read.h"
#include "workflows/file_package.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

namespace lumivex::testing {

// The package in a dump held in memory, as the search finds it in a dump file (the
// streamed reader, given the whole dump in one read).
inline FilePackage ParseFilePackage(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ParseFilePackageFrom(buffer, qMax<qint64>(bytes.size(), 1));
}

// The hidden text, "" for a picture without one and for one that cannot be read.
inline QString ReadText(const QString& picture)
{
    const Expected<QString> text = ReadHiddenText(picture);
    return text.ok() ? *text : QString();
}

}  // namespace lumivex::testing
