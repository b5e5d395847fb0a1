#pragma once
// A text hidden in a JPEG's coefficients (the JPEG mode): no QR symbol, the text itself in
// a file package under the reserved name kJpegTextName, its content the text's UTF-8
// bytes (see file_package.h). The package parser, the output naming and the refusals are
// the file write's; a package of that name found in a JPEG's coefficients is a text.

#include "file_package.h"

#include "core/result.h"

#include <QString>
#include <QtGlobal>

namespace lumivex {

// The package name of every text hidden in a JPEG's coefficients.
inline constexpr char kJpegTextName[] = "text.lxtext";

// The package of a text: its UTF-8 bytes under kJpegTextName.
QByteArray BuildJpegTextPackage(const QString& text);
// Whether a package found in a JPEG's coefficients is a text: the reserved name and a
// content that is UTF-8.
bool IsJpegTextPackage(const FilePackage& package);
// The text of such a package.
QString JpegTextOf(const FilePackage& package);

// The most UTF-8 bytes of text a JPEG takes whose payload capacity is payloadCapacity
// (JpegPayloadCapacity); negative when not even one fits.
qint64 JpegTextCapacityFor(qint64 payloadCapacity);
// The JPEG mode's fit test: Refused for an empty text (as WriteText refuses it),
// TooLarge ("不可写入：" and the text's bytes against the capacity) for one over
// JpegTextCapacityFor.
Status CheckJpegTextFits(qint64 payloadCapacity, const QString& text);

// Hides text in the JPEG picture's coefficients and writes "<name>_LXtext<n>.jpg" beside
// it; returns that path. The fit test first (CheckJpegTextFits against the picture's
// capacity), then the failures of WriteJpegPackage; Refused for a picture whose bytes are
// not a JPEG's, Unreadable for one the engine cannot keep (JpegPayloadCapacity). The
// picture is never changed and no output exists after a failure.
Expected<QString> WriteTextIntoJpeg(const QString& picture, const QString& text);

}  // namespace lumivex
