#pragma once
// The operations of the workflows that the windows call, and the dialogs they ask the user
// through, gathered so that tests can put recorders or fakes in their place. Real() binds
// the library functions and Qt's dialogs.

#include "core/notifier.h"
#include "core/result.h"
#include "workflows/detect.h"
#include "workflows/file_package.h"

#include <QString>
#include <functional>

class QWidget;

namespace lumivex::windows {

// What a save dialog is opened with.
struct SaveRequest {
    QString title;         // "" for the platform's own
    QString proposedPath;  // the folder (ending in a separator) or a whole proposed path
    QString defaultSuffix; // added when the user types a name without one
    QString filter;        // Qt filter text; "" for all files
};

struct Operations {
    // What the picture hides: a text first, then a file.
    std::function<Detection(const QString& picture, Notifier& notifier)> detect;
    // Hides file in picture; see WriteFile.
    std::function<Expected<QString>(const QString& picture, const QString& file, int depth, bool automatic)> writeFile;
    // Writes a found file into the scratch folder "defile"; returns its path.
    std::function<Expected<QString>(const FilePackage& package)> extractFoundFile;
    // Opens a file with the desktop's "open" action for its type.
    std::function<bool(const QString& path)> openFile;

    // The dialogs: the chosen path in native form, "" when the user cancelled.
    std::function<QString(QWidget* parent, const QString& title, const QString& folder, const QString& filter)> chooseOpenPath;
    std::function<QString(QWidget* parent, const SaveRequest& request)> chooseSavePath;
    // A yes/no question; true for yes.
    std::function<bool(QWidget* parent, const QString& title, const QString& text)> confirm;

    static Operations Real();
};

}  // namespace lumivex::windows
