#include "navigator.h"

#include "busy.h"

#include <QEventLoop>

namespace lumivex::windows {

PanelNavigator::PanelNavigator(AppModel& model, OperationPanel* panel, QObject* parent)
    : QObject(parent), model_(model), panel_(panel)
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(clock_.panelTickMs);
    connect(&timer_, &QTimer::timeout, this, &PanelNavigator::tick);
}

void PanelNavigator::setClock(const AnimationClock& clock)
{
    clock_ = clock;
    timer_.setInterval(clock_.panelTickMs);
}

void PanelNavigator::slidePanel(int target, int speed)
{
    if (!StartPanelSlide(slide_, height_, target, speed))
        return;
    if (!timer_.isActive())
        timer_.start();
}

void PanelNavigator::pause(int waitMs)
{
    if (clock_.fixedPauses) {
        BusyFeedback::Pause(waitMs);
        return;
    }
    if (!timer_.isActive())
        return;
    // The slide's own end, not a clock, ends the wait.
    QEventLoop loop;
    connect(this, &PanelNavigator::panelSettled, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void PanelNavigator::openPage(InnerPage page, int speed, int waitMs, TopSelection selection,
                              const std::function<void()>& prepare)
{
    BusyScope busy(model_);
    slidePanel(0, speed + 1);
    pause(waitMs);
    if (prepare)
        prepare();
    panel_->setInnerPage(page);
    panel_->focusFirstControl(page);
    if (selection != TopSelection::None)
        panel_->setTopSelection(selection);
    emit pageSwitched(page, height_);
    slidePanel(panel_->pageHeight(page), speed);
}

void PanelNavigator::showEncodePage(int speed)
{
    openPage(InnerPage::Encode, speed, 300, TopSelection::Encode);
}

void PanelNavigator::openAbout()
{
    BusyScope busy(model_);
    slidePanel(0, 3);
    pause(200);
    panel_->setOuterPage(OuterPage::About);
    slidePanel(kAboutHeight, 5);
}

void PanelNavigator::wheelNotches(int notches)
{
    if (!model_.wheelEnabled() || notches == 0)
        return;
    AddWheelNotches(slide_, notches);
    if (!timer_.isActive())
        timer_.start();
    if (panel_->outerPage() == OuterPage::About && height_ == 0)
        emit wheelOverClosedAbout();
}

void PanelNavigator::tick()
{
    setHeight(PanelSlideTick(slide_, height_));
    if (!slide_.running) {
        timer_.stop();
        emit panelSettled(height_);
    }
}

void PanelNavigator::setHeight(int height)
{
    if (height == height_)
        return;
    height_ = height;
    emit heightChanged(height_);
}

}  // namespace lumivex::windows
