#include "engine.h"

#include "data_folder.h"
#include "engine_reason.h"
#include "engine_session.h"
#include "picture_info.h"
#include "tr.h"

#include "common/engine_words.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QVariant>
#include <algorithm>

namespace lumivex {

namespace {

EngineWaiter& Waiter()
{
    static EngineWaiter waiter;
    return waiter;
}

int& LimitForTests()
{
    static int ms = 0;
    return ms;
}

constexpr qint64 kBaseLimitMs = 30'000;
constexpr qint64 kLimitPerMegapixelMs = 5'000;
constexpr qint64 kViewingMs = 600'000;
constexpr int kSessionStartMs = 30'000;

}  // namespace

// A thread's session: one engine at a time, started on first use.
struct SessionSlot {
    QString enginePath;
    std::unique_ptr<EngineSession> session;
    bool unavailable = false;  // this engine cannot serve a session: a process per run
    bool busy = false;         // a request is under way (a run started while waiting goes alone)
    QThread* owner = nullptr;  // the thread that uses the session (the application's); others go alone
    QueuedEngineRun* queued = nullptr;  // a run sent ahead whose answer is still to be read
};

namespace {

// The application thread's session.
SessionSlot& Slot()
{
    static SessionSlot slot;
    return slot;
}

// A helper thread's own session, while an OwnEngineSession lives on it.
thread_local SessionSlot* tOwnSlot = nullptr;

// The session slot the calling thread uses; null for a thread that runs every engine
// alone.
SessionSlot* SlotOfThisThread()
{
    if (tOwnSlot)
        return tOwnSlot;
    SessionSlot& slot = Slot();
    if (!slot.owner)
        slot.owner = QCoreApplication::instance() ? QCoreApplication::instance()->thread() : QThread::currentThread();
    return slot.owner == QThread::currentThread() ? &slot : nullptr;
}

void EndSessionAtShutdown()
{
    Slot().session.reset();
}

// The session of slot for enginePath, started (or started again after it died) when
// needed; null when the engine cannot serve one.
EngineSession* SessionFor(SessionSlot& slot, const QString& enginePath)
{
    if (slot.enginePath != enginePath) {
        slot.session.reset();
        slot.enginePath = enginePath;
        slot.unavailable = false;
    }
    if (slot.unavailable)
        return nullptr;
    if (slot.session && slot.session->running())
        return slot.session.get();
    static bool cleanupRegistered = false;
    if (&slot == &Slot() && !cleanupRegistered && QCoreApplication::instance()) {
        // The process ends with the application object, before the temp folder goes.
        qAddPostRoutine(EndSessionAtShutdown);
        cleanupRegistered = true;
    }
    slot.session = std::make_unique<EngineSession>(enginePath);
    if (!slot.session->start(std::min(kSessionStartMs, EngineTimeLimitMs({})))) {
        slot.session.reset();
        slot.unavailable = true;
        return nullptr;
    }
    return slot.session.get();
}

// The verbs that show windows run as processes of their own, with a longer limit.
bool ShowsWindows(const QStringList& arguments)
{
    return !arguments.isEmpty() && common::IsDisplayVerb(arguments.at(0).toStdString());
}

qint64 Megapixels(const QSize& size)
{
    return (qint64(std::max(0, size.width())) * std::max(0, size.height()) + 999'999) / 1'000'000;
}

}  // namespace

QString EngineRun::reason() const
{
    if (succeeded())
        return QString();
    if (!started)
        return Tr("引擎无法启动");
    if (timedOut)
        return Tr("引擎运行超过 %1 秒，已被结束").arg(limitMs / 1000);
    if (!errorText.isEmpty())
        return EngineReasonText(errorText);
    if (crashed)
        return Tr("引擎意外终止");
    return Tr("引擎失败，退出码 %1").arg(exitCode);
}

void SetEngineWaiter(EngineWaiter waiter)
{
    Waiter() = std::move(waiter);
}

int EngineTimeLimitMs(const QStringList& arguments)
{
    if (LimitForTests() > 0)
        return LimitForTests();
    qint64 megapixels = arguments.size() >= 2 ? Megapixels(PictureSize(arguments.at(1))) : 0;
    if (arguments.size() == 5 && arguments.at(0) == QLatin1String("resize"))
        megapixels = std::max(megapixels, Megapixels(QSize(std::max(0, arguments.at(4).toInt()),
                                                           std::max(0, arguments.at(3).toInt()))));
    qint64 limit = kBaseLimitMs + kLimitPerMegapixelMs * megapixels;
    if (ShowsWindows(arguments))
        limit += kViewingMs;
    return int(std::min<qint64>(limit, INT_MAX / 2));
}

void SetEngineTimeLimitForTests(int ms)
{
    LimitForTests() = std::max(0, ms);
}

void StartEngineSession()
{
    const DataFolder* folder = CurrentDataFolder();
    SessionSlot* slot = SlotOfThisThread();
    if (folder && slot && !slot->busy)
        SessionFor(*slot, folder->enginePath());
}

void EndEngineSession()
{
    SessionSlot* slot = SlotOfThisThread();
    if (!slot)
        return;
    if (slot->queued)
        slot->queued->finish();
    slot->session.reset();
}

qint64 EngineSessionProcessId()
{
    const SessionSlot* slot = SlotOfThisThread();
    return slot && slot->session && slot->session->running() ? slot->session->processId() : 0;
}

OwnEngineSession::OwnEngineSession() : slot_(std::make_unique<SessionSlot>())
{
    slot_->owner = QThread::currentThread();
    previous_ = tOwnSlot;
    tOwnSlot = slot_.get();
}

OwnEngineSession::~OwnEngineSession()
{
    if (slot_->queued)
        slot_->queued->finish();
    slot_->session.reset();
    tOwnSlot = previous_;
}

namespace detail {

void RemoveStagedOutputs(const QStringList& arguments, qint64 processId)
{
    if (processId <= 0)
        return;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& path = arguments.at(i);
        const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
        const QString name = path.mid(cut);
        if (name.isEmpty())
            continue;
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString staged = path.left(cut) + QLatin1Char('.') + name + QStringLiteral(".tmp-") +
                               QString::number(processId) + (dot < 0 ? QString() : name.mid(dot));
        if (QFileInfo(staged).isFile())
            QFile::remove(staged);
    }
}

bool WaitForEngine(QProcess& process, const std::function<bool()>& done, qint64 deadlineMs)
{
    QDeadlineTimer deadline;
    deadline.setDeadline(deadlineMs);
    auto remaining = [&] { return int(std::clamp<qint64>(deadline.remainingTime(), 0, INT_MAX / 2)); };
    if (done())
        return true;
    // The installed waiter keeps the application's windows going: only their thread uses it.
    const QCoreApplication* app = QCoreApplication::instance();
    if (Waiter() && process.state() != QProcess::NotRunning && app && app->thread() == QThread::currentThread())
        Waiter()(process, done, remaining());
    // A session's answer arrives on its output; a process of its own is done when it ends.
    const bool answers = process.property("lumivex-session").toBool();
    while (!done() && !deadline.hasExpired() && process.state() != QProcess::NotRunning) {
        if (answers)
            process.waitForReadyRead(std::min(remaining(), 1000));
        else
            process.waitForFinished(std::min(remaining(), 1000));
    }
    return done();
}

std::unique_ptr<QProcess> EngineProcess(const QString& enginePath, const QStringList& arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(enginePath);
    process->setArguments(arguments);
#ifdef Q_OS_WIN
    process->setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* args) {
        args->flags |= 0x08000000;  // CREATE_NO_WINDOW: no console window for the engine
    });
#endif
    return process;
}

}  // namespace detail

