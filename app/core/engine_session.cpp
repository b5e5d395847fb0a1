#include "engine_session.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QVariant>

#include <algorithm>

namespace lumivex {

namespace {

enum class Answer { Incomplete, Bad, Complete };

// What the bytes the engine has sent so far hold: an answer is "<status> <length>\n" and
// length bytes of message, which start at *bodyStart.
Answer ParseAnswer(const QByteArray& bytes, int* status, qint64* length, qsizetype* bodyStart)
{
    const qsizetype end = bytes.indexOf('\n');
    if (end < 0)
        return bytes.size() > 64 ? Answer::Bad : Answer::Incomplete;
    const QList<QByteArray> parts = bytes.left(end).split(' ');
    bool okStatus = false, okLength = false;
    if (parts.size() == 2) {
        *status = parts.at(0).toInt(&okStatus);
        *length = parts.at(1).toLongLong(&okLength);
    }
    if (!okStatus || !okLength || *length < 0)
        return Answer::Bad;
    *bodyStart = end + 1;
    return bytes.size() - *bodyStart >= *length ? Answer::Complete : Answer::Incomplete;
}

bool FlushRequest(QProcess& process, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (process.bytesToWrite() > 0) {
        if (!process.waitForBytesWritten(int(std::clamp<qint64>(deadline.remainingTime(), 0, 1000))) &&
            (deadline.hasExpired() || process.state() != QProcess::Running))
            return false;
    }
    return true;
}

}  // namespace

EngineSession::EngineSession(QString enginePath) : enginePath_(std::move(enginePath)) {}

EngineSession::~EngineSession()
{
    end();
}

QByteArray EngineSession::EncodeRequest(const QStringList& arguments)
{
    QByteArray header = QByteArray::number(arguments.size());
    QByteArray words;
    for (const QString& word : arguments) {
        // The bytes a command line would carry for this word.
        const QByteArray bytes = QFile::encodeName(word);
        header += ' ' + QByteArray::number(bytes.size());
        words += bytes;
    }
    return header + '\n' + words;
}

bool EngineSession::start(int timeoutMs)
{
    end();
    if (enginePath_.isEmpty())
        return false;
    process_ = detail::EngineProcess(enginePath_, {QStringLiteral("--session")});
    process_->setProperty("lumivex-session", true);
    // A session decodes and writes one large picture after another: with the C library's
    // large blocks in huge pages it takes far fewer page faults (about a fifth less work
    // per detection). Other C libraries ignore the setting.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString tunables = environment.value(QStringLiteral("GLIBC_TUNABLES"));
    if (!tunables.contains(QLatin1String("glibc.malloc.hugetlb")))
        environment.insert(QStringLiteral("GLIBC_TUNABLES"),
                           (tunables.isEmpty() ? QString() : tunables + QLatin1Char(':')) +
                               QStringLiteral("glibc.malloc.hugetlb=1"));
    process_->setProcessEnvironment(environment);
    // Each answer carries its run's stderr line; anything else the process prints is noise.
    process_->setStandardErrorFile(QProcess::nullDevice());
    process_->start();
    if (!process_->waitForStarted(timeoutMs)) {
        end();
        return false;
    }
    pid_ = process_->processId();
    // An engine without sessions prints its usage and ends instead of answering.
    const EngineRun hello = request({}, timeoutMs);
    if (!hello.succeeded()) {
        end();
        return false;
    }
    return true;
}

bool EngineSession::running() const
{
    return process_ && process_->state() == QProcess::Running;
}

qint64 EngineSession::processId() const
{
    return process_ ? process_->processId() : 0;
}

bool EngineSession::answerReady() const
{
    int status = 0;
    qint64 length = 0;
    qsizetype body = 0;
    // A garbled answer is "ready" to be refused.
    return ParseAnswer(process_->peek(process_->bytesAvailable()), &status, &length, &body) != Answer::Incomplete;
}

bool EngineSession::takeAnswer(int* status, QByteArray* message)
{
    const QByteArray bytes = process_->peek(process_->bytesAvailable());
    qint64 length = 0;
    qsizetype body = 0;
    if (ParseAnswer(bytes, status, &length, &body) != Answer::Complete)
        return false;
    *message = bytes.mid(body, length);
    process_->read(body + length);
    return true;
}

EngineRun EngineSession::request(const QStringList& arguments, int timeoutMs)
{
    if (!send(arguments, timeoutMs)) {
        EngineRun run;
        run.limitMs = timeoutMs;
        run.started = pending_;
        run.crashed = pending_;
        pending_ = false;
        return run;
    }
    return receive();
}

bool EngineSession::send(const QStringList& arguments, int timeoutMs)
{
    pending_ = false;
    if (!running())
        return false;
    pendingArguments_ = arguments;
    pendingLimitMs_ = timeoutMs;
    pendingDeadline_ = QDeadlineTimer(timeoutMs).deadline();
    pending_ = true;
    const QByteArray bytes = EncodeRequest(arguments);
    // QProcess keeps what is written until its event loop or a wait hands it over: the
    // request must reach the engine now, so that the engine works while the caller waits
    // elsewhere.
    if (process_->write(bytes) != bytes.size() || !FlushRequest(*process_, timeoutMs)) {
        // Counted as a request that started and died with its session.
        process_->kill();
        end();
        detail::RemoveStagedOutputs(arguments, pid_);
        return false;
    }
    return true;
}

EngineRun EngineSession::receive()
{
    EngineRun run;
    run.limitMs = pendingLimitMs_;
    if (!pending_)
        return run;
    pending_ = false;
    run.started = true;
    if (!process_) {
        run.crashed = true;
        return run;
    }
    QDeadlineTimer deadline;
    deadline.setDeadline(pendingDeadline_);
    const bool answered = detail::WaitForEngine(
        *process_, [this] { return answerReady(); }, pendingDeadline_);
    int status = -1;
    QByteArray message;
    if (answered && takeAnswer(&status, &message)) {
        run.exitCode = status;
        run.errorText = QString::fromUtf8(message).trimmed();
        return run;
    }
    // No answer in time, a garbled one, or the process died: this request fails and the
    // session goes, taking any half-written output with it (the engine writes under a
    // temporary name).
    run.crashed = true;
    run.timedOut = running() && deadline.hasExpired();
    process_->kill();
    end();
    detail::RemoveStagedOutputs(pendingArguments_, pid_);
    return run;
}

void EngineSession::end()
{
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        process_->closeWriteChannel();
        // A session at rest ends at the end of its input; one still working is killed.
        if (!process_->waitForFinished(200)) {
            process_->kill();
            process_->waitForFinished(-1);
        }
    }
    process_.reset();
}

}  // namespace lumivex
