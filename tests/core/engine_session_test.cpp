// Engine runs through the session: a request killed or timed out fails alone and the next
// works, an engine without sessions gets a process per run, and a run that hangs is ended
// by its time limit.

#include "core/engine.h"
#include "core/engine_session.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <csignal>
#include <thread>

using namespace lumivex;
using namespace lumivex::testing;

namespace {

// Restores the time limit rule when a test ends.
struct TimeLimit {
    explicit TimeLimit(int ms) { SetEngineTimeLimitForTests(ms); }
    ~TimeLimit() { SetEngineTimeLimitForTests(0); }
};

QString Script(const Sandbox& box, const QString& name, const QByteArray& body)
{
    const QString path = box.path(name);
    WriteAll(path, "#!/bin/sh\n" + body);
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return path;
}

bool NoStagedFiles(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp-")).isEmpty();
}

TEST(EngineSession, RequestEncodingCarriesEveryPathWhole)
{
    EXPECT_EQ(EngineSession::EncodeRequest({}), QByteArray("0\n"));
    EXPECT_EQ(EngineSession::EncodeRequest({QStringLiteral("de_bin"), QStringLiteral("a b\"\n图.png"), QString()}),
              QByteArray("3 6 12 0\nde_bina b\"\n\xE5\x9B\xBE.png"));
}

// What a killed engine may leave: its staged outputs, named after its process id, and only
// those go.
TEST(EngineSession, StagedOutputsOfAKilledEngineAreRemoved)
{
    Sandbox box;
    for (const char* name : {".out.png.tmp-4321.png", ".dump.tmp-4321", ".out.png.tmp-999.png", "out.png"})
        ASSERT_TRUE(WriteAll(box.path(QString::fromUtf8(name)), "x"));
    detail::RemoveStagedOutputs({QStringLiteral("de_mig"), box.path("pic.png"), box.path("out.png"), QStringLiteral("0")},
                                4321);
    detail::RemoveStagedOutputs({QStringLiteral("de_bin"), box.path("pic.png"), box.path("dump")}, 4321);
    EXPECT_EQ(QDir(box.dir()).entryList({"*out*", "*dump*"}, QDir::Files | QDir::Hidden),
              QStringList({".out.png.tmp-999.png", "out.png"}));
}

TEST(EngineSession, KilledRequestFailsAloneAndTheNextRunWorks)
{
    Sandbox box;
    EndEngineSession();
    const QString small = SavePicture(PhotoLike(60, 40), box.path("small.png"));
    const QString big = SavePicture(PhotoLike(3000, 2000), box.path("big.png"));
    ASSERT_TRUE(RunEngine({QStringLiteral("de_bin"), small, box.path("a.bin")}).succeeded());
    const qint64 first = EngineSessionProcessId();
    ASSERT_GT(first, 0);

    std::thread killer([first] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::kill(pid_t(first), SIGKILL);
    });
    const EngineRun killed = RunEngine({QStringLiteral("de_dtf_3"), big, box.path("views.png")});
    killer.join();
    EXPECT_FALSE(killed.succeeded());
    EXPECT_TRUE(killed.crashed);
    EXPECT_FALSE(killed.timedOut);
    EXPECT_FALSE(killed.reason().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(box.path("views.png")));
    EXPECT_TRUE(NoStagedFiles(box.dir()));

    const EngineRun next = RunEngine({QStringLiteral("de_bin"), small, box.path("b.bin")});
    EXPECT_TRUE(next.succeeded()) << next.reason().toStdString();
    EXPECT_EQ(ReadAll(box.path("a.bin")), ReadAll(box.path("b.bin")));
    EXPECT_NE(EngineSessionProcessId(), first);
}

