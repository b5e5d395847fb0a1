#include "version.h"

#ifndef LUMIVEX_VERSION
#error "LUMIVEX_VERSION comes from the CMake project's version"
#endif

namespace lumivex {

QString Version()
{
    return QStringLiteral(LUMIVEX_VERSION);
}

QString VersionLine(const QString& program)
{
    return program + QLatin1Char(' ') + Version();
}

}  // namespace lumivex
