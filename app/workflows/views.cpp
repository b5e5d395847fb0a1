#include "views.h"

#include "core/data_folder.h"
#include "core/engine.h"
#include "core/output.h"
#include "core/picture_info.h"
#include "core/tr.h"

#include <QFile>
#include <QFileInfo>

namespace lumivex {

namespace {

void RemoveViews()
{
    for (int n = 0; n <= 3; ++n)
        QFile::remove(ViewPath(n));
}

}  // namespace

QString ViewPath(int n)
{
    const DataFolder* data = CurrentDataFolder();
    if (!data || n < 0 || n > 3)
        return QString();
    return data->temp(QStringLiteral("dtf%1.png").arg(n));
}

Status MakeViews(const QString& picture)
{
    const DataFolder* data = CurrentDataFolder();
    if (!data || !data->ensureTemp())
        return Failure{FailKind::WriteFailed, Tr("临时文件创建失败：") + (data ? data->tempDir() : QString())};

    const QStringList runs[] = {
        {QStringLiteral("de_dtf_3"), picture, ViewPath(3)},
        {QStringLiteral("de_dtf"), picture, ViewPath(0), QStringLiteral("0")},
        {QStringLiteral("de_dtf"), picture, ViewPath(1), QStringLiteral("1")},
        {QStringLiteral("de_dtf"), picture, ViewPath(2), QStringLiteral("2")},
    };
    for (const QStringList& arguments : runs) {
        const EngineRun run = RunEngine(arguments);
        if (!run.succeeded()) {
            RemoveViews();
            // The first run is the picture's first decode.
            if (&arguments == &runs[0])
                return UnreadablePicture(picture, run);
            return Failure{FailKind::EngineFailed,
                           WithReason(Tr("无法生成隐藏空间视图：") + picture, run.reason())};
        }
    }
    for (int n = 0; n <= 3; ++n) {
        if (!QFileInfo::exists(ViewPath(n))) {
            RemoveViews();
            return Failure{FailKind::EngineFailed, Tr("无法生成隐藏空间视图：") + picture};
        }
    }
    return Success();
}

Expected<QString> ShowViewPath(int n, const QString& currentPicture)
{
    if (n < 0 || n > 3)
        return Failure{FailKind::Refused, Tr("无效的通道代码：") + QString::number(n)};
    const QString path = ViewPath(n);
    if (path.isEmpty())
        return Failure{FailKind::WriteFailed, Tr("临时文件创建失败：") + QStringLiteral("Lumivex_Data")};
    if (!QFileInfo::exists(path)) {
        if (const Status made = MakeViews(currentPicture); !made)
            return made.failure();
    }
    return path;
}

QString ExportTag(int code)
{
    static const char* const kTags[] = {"[B]", "[G]", "[R]", "[RGB]"};
    return code >= 0 && code <= 3 ? QString::fromLatin1(kTags[code]) : QString();
}

Expected<QString> ExportView(const QString& picture, int code)
{
    if (code < 0 || code > 3)
        return Failure{FailKind::Refused, Tr("无效的通道代码：") + QString::number(code)};
    const Status made = MakeViews(picture);
    if (!made)
        return made.failure();
    return CopyToFreeOutput(ViewPath(code), picture, QStringLiteral("_LX") + ExportTag(code));
}

}  // namespace lumivex
