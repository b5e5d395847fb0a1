#pragma once
// The start window's comings and goings: its slide and fade in and out, and the hover
// timer that brings it in while the mouse rests well inside the main window in welcome
// mode and sends it away near the edges, except while the keyboard works in it (one of
// its links has the focus, or is about to get it).

#include "animation.h"
#include "model.h"
#include "start_window.h"

#include <QObject>
#include <QPointF>
#include <QRect>
#include <QTimer>

namespace lumivex::windows {

class StartWindowControl : public QObject {
    Q_OBJECT
public:
    // mainRect: the main window's rectangle in topLevel's coordinates; the start window
    // stands 55 pixels in from its left and bottom edges.
    StartWindowControl(AppModel& model, StartWindow* window, QWidget* topLevel, QRect mainRect,
                       QObject* parent = nullptr);

    static constexpr int kHoverPeriodMs = 200;

    void setTickInterval(int ms);
    // focusLink: the keyboard's focus goes to the first link as soon as the window shows.
    void bringIn(bool focusLink = false);
    void sendAway();
    // Makes the window visible at whatever height it has (the wheel over the closed about page).
    void reveal();

    // The hover rule for a mouse position on the screen and whether the main window has
    // the focus; the hover timer calls it every 200 ms with the real cursor.
    void hoverCheck(QPointF globalPos, bool focused);
    // Turns the hover timer off (tests drive hoverCheck themselves) or on again.
    void setHoverTracking(bool on);

    StartWindowState state() const { return state_; }
    bool sliding() const { return timer_.isActive(); }
    QRect mainRectOnScreen() const;

signals:
    // A slide in or out has come to rest.
    void settled();

private:
    void tick();
    void hoverTick();
    void layout();

    AppModel& model_;
    StartWindow* window_;
    QWidget* topLevel_;
    QRect mainRect_;
    bool keyboardHolds() const;

    StartWindowState state_;
    bool focusPending_ = false;
    StartSlide slide_;
    QTimer timer_;
    QTimer hoverTimer_;
};

}  // namespace lumivex::windows
