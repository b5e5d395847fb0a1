#include "tr.h"

#include <QCoreApplication>

namespace lumivex {

QString Tr(const char* source, const char* disambiguation)
{
    return QCoreApplication::translate("lumivex", source, disambiguation);
}

QString WithReason(const QString& text, const QString& reason)
{
    return Tr("%1（%2）").arg(text, reason);
}

QString ErrorTitle()
{
    return Tr("错误");
}

}  // namespace lumivex
