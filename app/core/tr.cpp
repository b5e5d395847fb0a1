#include "tr.h"

#include <QCoreApplication>

namespace lumivex {

QString Tr(const char* source)
{
    return QCoreApplication::translate("lumivex", source);
}

QString ErrorTitle()
{
    return Tr("错误");
}

}  // namespace lumivex
