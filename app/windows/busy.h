#pragma once
// Feedback while the application works: engine runs and the short pauses of the page
// switches keep the window painting and its timers running, but hold the user's input
// until they are over, so operations keep their order. During an operation the cursor
// shows busy; once the operation's engine runs have taken half a second together, the
// indicator comes up and stays until the operation ends (through the gaps between runs,
// where the application itself may be busy). Quick operations never show it.

#include "model.h"
#include "widgets.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QProcess;

namespace lumivex::windows {

// The clock the feedback measures engine runs by and times its indicator on, in
// milliseconds. The real one counts wall time; a clock that is moved by hand emits moved()
// each time, so the feedback looks again whether the indicator is due.
class BusyClock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual qint64 nowMs() const = 0;

signals:
    void moved();
};

class WallClock : public BusyClock {
public:
    explicit WallClock(QObject* parent = nullptr) : BusyClock(parent) { started_.start(); }
    qint64 nowMs() const override { return started_.elapsed(); }

private:
    QElapsedTimer started_;
};

class BusyFeedback : public QObject {
    Q_OBJECT
public:
    BusyFeedback(AppModel& model, BusyIndicator* indicator, QObject* parent = nullptr);
    ~BusyFeedback() override;

    // Makes RunEngine wait through waitForEngine (until this object is destroyed).
    void install();

    // One operation: the model is busy and the cursor shows it until the matching end().
    void begin();
    void end();

    // Waits for an engine run (until done(), the process's end or timeoutMs) with the
    // event loop running but user input held; without done, until the process ends.
    void waitForEngine(QProcess& process, const std::function<bool()>& done = {}, int timeoutMs = 24 * 3600 * 1000);

    // Total milliseconds spent waiting for engine runs so far.
    qint64 engineMs() const { return engineMs_; }

    // Puts another clock in place of the wall clock (not owned; it must outlive the
    // waits it times).
    void setClock(BusyClock* clock) { clock_ = clock ? clock : &wallClock_; }

    // Waits ms milliseconds the same way.
    static void Pause(int ms);

    // Milliseconds an engine run may take before the indicator shows.
    static constexpr int kIndicatorDelayMs = 500;

    class Scope {
    public:
        explicit Scope(BusyFeedback& feedback) : feedback_(feedback) { feedback_.begin(); }
        ~Scope() { feedback_.end(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        BusyFeedback& feedback_;
    };

private:
    AppModel& model_;
    QPointer<BusyIndicator> indicator_;
    WallClock wallClock_;
    BusyClock* clock_ = &wallClock_;
    int depth_ = 0;
    bool installed_ = false;
    qint64 operationEngineMs_ = 0;  // engine time of the current operation
    qint64 engineMs_ = 0;
};

}  // namespace lumivex::windows
