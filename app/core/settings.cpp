#include "settings.h"

#include "data_folder.h"

#include <QSettings>

namespace lumivex {

namespace {
QString SettingsPath()
{
    const DataFolder* folder = CurrentDataFolder();
    return folder ? folder->settingsPath() : QString();
}
}  // namespace

QString ReadSetting(const QString& key)
{
    const QString path = SettingsPath();
    if (path.isEmpty())
        return QString();
    QSettings settings(path, QSettings::IniFormat);
    return settings.value(QStringLiteral("open/") + key).toString();
}

void WriteSetting(const QString& key, const QString& value)
{
    const QString path = SettingsPath();
    if (path.isEmpty())
        return;
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(QStringLiteral("open/") + key, value);
    settings.sync();
}

namespace {
const QString kKeepJpegKey = QStringLiteral("keepjpeg");
}  // namespace

bool ReadKeepJpeg()
{
    return ReadSetting(kKeepJpegKey) != QLatin1String("0");
}

void WriteKeepJpeg(bool keep)
{
    WriteSetting(kKeepJpegKey, keep ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace lumivex
