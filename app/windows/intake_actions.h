#pragma once
// How a picture comes in and what its load sets off: LoadPicture, the drop rules, the
// clipboard and screen routes, the open dialog, and the detection that opens the page of
// what the picture hides (on load and from the decode button).

#include "file_actions.h"
#include "main_area.h"
#include "page_context.h"
#include "picture_load.h"
#include "start_control.h"
#include "text_actions.h"
#include "view_actions.h"

#include <QImage>
#include <QObject>
#include <QStringList>

namespace lumivex::windows {

class IntakeActions : public QObject {
    Q_OBJECT
public:
    IntakeActions(PageContext& context, MainArea* main, PictureLoad* load, StartWindowControl* start,
                  FileActions* files, TextActions* texts, ViewActions* views, QObject* parent = nullptr);

    // Makes path the current picture, shows it, writes the summary line and the capacity
    // figures and runs the detection, which opens the page of what it found or else the
    // encode page.
    void loadPicture(const QString& path);
    // The drop rules for a list of dropped paths, in their order.
    void dropFiles(const QStringList& paths);
    // The clipboard's picture (left button) or the whole screen (right button) becomes
    // "cp.bmp" in the temp folder and is loaded.
    void takeClipboardOrScreen(Qt::MouseButton button);
    // A picture from the clipboard or the screen: saved as "cp.bmp" and loaded.
    void loadScratchPicture(const QImage& image);
    void openPictureDialog();
    // Runs the detection on the current picture and shows what it found; false when
    // nothing was found (no page is shown then).
    bool detectHidden();
    // The decode button: the detection, or the spectrum view page with its note.
    void decode();
    void openCurrentPicture();

private:
    void raiseToFront();

    PageContext& context_;
    MainArea* main_;
    PictureLoad* load_;
    StartWindowControl* start_;
    FileActions* files_;
    TextActions* texts_;
    ViewActions* views_;
};

// The filter of the picture open dialogs.
QString PictureFilter();

}  // namespace lumivex::windows
