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
// This class also carries the operations of the windows: LoadPicture and the intake
// routes, the page switch (OpenPage, SlidePanel, ShowEncodePage), the start window's
// animations, the mouse wheel and the hover timer.

#include "animation.h"
#include "busy.h"
#include "intake.h"
#include "main_area.h"
#include "model.h"
#include "operations.h"
#include "panel.h"
#include "start_window.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QImage>
#include <QTimer>
#include <QWidget>

namespace lumivex::windows {

// Where the time of the last LoadPicture went, in milliseconds from its start; -1 for a
// step that did not happen.
struct LoadTiming {
    qint64 read = -1;            // the file was opened and its size known
    qint64 effectDone = -1;      // the loading effect ended
    qint64 detectStart = -1;     // the detection began (engine runs)
    qint64 detectDone = -1;
    qint64 decodeDone = -1;      // the picture for the box was decoded (off the UI thread)
    qint64 pageSwitched = -1;    // the page was switched (after the close and the pause)
    qint64 panelOpen = -1;       // the panel had slid fully open
    qint64 detectEngineMs = 0;   // time spent inside engine runs during the detection
};

class WindowSet : public QWidget {
    Q_OBJECT
public:
    WindowSet(AppModel& model, Operations operations, Notifier& notifier, QWidget* parent = nullptr);
    ~WindowSet() override;

    static constexpr int kMainLeft = 3;
    static constexpr int kMainTop = 24;

    // Milliseconds between animation ticks: the panel slide and the start window.
    void setTickIntervals(int panelMs, int startMs);
    static constexpr int kPanelTickMs = 15;
    static constexpr int kStartTickMs = 10;
    static constexpr int kHoverPeriodMs = 200;

    // --- intake ---------------------------------------------------------------------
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

    // --- navigation -----------------------------------------------------------------
    void slidePanel(int target, int speed);
    // Closes the panel at speed + 1, pauses waitMs with the window painting, switches to
    // the inner page, updates the top buttons (selection None leaves their looks), and
    // opens the panel to height at speed.
    void openPage(int index, int height, int speed, int waitMs = 300, TopSelection selection = TopSelection::None);
    void showEncodePage(int speed = 2);
    void showWriteResult(const QString& output, int kind);
    void showTooLarge(const QString& text);
    void showFoundText(const QString& text);
    void showFoundFile(const FilePackage& package);
    void openSpectrumPage(bool withNote);
    // Runs the detection on the current picture and shows what it found; false when
    // nothing was found (no page is shown then).
    bool detectHidden();
    void openHelp();
    void wheelNotches(int notches);

    void bringStartWindow();
    void sendStartWindowAway();
    // The hover rule for a mouse position on the screen and whether the main window has
    // the focus; the hover timer calls it every 200 ms with the real cursor.
    void hoverCheck(QPointF globalPos, bool focused);
    // Turns the hover timer off (tests drive hoverCheck themselves) or on again.
    void setHoverTracking(bool on);

    // --- state, for the application and its tests --------------------------------------
    AppModel& model() { return model_; }
    MainArea* mainArea() const { return main_; }
    OperationPanel* panel() const { return panel_; }
    StartWindow* startWindow() const { return start_; }
    QWidget* shadowWidget() const { return shadow_; }
    QWidget* edgeStrip() const { return strip_; }
    BusyFeedback& busy() { return *busy_; }
    int panelHeight() const { return panelHeight_; }
    bool panelSliding() const { return panelTimer_.isActive(); }
    StartWindowState startState() const { return startState_; }
    bool startSliding() const { return startTimer_.isActive(); }
    QRect mainRectOnScreen() const;
    const LoadTiming& lastLoadTiming() const { return timing_; }
    // Waits (painting, user input held) until the panel and start window animations have
    // stopped and the picture decode has finished, at most timeoutMs.
    bool settle(int timeoutMs = 5000);

signals:
    // After OpenPage switched the inner page: the page and the panel height at that moment.
    void pageSwitched(int page, int panelHeight);
    void panelSettled(int height);

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setPanelHeight(int height);
    void layoutPanel();
    void layoutStartWindow();
    void updateMask();
    void panelTick();
    void startTick();
    void hoverTick();
    void showCapacity();
    void changeDepth(int delta);
    void writeFileButton();
    void openCurrentPicture();
    void saveWriteResultAs();
    void saveFoundFile();
    void copyFoundText();
    void waitForDecode();
    void raiseToFront();
    QString tempPath(const QString& name) const;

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
    QObject* dragger_;

    int panelHeight_ = 0;
    PanelSlide panelSlide_;
    QTimer panelTimer_;
    StartWindowState startState_;
    StartSlide startSlide_;
    QTimer startTimer_;
    QTimer hoverTimer_;

    QFutureWatcher<QImage> decode_;
    int decodeGeneration_ = 0;
    bool decodeStretched_ = false;
    QElapsedTimer loadClock_;
    LoadTiming timing_;
    bool loadOpening_ = false;
    bool composited_ = true;    // the desktop blends translucent windows  // the page a load opened is still sliding open
};

}  // namespace lumivex::windows
