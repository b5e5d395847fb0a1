#pragma once
// One engine process that serves runs one after another ("Murkweller --session"). A
// request carries the words of a command line, each preceded by its byte length, so any
// path arrives as it was given; the answer is the run's exit status and its one stderr
// line. A request that does not answer within its time limit, or during which the engine
// dies, fails alone: the process is ended and the next request needs a new session.

#include "engine.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

namespace lumivex {

class EngineSession {
public:
    explicit EngineSession(QString enginePath);
    ~EngineSession();  // ends the process
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    // Starts the engine and checks that it serves a session (an empty request is answered
    // within timeoutMs). False when it cannot: missing engine, or one without sessions.
    bool start(int timeoutMs);
    // True while the process is there to take a request.
    bool running() const;
    // Sends one request (the words after the program path, verb first) and waits for its
    // answer within timeoutMs. A crash or timeout ends the session.
    EngineRun request(const QStringList& arguments, int timeoutMs);
    // The same in two halves, so that the engine works while the caller does something
    // else: send() hands the request over (false when the session is not running), and
    // receive() waits for its answer. One request at a time: receive() before the next
    // send(). pending() is true between the two.
    bool send(const QStringList& arguments, int timeoutMs);
    EngineRun receive();
    bool pending() const { return pending_; }
    qint64 processId() const;

    // The request bytes for these words: "<n> <len 1> ... <len n>\n" then the words.
    static QByteArray EncodeRequest(const QStringList& arguments);

private:
    // Reads a complete answer from the output if one is there.
    bool takeAnswer(int* status, QByteArray* message);
    bool answerReady() const;
    void end();

    QString enginePath_;
    std::unique_ptr<QProcess> process_;
    // The request sent and not yet answered.
    bool pending_ = false;
    QStringList pendingArguments_;
    int pendingLimitMs_ = 0;
    qint64 pendingDeadline_ = 0;
    qint64 pid_ = 0;  // kept after the process has gone, to find what it left
};

}  // namespace lumivex
