#include "operations.h"

#include "workflows/file_search.h"
#include "workflows/file_write.h"

#include <QDesktopServices>
#include <QUrl>

namespace lumivex::windows {

Operations Operations::Real()
{
    Operations operations;
    operations.detect = [](const QString& picture, Notifier& notifier) { return DetectHidden(picture, notifier); };
    operations.writeFile = [](const QString& picture, const QString& file, int depth, bool automatic) {
        return WriteFile(picture, file, depth, automatic);
    };
    operations.extractFoundFile = [](const FilePackage& package) { return ExtractFoundFile(package); };
    operations.openFile = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    return operations;
}

}  // namespace lumivex::windows
