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
    return StartedEngine(enginePath, arguments).finish();
}

StartedEngine::StartedEngine(const QStringList& arguments)
    : StartedEngine(CurrentDataFolder() ? CurrentDataFolder()->enginePath() : QString(), arguments)
{
}

StartedEngine::StartedEngine(const QString& enginePath, const QStringList& arguments)
{
    if (enginePath.isEmpty()) {
        done_ = true;
        return;
    }
    process_ = std::make_unique<QProcess>();
    process_->setProgram(enginePath);
    process_->setArguments(arguments);
    // The engine's console text is for people; only its stderr is kept.
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_WIN
    process_->setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* args) {
        args->flags |= 0x08000000;  // CREATE_NO_WINDOW: no console window for the engine
    });
#endif
    process_->start();
    if (!process_->waitForStarted(-1)) {
        process_.reset();
        done_ = true;
        return;
    }
    run_.started = true;
}

StartedEngine::~StartedEngine()
{
    finish();
}

EngineRun StartedEngine::finish()
{
    if (done_)
        return run_;
    done_ = true;
    if (Waiter())
        Waiter()(*process_);
    if (process_->state() != QProcess::NotRunning)
        process_->waitForFinished(-1);
    run_.crashed = process_->exitStatus() == QProcess::CrashExit;
    run_.exitCode = process_->exitCode();
    run_.errorText = QString::fromUtf8(process_->readAllStandardError()).trimmed();
    process_.reset();
    return run_;
}

void StartedEngine::cancel()
{
    if (done_)
        return;
    done_ = true;
    process_->kill();
    process_->waitForFinished(-1);
    run_.crashed = true;
    process_.reset();
}

}  // namespace lumivex
