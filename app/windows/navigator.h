#pragma once
// The operation panel's navigation: its height and slide, the one way a page is opened
// (close, wait, switch, open), the about page's opening and the mouse wheel.

#include "animation.h"
#include "model.h"
#include "panel.h"

#include <QObject>
#include <QTimer>
#include <functional>

namespace lumivex::windows {

class PanelNavigator : public QObject {
    Q_OBJECT
public:
    PanelNavigator(AppModel& model, OperationPanel* panel, QObject* parent = nullptr);

    void setClock(const AnimationClock& clock);
    const AnimationClock& clock() const { return clock_; }

    int height() const { return height_; }
    bool sliding() const { return timer_.isActive(); }

    // Starts the slide to target height (0 closes the panel) at speed; replaces a running one.
    void slidePanel(int target, int speed);
    // Closes the panel at speed + 1, waits waitMs with the window painting (300 ms; 200 ms
    // for the result pages), runs prepare (work the page needs before it shows, such as
    // engine runs, done while the panel is closed), switches the inner page, gives its
    // first control the keyboard's focus, updates the top buttons (selection None leaves
    // their looks) and opens the panel to the page's height (OperationPanel::pageHeight)
    // at speed.
    void openPage(InnerPage page, int speed = 2, int waitMs = 300, TopSelection selection = TopSelection::None,
                  const std::function<void()>& prepare = {});
    // The encode page with the encode button pressed; a load passes speed 5.
    void showEncodePage(int speed = 2);
    // The about page: close at speed 3, wait 200 ms, switch the outer page, open to 500
    // at speed 5 (which bounces back to 447).
    void openAbout();
    // Mouse wheel notches (positive: away from the user), while wheel scrolling is enabled.
    void wheelNotches(int notches);

    // Waits waitMs, painting, user input held; without fixed pauses only while the panel slides.
    void pause(int waitMs);

signals:
    void heightChanged(int height);
    // After a page switch: the page and the panel height at that moment.
    void pageSwitched(InnerPage page, int panelHeight);
    // A slide has come to rest.
    void panelSettled(int height);
    // The wheel moved the panel while the about page was shown and the panel closed.
    void wheelOverClosedAbout();

private:
    void tick();
    void setHeight(int height);

    AppModel& model_;
    OperationPanel* panel_;
    AnimationClock clock_;
    int height_ = 0;
    PanelSlide slide_;
    QTimer timer_;
};

}  // namespace lumivex::windows
