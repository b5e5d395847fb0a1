#pragma once
// Output pictures for the user: new files beside the source picture, named
//   DirOf(source) + StripExtension(NameOf(source)) + suffix + n + ".png"
// with n the smallest of 1 .. 99999 that names no existing file. A source without any
// folder gives a name in the current folder. No existing file is ever replaced: the file
// is written under a temporary name and renamed into place only where no file of that
// name exists at that moment.

#include "result.h"

#include <QByteArray>
#include <QString>

namespace lumivex {

// The first free output name for source and suffix; "" when all 99999 are taken.
QString FreeOutputPath(const QString& source, const QString& suffix);

// Copies the file from to the first free output name; returns the name written.
Expected<QString> CopyToFreeOutput(const QString& from, const QString& source, const QString& suffix);

// Writes bytes to path, replacing a file there (for destinations the user chose in a
// save dialog), through a temporary file so a failure leaves the old file intact.
Status WriteFileReplacing(const QString& path, const QByteArray& bytes);
// Copies a file to path the same way.
Status CopyFileReplacing(const QString& from, const QString& path);

}  // namespace lumivex
