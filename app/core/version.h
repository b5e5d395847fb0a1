#pragma once
// The product's version, as the project's build names it (one place: the CMake project).

#include <QString>

namespace lumivex {

// "0.8.0": major.minor.patch.
QString Version();

// What a program prints for --version: its name, a blank and the version, e.g.
// "lumivex-cli 0.8.0".
QString VersionLine(const QString& program);

}  // namespace lumivex