// A run sent ahead goes on while the caller works, keeps its place before a later run on
// the same session, and fails alone like any request; another thread with a session of its
// own runs beside the application's.
TEST(EngineSession, QueuedRunsKeepTheirOrderAndAThreadCanHaveItsOwnSession)
{
    Sandbox box;
    const QString small = SavePicture(PhotoLike(60, 40), box.path("small.png"));
    ASSERT_TRUE(RunEngine({QStringLiteral("de_bin"), small, box.path("a.bin")}).succeeded());
    const qint64 session = EngineSessionProcessId();
    {
        // The later run writes over the queued one's output: the queued one must come first.
        QueuedEngineRun queued({QStringLiteral("de_mig"), small, box.path("out.png"), QStringLiteral("0")});
        const EngineRun later = RunEngine({QStringLiteral("de_bin"), small, box.path("out.png")});
        EXPECT_TRUE(later.succeeded());
        EXPECT_TRUE(queued.finish().succeeded());
        EXPECT_EQ(ReadAll(box.path("out.png")), ReadAll(box.path("a.bin")));
    }
    QueuedEngineRun failing({QStringLiteral("de_bin"), box.path("none.png"), box.path("b.bin")});
    EXPECT_EQ(failing.finish().exitCode, 1);
    EXPECT_TRUE(failing.finish().reason().contains(QStringLiteral("none.png")));
    EXPECT_EQ(EngineSessionProcessId(), session);

    qint64 helperSession = 0;
    bool helperRan = false;
    std::thread helper([&] {
        const OwnEngineSession own;
        helperRan = RunEngine({QStringLiteral("de_bin"), small, box.path("c.bin")}).succeeded();
        helperSession = EngineSessionProcessId();
    });
    helper.join();
    EXPECT_TRUE(helperRan);
    EXPECT_GT(helperSession, 0);
    EXPECT_NE(helperSession, session);
    EXPECT_EQ(ReadAll(box.path("c.bin")), ReadAll(box.path("a.bin")));
    EXPECT_EQ(EngineSessionProcessId(), session);
}

TEST(EngineSession, TimeLimitEndsTheRunAndTheNextWorks)
{
    Sandbox box;
    const QString small = SavePicture(PhotoLike(60, 40), box.path("small.png"));
    const QString big = SavePicture(PhotoLike(3000, 2000), box.path("big.png"));
    {
        TimeLimit limit(200);
        const EngineRun run = RunEngine({QStringLiteral("en_dtf_3"), big, box.data().markDir() + "/Mark1.png",
                                         box.path("marked.png")});
        EXPECT_TRUE(run.timedOut);
        EXPECT_FALSE(run.succeeded());
        EXPECT_TRUE(run.reason().contains(QStringLiteral("秒"))) << run.reason().toStdString();
        EXPECT_FALSE(QFileInfo::exists(box.path("marked.png")));
    }
    EXPECT_TRUE(NoStagedFiles(box.dir()));
    EXPECT_TRUE(RunEngine({QStringLiteral("de_bin"), small, box.path("b.bin")}).succeeded());
}

TEST(EngineSession, TimeLimitGrowsWithThePicture)
{
    Sandbox box;
    const QString small = SavePicture(PhotoLike(60, 40), box.path("small.png"));
    const QString big = SavePicture(PhotoLike(3000, 2000), box.path("big.png"));
    const int smallLimit = EngineTimeLimitMs({QStringLiteral("de_bin"), small, box.path("x")});
    const int bigLimit = EngineTimeLimitMs({QStringLiteral("de_bin"), big, box.path("x")});
    EXPECT_GE(smallLimit, 30000);
    EXPECT_EQ(bigLimit - smallLimit, 5 * 5000);
    EXPECT_GT(EngineTimeLimitMs({QStringLiteral("resize"), small, box.path("x"), QStringLiteral("4000"),
                                 QStringLiteral("3000")}),
              bigLimit);
    EXPECT_GT(EngineTimeLimitMs({QStringLiteral("read_mig"), small, QStringLiteral("0")}), smallLimit);
}

TEST(EngineSession, EngineWithoutSessionsRunsAProcessPerRun)
{
    Sandbox box;
    const QString small = SavePicture(PhotoLike(60, 40), box.path("small.png"));
    // An engine of an older build: "--session" is no verb to it, it prints its usage and ends.
    const QString old = Script(box, QStringLiteral("old-engine"),
                               "if [ \"$1\" = --session ]; then echo usage; exit 0; fi\nexec \"" +
                                   QFile::encodeName(box.data().enginePath()) + "\" \"$@\"\n");
    const EngineRun run = RunEngineAt(old, {QStringLiteral("de_bin"), small, box.path("a.bin")});
    EXPECT_TRUE(run.succeeded()) << run.reason().toStdString();
    EXPECT_TRUE(QFileInfo(box.path("a.bin")).size() > 0);
    EXPECT_EQ(EngineSessionProcessId(), 0);
    const EngineRun missing = RunEngineAt(old, {QStringLiteral("de_bin"), box.path("none.png"), box.path("b.bin")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.reason().contains(QStringLiteral("none.png")));
}

TEST(EngineSession, HangingEngineIsEndedByTheTimeLimit)
{
    Sandbox box;
    const QString hang = Script(box, QStringLiteral("hanging-engine"), "exec sleep 60\n");
    TimeLimit limit(300);
    const auto start = std::chrono::steady_clock::now();
    const EngineRun run = RunEngineAt(hang, {QStringLiteral("de_bin"), box.path("x.png"), box.path("x.bin")});
    EXPECT_TRUE(run.timedOut);
    EXPECT_FALSE(run.succeeded());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
