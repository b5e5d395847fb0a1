#pragma once
// What the page actions share: the application state, the operations they call, the
// way failures reach the user, the panel with its pages and navigation, the busy
// feedback, and the window that parents their dialogs.

#include "busy.h"
#include "model.h"
#include "navigator.h"
#include "operations.h"
#include "panel.h"

#include "core/notifier.h"
#include "core/tr.h"

#include <QString>

class QWidget;

namespace lumivex::windows {

struct PageContext {
    AppModel& model;
    Operations& operations;
    Notifier& notifier;
    OperationPanel* panel;
    PanelNavigator* navigator;
    BusyFeedback* busy;
    QWidget* window;

    // A failure message box: title "错误", the text as the operation gave it.
    void fail(const QString& text) const { notifier.error(ErrorTitle(), text); }
    // The save dialog for a picture: a name ending in .jpg or .jpeg is taken only after
    // the user confirmed the warning that such a copy loses what it hides; for a JPEG that
    // stayed a JPEG (jpeg), a name ending otherwise, after the warning that a program
    // taking the name at its word would re-encode the copy. "" when the user cancelled or
    // declined.
    QString choosePictureSavePath(const SaveRequest& request, bool jpeg = false) const;
    // Opens path with the desktop's "open" action; when that fails (no program for the
    // type, the file gone) the user is told "打开文件失败：" and the path.
    void openWithDesktop(const QString& path) const;
    // "另存为" for a picture the application wrote (output): the save dialog starts in the
    // current picture's folder, and the copy replaces only the file the user chose there.
    // A JPEG output is offered as a JPEG (".jpg"), a PNG as a PNG.
    void saveWrittenPictureAs(const QString& output) const;
};

// The warning for a picture saved under a lossy name.
QString LossySaveWarning(const QString& path);
// The warning for a JPEG that stayed a JPEG saved under another name.
QString NonJpegSaveWarning(const QString& path);

}  // namespace lumivex::windows
