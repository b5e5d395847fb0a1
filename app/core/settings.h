#pragma once
// The settings file "rado.ini" in the data folder: one INI section "open" with the keys
// "openfile" (folder of the file last written into a picture) and "openmark" (path of the
// watermark last chosen).

#include <QString>

namespace lumivex {

// The value of key in section "open"; "" when the file or the key is missing.
QString ReadSetting(const QString& key);
void WriteSetting(const QString& key, const QString& value);

}  // namespace lumivex
