#include "encoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace lumivex {

QByteArray ToGb18030(const QString& text)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

QString FromGb18030(const QByteArray& bytes)
{
    QStringDecoder decoder("GB18030");
    return decoder.decode(bytes);
}

qsizetype GbkByteLength(const QString& text)
{
    return ToGb18030(text).size();
}

}  // namespace lumivex
