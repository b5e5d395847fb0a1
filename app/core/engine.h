#pragma once
// Runs the engine with an argument list (never a shell or a command string, so no path can
// change what runs), waiting until its answer is there, within a time limit.
//
// The engine serves the runs of one process through one session (engine_session.h),
// started on first use: the process start is paid once, and consecutive verbs on one
// picture decode it once. A session that has died is started again for the next run; an
// engine that cannot serve a session (an older engine file in the data folder) gets a
// process per run. The display verbs always run as processes of their own. Callers see
// the same outcome whichever way the run went.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace lumivex {

struct EngineRun {
    bool started = false;   // false: the engine file is missing or cannot be executed
    bool crashed = false;   // the process died from a signal or was killed
    bool timedOut = false;  // ended by its time limit (crashed is set too)
    int exitCode = -1;      // valid when started && !crashed
    int limitMs = 0;        // the time limit the run had
    QString errorText;      // what the engine wrote on stderr, trimmed

    bool succeeded() const { return started && !crashed && exitCode == 0; }
    // The reason for a failure in the user's language (the engine's line through
    // EngineReasonText, engine_reason.h), for showing to the user; "" on success.
    QString reason() const;
};

// Runs the engine of the current data folder with these arguments (verb first) and
// blocks until it has answered or its time limit has passed.
EngineRun RunEngine(const QStringList& arguments);
// The same with an explicit engine executable.
EngineRun RunEngineAt(const QString& enginePath, const QStringList& arguments);

// The time limit of an engine run, in milliseconds: 30 s plus 5 s per million pixels of
// the largest picture it works on (the first path after the verb; for resize also the size
// asked for), sized from the file's header. A display verb gets 10 minutes more, the time
// its windows stay open. Generous on a busy machine: the slowest verb takes well under a
// second per million pixels.
int EngineTimeLimitMs(const QStringList& arguments);
// For tests: every run's limit becomes ms (0 restores the rule above).
void SetEngineTimeLimitForTests(int ms);

// Starts this thread's engine session now when none is running, so that the engine gets
// ready (its picture codecs load) while the caller goes on; the first run would start it
// otherwise.
void StartEngineSession();
// Ends this process's engine session (it is started again on the next run).
void EndEngineSession();
// The session's process id; 0 when no session is running.
qint64 EngineSessionProcessId();

// An engine run started now and finished later, so that it can go on beside other work;
// always a process of its own. Destroying a run that was neither finished nor cancelled
// waits for it to end.
class StartedEngine {
public:
    explicit StartedEngine(const QStringList& arguments);  // the current data folder's engine
    StartedEngine(const QString& enginePath, const QStringList& arguments);
    ~StartedEngine();
    StartedEngine(const StartedEngine&) = delete;
    StartedEngine& operator=(const StartedEngine&) = delete;

    // Waits (through the engine waiter) until the run has ended or its time limit has
    // passed and returns its outcome; later calls return the same outcome.
    EngineRun finish();
    // Stops the run when its result is no longer wanted; an output the engine had not
    // renamed into place yet is never written.
    void cancel();

private:
    std::unique_ptr<QProcess> process_;
    EngineRun run_;
    bool done_ = false;
    qint64 startedAt_ = 0;
    qint64 pid_ = 0;
};

// A run handed to this thread's session now and answered later, so that the engine works
// on it while the caller does something else. The session serves runs in the order they
// were asked for: any other run on this thread first waits for this one's answer. Where no
// session serves (another thread, an engine without sessions, a run already queued), the
// run is made when it is finished. Destroying an unfinished run waits for it.
class QueuedEngineRun {
public:
    explicit QueuedEngineRun(const QStringList& arguments);  // the current data folder's engine
    ~QueuedEngineRun();
    QueuedEngineRun(const QueuedEngineRun&) = delete;
    QueuedEngineRun& operator=(const QueuedEngineRun&) = delete;

    // Waits until the run has been answered (or made) and returns its outcome; later calls
    // return the same outcome.
    EngineRun finish();

private:
    QString enginePath_;
    QStringList arguments_;
    struct SessionSlot* slot_ = nullptr;  // the session that has the request; null: made at finish()
    EngineRun run_;
    bool done_ = false;
};

// Gives the thread it lives on an engine session of its own (another thread's runs can
// then go on beside the application thread's, each decoding its pictures once); the
// session ends with it. Without one, a thread other than the application's runs every
// engine as a process of its own.
class OwnEngineSession {
public:
    OwnEngineSession();
    ~OwnEngineSession();
    OwnEngineSession(const OwnEngineSession&) = delete;
    OwnEngineSession& operator=(const OwnEngineSession&) = delete;

private:
    std::unique_ptr<struct SessionSlot> slot_;
    struct SessionSlot* previous_ = nullptr;
};

// How engine runs wait. The waiter returns once done() is true, the process has ended, or
// timeoutMs have passed. The default blocks; the windows install a waiter that keeps
// repainting while user input stays blocked.
using EngineWaiter = std::function<void(QProcess& process, const std::function<bool()>& done, int timeoutMs)>;
void SetEngineWaiter(EngineWaiter waiter);

namespace detail {
// Removes what an engine process killed mid-run may have left of its outputs: the staged
// file the engine writes before renaming it into place (beside each path argument,
// "." + name + ".tmp-" + process id + the name's extension). Nothing else is touched.
void RemoveStagedOutputs(const QStringList& arguments, qint64 processId);

// Waits for done() through the installed waiter, then blockingly, until the deadline;
// true when done() became true.
bool WaitForEngine(QProcess& process, const std::function<bool()>& done, qint64 deadlineMs);

// A process (not started) running the engine at enginePath with arguments, without a
// console window of its own.
std::unique_ptr<QProcess> EngineProcess(const QString& enginePath, const QStringList& arguments);
}  // namespace detail

}  // namespace lumivex