EngineRun RunEngine(const QStringList& arguments)
{
    const DataFolder* folder = CurrentDataFolder();
    return RunEngineAt(folder ? folder->enginePath() : QString(), arguments);
}

EngineRun RunEngineAt(const QString& enginePath, const QStringList& arguments)
{
    SessionSlot* slot = SlotOfThisThread();
    // A run sent ahead is answered first: the engine serves its runs in the order asked.
    if (slot && slot->queued && !slot->busy)
        slot->queued->finish();
    const bool alone = !slot || enginePath.isEmpty() || slot->busy || slot->queued || ShowsWindows(arguments);
    if (!alone) {
        if (EngineSession* session = SessionFor(*slot, enginePath)) {
            slot->busy = true;
            const EngineRun run = session->request(arguments, EngineTimeLimitMs(arguments));
            slot->busy = false;
            return run;
        }
    }
    return StartedEngine(enginePath, arguments).finish();
}

QueuedEngineRun::QueuedEngineRun(const QStringList& arguments)
    : enginePath_(CurrentDataFolder() ? CurrentDataFolder()->enginePath() : QString()), arguments_(arguments)
{
    SessionSlot* slot = SlotOfThisThread();
    if (slot && slot->queued && !slot->busy)
        slot->queued->finish();
    if (!slot || enginePath_.isEmpty() || slot->busy || slot->queued || ShowsWindows(arguments))
        return;
    EngineSession* session = SessionFor(*slot, enginePath_);
    if (session && session->send(arguments, EngineTimeLimitMs(arguments))) {
        slot_ = slot;
        slot->queued = this;
    } else if (session && session->pending()) {
        // The request died with the session as it was handed over.
        done_ = true;
        run_ = session->receive();
    }
}

