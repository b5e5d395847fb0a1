#include "tr.h"

#include <QCoreApplication>

namespace lumivex {

QString Tr(const char* source)
{
    return QCoreApplication::translate("lumivex", source);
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
