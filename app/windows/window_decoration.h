#pragma once
// What makes the frameless window set look and move like one window: the decoration
// pictures (shadow, panel edge strip) and the dragger that moves the set with the mouse.

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

namespace lumivex::windows {

// Shadow and edge strip: pictures with per-pixel alpha that take no part in the mouse.
class DecorationWidget : public QWidget {
public:
    DecorationWidget(QPixmap (*picture)(qreal), QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap (*picture_)(qreal);
};

// Drags the whole window set when the left button goes down on a watched surface (the
// main window's background; the panel and whatever on it leaves the mouse alone) and
// the mouse then moves a few pixels, so clicks and double clicks stay clicks. The window
// system moves the window where it can (Wayland allows nothing else); otherwise the
// window follows the mouse.
class WindowDragger : public QObject {
public:
    explicit WindowDragger(QWidget* window);

    // backgroundOnly: presses that reach surface from its children (the picture area on
    // the main window) do not drag.
    void watch(QWidget* surface, bool backgroundOnly);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    QList<QWidget*> backgroundOnly_;
    bool pressed_ = false;
    bool manual_ = false;
    QPoint pressGlobal_;
    QPoint windowAtPress_;
};

}  // namespace lumivex::windows