QueuedEngineRun::~QueuedEngineRun()
{
    finish();
}

EngineRun QueuedEngineRun::finish()
{
    if (done_)
        return run_;
    done_ = true;
    if (!slot_) {
        run_ = RunEngineAt(enginePath_, arguments_);
        return run_;
    }
    SessionSlot& slot = *slot_;
    slot.busy = true;
    run_ = slot.session ? slot.session->receive() : EngineRun{};
    slot.busy = false;
    slot.queued = nullptr;
    slot_ = nullptr;
    return run_;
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
    run_.limitMs = EngineTimeLimitMs(arguments);
    process_ = detail::EngineProcess(enginePath, arguments);
    // The engine's console text is for people; only its stderr is kept.
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->setStandardInputFile(QProcess::nullDevice());
    process_->start();
    if (!process_->waitForStarted(-1)) {
        process_.reset();
        done_ = true;
        return;
    }
    startedAt_ = QDeadlineTimer::current().deadline();
    pid_ = process_->processId();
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
    QProcess& process = *process_;
    const bool ended = detail::WaitForEngine(
        process, [&process] { return process.state() == QProcess::NotRunning; }, startedAt_ + run_.limitMs);
    if (!ended) {
        const qint64 pid = process.processId();
        process.kill();
        process.waitForFinished(-1);
        detail::RemoveStagedOutputs(process.arguments(), pid);
        run_.crashed = true;
        run_.timedOut = true;
        process_.reset();
        return run_;
    }
    run_.crashed = process.exitStatus() == QProcess::CrashExit;
    if (run_.crashed)
        detail::RemoveStagedOutputs(process.arguments(), pid_);
    run_.exitCode = process.exitCode();
    run_.errorText = QString::fromUtf8(process.readAllStandardError()).trimmed();
    process_.reset();
    return run_;
}

void StartedEngine::cancel()
{
    if (done_)
        return;
    done_ = true;
    const qint64 pid = process_->processId();
    process_->kill();
    process_->waitForFinished(-1);
    detail::RemoveStagedOutputs(process_->arguments(), pid);
    run_.crashed = true;
    process_.reset();
}

}  // namespace lumivex
