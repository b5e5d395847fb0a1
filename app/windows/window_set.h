#pragma once
// The window set: the main window, its shadow, the operation panel with its edge strip,
// and the start window, held as children of one frameless translucent top-level window.
// They move as one whether the user drags the main window or the open panel, which
// works alike on X11, Wayland and Windows.
//
// Geometry, in the top-level window's coordinates (main window at M = kMainOrigin):
//   shadow        M + (-3, -2), 492 x 492
//   main window   M, 485 x 485
//   panel         M + (1, 485 - h), 484 x h, h = 0 (closed) .. about 500
//   edge strip    panel's top-left + (0, -3), 488 x 3 (shown while the panel is open)
//   start window  M + (55, 485 - 55 - s), 375 x s, s = 0 .. 110
//
// The keyboard: Tab goes from the picture area to the start window's links, the panel's
// top buttons and page, and the main window's minimize and close buttons; in welcome mode
// Tab from the picture area brings the start window in, as resting the mouse there does.
// Ctrl+O, Ctrl+V, F1 and Ctrl+Q do what the start window's links do. A focus ring shows
// the control that has the focus.
//
// This class builds the set and keeps its geometry; each job lives in its own part:
//   PictureLoad          decoding the picture for the box
//   PanelNavigator       panel height and slide, page switch, wheel
//   StartWindowControl   start window animations and hover
//   IntakeActions        LoadPicture, intake routes, detection
//   FileActions, TextActions, MarkActions, ViewActions   the pages' commands

#include "busy.h"
#include "file_actions.h"
#include "intake_actions.h"
#include "main_area.h"
#include "mark_actions.h"
#include "model.h"
#include "navigator.h"
#include "operations.h"
#include "page_context.h"
#include "panel.h"
#include "picture_load.h"
#include "start_control.h"
#include "start_window.h"
#include "text_actions.h"
#include "view_actions.h"

#include <QPointer>
#include <QWidget>
#include <memory>

namespace lumivex::windows {

class WindowSet : public QWidget {
    Q_OBJECT
public:
    WindowSet(AppModel& model, Operations operations, Notifier& notifier, QWidget* parent = nullptr);
    ~WindowSet() override;

    static constexpr int kMainLeft = 3;
    static constexpr int kMainTop = 24;

    // The animations' tick intervals and pauses (tests run them fast).
    void setClock(const AnimationClock& clock);

    // The help link: the about page, the start window sent away.
    void openHelp();
    // Escape on the about page: back to the encode page once a picture is loaded, else
    // the panel closes and the start window, where the help link is, comes back.
    void leaveAbout();

    // --- parts and state, for the application and its tests ------------------------------
    AppModel& model() { return model_; }
    MainArea* mainArea() const { return main_; }
    OperationPanel* panel() const { return panel_; }
    StartWindow* startWindow() const { return start_; }
    QWidget* shadowWidget() const { return shadow_; }
    QWidget* edgeStrip() const { return strip_; }
    BusyFeedback& busy() { return *busy_; }
    PanelNavigator* navigator() const { return navigator_; }
    StartWindowControl* startControl() const { return startControl_; }
    IntakeActions* intake() const { return intake_; }
    FileActions* fileActions() const { return files_; }
    TextActions* textActions() const { return texts_; }
    MarkActions* markActions() const { return marks_; }
    ViewActions* viewActions() const { return views_; }
    PictureLoad* pictureLoad() const { return load_; }
    FocusRing* focusRing() const { return ring_; }
    // The operations the pages call, for a caller that watches them (the load benchmark).
    Operations& operations() { return operations_; }
    int panelHeight() const { return navigator_->height(); }
    QRect mainRectOnScreen() const { return startControl_->mainRectOnScreen(); }
    // Waits (painting, user input held) until the panel, start window and strip
    // animations have come to rest and the picture decode has reached the box, each told
    // by its own signal; timeoutMs only guards against a wait that would never end.
    // Returns whether everything is at rest.
    bool settle(int timeoutMs = 60000);

signals:
    // "批量" on the start window: the application opens its batch window.
    void batchRequested();

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutPanel();
    void updateMask();
    void addShortcuts();

    AppModel& model_;
    Operations operations_;
    Notifier& notifier_;

    QWidget* shadow_;
    MainArea* main_;
    OperationPanel* panel_;
    QWidget* strip_;
    StartWindow* start_;
    BusyIndicator* indicator_;
    BusyFeedback* busy_;
    QPointer<FocusRing> ring_;

    PanelNavigator* navigator_;
    StartWindowControl* startControl_;
    PictureLoad* load_;
    std::unique_ptr<PageContext> context_;
    FileActions* files_;
    TextActions* texts_;
    MarkActions* marks_;
    ViewActions* views_;
    IntakeActions* intake_;

    bool composited_ = true;  // the desktop blends translucent windows
};

}  // namespace lumivex::windows
