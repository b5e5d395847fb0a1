#pragma once
// Runs the engine: one process per step, with an argument list (never a shell or a
// command string, so no path can change what runs), waiting until it ends.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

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

// How RunEngine waits for the started process. The default blocks in waitForFinished;
// the windows install a waiter that keeps repainting while user input stays blocked.
using EngineWaiter = std::function<void(QProcess&)>;
void SetEngineWaiter(EngineWaiter waiter);

}  // namespace lumivex
