#pragma once
// The operations of the workflows that the windows call, gathered so that tests can put
// recorders or fakes in their place. Real() binds the library functions.

#include "core/notifier.h"
#include "core/result.h"
#include "workflows/detect.h"
#include "workflows/file_package.h"

#include <QString>
#include <functional>

class QWidget;

namespace lumivex::windows {

struct Operations {
    // What the picture hides: a text first, then a file.
    std::function<Detection(const QString& picture, Notifier& notifier)> detect;
    // Hides file in picture; see WriteFile.
    std::function<Expected<QString>(const QString& picture, const QString& file, int depth, bool automatic)> writeFile;
    // Writes a found file into the scratch folder "defile"; returns its path.
    std::function<Expected<QString>(const FilePackage& package)> extractFoundFile;
    // Opens a file with the desktop's "open" action for its type.
    std::function<bool(const QString& path)> openFile;
    // Opens the batch window; empty while the application has none.
    std::function<void(QWidget* parent)> openBatch;

    static Operations Real();
};

}  // namespace lumivex::windows
