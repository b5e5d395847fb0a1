#include "engine.h"

#include "data_folder.h"

#include <QCoreApplication>

namespace lumivex {

namespace {
EngineWaiter& Waiter()
{
    static EngineWaiter waiter;
    return waiter;
}
}  // namespace

QString EngineRun::reason() const
{
    if (succeeded())
        return QString();
    if (!started)
        return QCoreApplication::translate("lumivex", "引擎无法启动");
    if (!errorText.isEmpty())
        return errorText;
    if (crashed)
        return QCoreApplication::translate("lumivex", "引擎意外终止");
    return QCoreApplication::translate("lumivex", "引擎失败，退出码 %1").arg(exitCode);
}

void SetEngineWaiter(EngineWaiter waiter)
{
    Waiter() = std::move(waiter);
}

EngineRun RunEngine(const QStringList& arguments)
{
    const DataFolder* folder = CurrentDataFolder();
    return RunEngineAt(folder ? folder->enginePath() : QString(), arguments);
}

EngineRun RunEngineAt(const QString& enginePath, const QStringList& arguments)
{
    EngineRun run;
    if (enginePath.isEmpty())
        return run;
    QProcess process;
    process.setProgram(enginePath);
    process.setArguments(arguments);
    // The engine's console text is for people; only its stderr is kept.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_WIN
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* args) {
        args->flags |= 0x08000000;  // CREATE_NO_WINDOW: no console window for the engine
    });
#endif
    process.start();
    if (!process.waitForStarted(-1))
        return run;
    run.started = true;
    if (Waiter())
        Waiter()(process);
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(-1);
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    run.exitCode = process.exitCode();
    run.errorText = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return run;
}

}  // namespace lumivex
