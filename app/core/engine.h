#pragma once
// Runs the engine: one process per step, with an argument list (never a shell or a
// command string, so no path can change what runs), waiting until it ends.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace lumivex {

struct EngineRun {
    bool started = false;   // false: the engine file is missing or cannot be executed
    bool crashed = false;   // the process died from a signal or was killed
    int exitCode = -1;      // valid when started && !crashed
    QString errorText;      // what the engine wrote on stderr, trimmed

    bool succeeded() const { return started && !crashed && exitCode == 0; }
    // The engine's own reason for a failure, for showing to the user; "" on success.
    QString reason() const;
};

// Starts the engine of the current data folder with these arguments (verb first) and
// blocks until it has ended, with no time limit.
EngineRun RunEngine(const QStringList& arguments);
// The same with an explicit engine executable.
EngineRun RunEngineAt(const QString& enginePath, const QStringList& arguments);

// An engine run started now and finished later, so that it can go on beside other work
// (another engine run, or the application's own decoding). Destroying a run that was
// neither finished nor cancelled waits for it to end.
class StartedEngine {
public:
    explicit StartedEngine(const QStringList& arguments);  // the current data folder's engine
    StartedEngine(const QString& enginePath, const QStringList& arguments);
    ~StartedEngine();
    StartedEngine(const StartedEngine&) = delete;
    StartedEngine& operator=(const StartedEngine&) = delete;

    // Waits (through the engine waiter) until the run has ended and returns its outcome;
    // later calls return the same outcome.
    EngineRun finish();
    // Stops the run when its result is no longer wanted; an output the engine had not
    // renamed into place yet is never written.
    void cancel();

private:
    std::unique_ptr<QProcess> process_;
    EngineRun run_;
    bool done_ = false;
};

// How RunEngine waits for the started process. The default blocks in waitForFinished;
// the windows install a waiter that keeps repainting while user input stays blocked.
using EngineWaiter = std::function<void(QProcess&)>;
void SetEngineWaiter(EngineWaiter waiter);

}  // namespace lumivex
