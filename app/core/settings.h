#pragma once
// The settings file "rado.ini" in the data folder: one INI section "open" with the keys
// "openfile" (folder of the file last written into a picture), "openmark" (path of the
// watermark last chosen) and "keepjpeg" (whether writing into a JPEG keeps it a JPEG).

#include <QString>

namespace lumivex {

// The value of key in section "open"; "" when the file or the key is missing.
QString ReadSetting(const QString& key);
void WriteSetting(const QString& key, const QString& value);

// Whether a file or a text written into a JPEG picture goes into its coefficients, so the
// output stays a JPEG ("keepjpeg" = "1"), or into its pixels as a PNG ("0"). On until the
// user turns it off: the photos people keep and send are JPEGs, and a PNG several times
// their size gives away that something was done to them.
bool ReadKeepJpeg();
void WriteKeepJpeg(bool keep);

}  // namespace lumivex
