#include "busy.h"

#include "core/engine.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>

namespace lumivex::windows {

BusyFeedback::BusyFeedback(AppModel& model, BusyIndicator* indicator, QObject* parent)
    : QObject(parent), model_(model), indicator_(indicator)
{
}

BusyFeedback::~BusyFeedback()
{
    if (installed_)
        SetEngineWaiter(nullptr);
    while (depth_ > 0)
        end();
}

void BusyFeedback::install()
{
    installed_ = true;
    SetEngineWaiter([this](QProcess& process, const std::function<bool()>& done, int timeoutMs) {
        waitForEngine(process, done, timeoutMs);
    });
}

void BusyFeedback::begin()
{
    if (depth_++ == 0) {
        operationEngineMs_ = 0;
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    }
    model_.enterBusy();
}

void BusyFeedback::end()
{
    if (depth_ == 0)
        return;
    model_.leaveBusy();
    if (--depth_ == 0) {
        if (indicator_)
            indicator_->stop();
        QGuiApplication::restoreOverrideCursor();
    }
}

void BusyFeedback::waitForEngine(QProcess& process, const std::function<bool()>& doneIf, int timeoutMs)
{
    const auto done = [&] { return doneIf ? doneIf() : process.state() == QProcess::NotRunning; };
    const qint64 start = clock_->nowMs();
    const bool ownCursor = depth_ == 0;
    if (ownCursor)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QEventLoop loop;
    connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    connect(&process, &QProcess::readyReadStandardOutput, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(timeoutMs);
    // The indicator shows once the operation's engine runs (or this run alone) have
    // taken half a second. The timer wakes when that time is due on the wall clock and
    // looks again (a timer may wake a little early); a clock moved by hand says so itself.
    const qint64 before = ownCursor ? 0 : operationEngineMs_;
    QTimer show;
    show.setSingleShot(true);
    const auto showWhenDue = [&] {
        const qint64 due = kIndicatorDelayMs - before - (clock_->nowMs() - start);
        if (due > 0) {
            show.start(int(due));
            return;
        }
        show.stop();
        if (indicator_ && indicator_->isHidden())
            indicator_->start();
    };
    connect(&show, &QTimer::timeout, this, showWhenDue);
    const QMetaObject::Connection moved = connect(clock_, &BusyClock::moved, this, showWhenDue);
    showWhenDue();
    if (process.state() != QProcess::NotRunning && !done())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    disconnect(moved);
    show.stop();
    const qint64 took = clock_->nowMs() - start;
    engineMs_ += took;
    if (ownCursor) {
        QGuiApplication::restoreOverrideCursor();
        if (indicator_)
            indicator_->stop();
    } else {
        operationEngineMs_ += took;
    }
}

void BusyFeedback::Pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace lumivex::windows
