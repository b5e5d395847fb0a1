#include "start_control.h"

#include <QCursor>
#include <QWidget>

namespace lumivex::windows {

StartWindowControl::StartWindowControl(AppModel& model, StartWindow* window, QWidget* topLevel, QRect mainRect,
                                       QObject* parent)
    : QObject(parent), model_(model), window_(window), topLevel_(topLevel), mainRect_(mainRect)
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(AnimationClock().startTickMs);
    connect(&timer_, &QTimer::timeout, this, &StartWindowControl::tick);
    hoverTimer_.setInterval(kHoverPeriodMs);
    connect(&hoverTimer_, &QTimer::timeout, this, &StartWindowControl::hoverTick);
    hoverTimer_.start();
    layout();
}

void StartWindowControl::setTickInterval(int ms)
{
    timer_.setInterval(ms);
}

void StartWindowControl::bringIn(bool focusLink)
{
    focusPending_ = focusPending_ || focusLink;
    state_.visible = true;
    StartBringIn(slide_, state_);
    if (!timer_.isActive())
        timer_.start();
    layout();
}

void StartWindowControl::sendAway()
{
    // Already gone: restarting the run would change nothing that shows.
    focusPending_ = false;
    if (state_.height == 0 && !state_.visible && !slide_.running)
        return;
    StartSendAway(slide_, state_);
    if (!timer_.isActive())
        timer_.start();
}

void StartWindowControl::reveal()
{
    state_.visible = true;
    layout();
}

void StartWindowControl::tick()
{
    state_ = StartSlideTick(slide_, state_);
    layout();
    if (!slide_.running) {
        timer_.stop();
        emit settled();
    }
}

void StartWindowControl::layout()
{
    const int h = state_.height;
    window_->setGeometry(mainRect_.left() + 55, mainRect_.bottom() + 1 - 55 - h, StartWindow::kWidth, h);
    window_->setOpacityLevel(state_.opacity);
    window_->setVisible(state_.visible && h > 0);
    if (focusPending_ && window_->isVisible()) {
        focusPending_ = false;
        if (!window_->links().isEmpty())
            window_->links().front()->setFocus(Qt::OtherFocusReason);
    }
}

bool StartWindowControl::keyboardHolds() const
{
    return focusPending_ || window_->isAncestorOf(topLevel_->focusWidget());
}

QRect StartWindowControl::mainRectOnScreen() const
{
    return QRect(topLevel_->mapToGlobal(mainRect_.topLeft()), mainRect_.size());
}

void StartWindowControl::hoverCheck(QPointF globalPos, bool focused)
{
    const QRect main = mainRectOnScreen();
    if (HoverInside(globalPos.x(), globalPos.y(), main.left(), main.top(), main.width(), main.height())) {
        if (model_.welcomeMode() && focused)
            bringIn();
    } else if (!keyboardHolds()) {
        sendAway();
    }
}

void StartWindowControl::setHoverTracking(bool on)
{
    if (on)
        hoverTimer_.start();
    else
        hoverTimer_.stop();
}

void StartWindowControl::hoverTick()
{
    if (!topLevel_->isVisible())
        return;
    hoverCheck(QCursor::pos(), topLevel_->isActiveWindow());
}

}  // namespace lumivex::windows
