// Every batch operation over rows through the real engine: text templates per row, output
// numbering over two runs, the watermark carried over once shrunk, the hidden-space export,
// file writes with a too-small picture and a vanished file, batch detection, and engine
// scripts run line by line.

#include "batch/batch_run.h"
#include "batch/script.h"

#include "core/picture_info.h"
#include "qrtext/text_read.h"
#include "qrtext/text_write.h"
#include "test_support.h"
#include "workflow_support.h"
#include "workflows/file_write.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

using namespace lumivex;
using namespace lumivex::batch;
using namespace lumivex::testing;

namespace {

class BatchRun : public ::testing::Test {
protected:
    QString picture(const QString& name, int w, int h, unsigned seed = 1)
    {
        return SavePicture(PhotoLike(w, h, seed), box.path(name));
    }
    QString mark(const QString& name, int side)
    {
        QImage image(side, side, QImage::Format_RGB888);
        image.fill(Qt::white);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side / 2; ++x)
                image.setPixelColor(x, y, Qt::black);
        return SavePicture(image, box.path(name));
    }
    // What each row shows: the step's text, or "!" and the failure.
    QStringList shown(RunReport& report, const QStringList& rows, const RowStep& step, bool twoAtATime = false)
    {
        QStringList out;
        RunHooks hooks;
        hooks.finished = [&](int, int, const RowResult& r) { out.push_back(r.ok ? r.shown : QStringLiteral("!") + r.message); };
        report = twoAtATime ? RunRowsTwoAtATime(rows, step, hooks) : RunRows(rows, step, hooks);
        return out;
    }

    Sandbox box;
};

TEST_F(BatchRun, TemplateTextPerRowAndASecondRunNumbersTwo)
{
    const QStringList rows{picture("one.png", 200, 200, 1), picture("two.png", 200, 200, 2),
                           picture("three.png", 200, 200, 3)};
    RunReport report;
    const QStringList first = shown(report, rows, WriteTextStep(QStringLiteral("%次数%-%纯文件名%")));
    EXPECT_TRUE(report.allSucceeded());
    EXPECT_EQ(first, (QStringList{box.path("one_LXtext1.png"), box.path("two_LXtext1.png"), box.path("three_LXtext1.png")}));
    const char* expected[] = {"1-one", "2-two", "3-three"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ReadText(first.at(i)), QString::fromUtf8(expected[i])) << i;

    const QStringList second = shown(report, rows, WriteTextStep(QStringLiteral("again %次数%")));
    EXPECT_EQ(second, (QStringList{box.path("one_LXtext2.png"), box.path("two_LXtext2.png"), box.path("three_LXtext2.png")}));
    EXPECT_EQ(ReadText(second.at(2)), QStringLiteral("again 3"));
    // The sources are never changed.
    EXPECT_EQ(ReadText(rows.at(0)), QString());
}

TEST_F(BatchRun, WatermarkShrunkForASmallPictureCarriesToALaterLargeOne)
{
    // Side limits: 400 x 400 -> 140, 100 x 100 -> 35.
    const QStringList rows{picture("large1.png", 400, 400, 1), picture("small.png", 100, 100, 2),
                           picture("large2.png", 400, 400, 3)};
    const QString chosen = mark("mark.png", 120);
    WatermarkRun run(chosen);
    QList<QSize> marks;
    QStringList outputs;
    for (const QString& row : rows) {
        const RowResult result = run.step(row);
        EXPECT_TRUE(result.ok) << result.message.toStdString();
        outputs.push_back(result.shown);
        marks.push_back(PictureSize(run.mark()));
    }
    EXPECT_EQ(marks, (QList<QSize>{QSize(120, 120), QSize(35, 35), QSize(35, 35)}));
    EXPECT_NE(run.mark(), chosen);
    EXPECT_EQ(outputs, (QStringList{box.path("large1_LXEW1.png"), box.path("small_LXEW1.png"), box.path("large2_LXEW1.png")}));
    // The chosen file itself is left as it was.
    EXPECT_EQ(PictureSize(chosen), QSize(120, 120));
}

TEST_F(BatchRun, ExportOfAllChannelsBesideEveryPicture)
{
    const QStringList rows{picture("a.png", 120, 90), picture("b.jpg", 64, 64)};
    RunReport report;
    const QStringList out = shown(report, rows, ExportViewStep(3));
    EXPECT_EQ(out, (QStringList{box.path("a_LX[RGB]1.png"), box.path("b_LX[RGB]1.png")}));
    for (const QString& path : out)
        EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    EXPECT_EQ(shown(report, rows.mid(0, 1), ExportViewStep(2)), QStringList{box.path("a_LX[R]1.png")});
}

TEST_F(BatchRun, FileWriteGoesOnPastATooSmallPictureAndAVanishedFile)
{
    const QString file = box.path("notes.txt");
    ASSERT_TRUE(WriteAll(file, QByteArray(2000, 'x')));
    const QStringList rows{picture("big.png", 200, 200), picture("tiny.png", 16, 16), box.path("gone.png"),
                           picture("big2.png", 200, 200, 4)};
    RunReport report;
    const QStringList out = shown(report, rows, WriteFileStep(FileWriteChoice{file, 1}));
    ASSERT_EQ(out.size(), 4);
    EXPECT_EQ(out.at(0), box.path("big_LXfile1.png"));
    EXPECT_TRUE(out.at(1).startsWith(QStringLiteral("!notes.txt的大小:"))) << out.at(1).toStdString();
    EXPECT_TRUE(out.at(2).startsWith(QStringLiteral("!"))) << out.at(2).toStdString();
    EXPECT_EQ(out.at(3), box.path("big2_LXfile1.png"));
    EXPECT_EQ(report.handled, 4);
    ASSERT_EQ(report.failures.size(), 2u);
    EXPECT_FALSE(QFileInfo::exists(box.path("tiny_LXfile1.png")));
    EXPECT_FALSE(QFileInfo::exists(box.path("gone_LXfile1.png")));
}

TEST_F(BatchRun, DetectionShowsTextFileOrNothing)
{
    const QString text = WriteText(picture("t.png", 200, 200), QStringLiteral("0123456789abcdefghijABCDEFGHIJ!?0123456789")).value();
    const QString hidden = box.path("秘密.txt");
    ASSERT_TRUE(WriteAll(hidden, "secret"));
    const QString file = WriteFile(picture("f.png", 120, 120), hidden, 1, false).value();
    const QString plain = picture("p.png", 120, 120);
    const QString notPicture = box.path("readme.txt");
    ASSERT_TRUE(WriteAll(notPicture, "just words"));
    // One row after another, and two at a time (each row of a pair on its own session and
    // scratch files): the same rows, in the same order.
    for (const bool two : {false, true}) {
        SCOPED_TRACE(two ? "two at a time" : "one after another");
        RunReport report;
        const QStringList out = shown(report, {text, file, plain, notPicture, file, text, plain},
                                      [](int, const QString& p) { return DetectRow(p); }, two);
        ASSERT_EQ(out.size(), 7);
        EXPECT_EQ(out.at(0), QStringLiteral("[文本]0123456789abcdefghijABCDEFGHIJ!?"));
        EXPECT_EQ(out.at(1), QStringLiteral("[文件]秘密.txt"));
        EXPECT_EQ(out.at(2), QStringLiteral("[无]"));
        // A file the engine cannot read shows nothing found and is one of the run's failures.
        EXPECT_TRUE(out.at(3).startsWith(QStringLiteral("!"))) << out.at(3).toStdString();
        EXPECT_EQ(out.mid(4), (QStringList{out.at(1), out.at(0), out.at(2)}));
        ASSERT_EQ(report.failures.size(), 1u);
        EXPECT_EQ(report.failures[0].index, 3);
    }
}

// Two at a time: hooks on the calling thread in row order, the steps on two threads with
// scratch folders of their own, and a stop request that ends the run after the row just
// reported.
TEST_F(BatchRun, TwoAtATimeReportsInRowOrderAndStops)
{
    QStringList rows;
    for (int i = 0; i < 9; ++i)
        rows << QStringLiteral("row%1").arg(i);
    const bool two = QThread::idealThreadCount() >= 2;
    std::mutex lock;
    std::condition_variable joined;
    std::set<QString> scratch;
    std::set<Qt::HANDLE> threads;
    const RowStep step = [&](int index, const QString& item) {
        {
            std::unique_lock<std::mutex> hold(lock);
            scratch.insert(CurrentDataFolder()->temp(QStringLiteral("tempmig.png")));
            threads.insert(QThread::currentThreadId());
            joined.notify_all();
            // Each thread's first row waits until the other thread has one too, so both
            // take part however busy the machine is; the guard only ends a wait for a
            // thread that never comes.
            if (two)
                joined.wait_for(hold, std::chrono::seconds(60), [&] { return threads.size() >= 2; });
        }
        // Rows take turns unevenly, so later rows often finish first.
        QThread::msleep(index % 3 == 0 ? 30 : 2);
        return RowResult{index != 4, item, index == 4 ? QStringLiteral("four") : QString()};
    };
    QStringList events;
    RunHooks hooks;
    hooks.starting = [&](int index, int count) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        EXPECT_EQ(count, 9);
        events << QStringLiteral("start %1").arg(index);
    };
    hooks.finished = [&](int index, int, const RowResult& r) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        events << QStringLiteral("done %1 %2").arg(index).arg(r.shown);
    };
    RunReport report = RunRowsTwoAtATime(rows, step, hooks);
    QStringList expected;
    for (int i = 0; i < 9; ++i)
        expected << QStringLiteral("start %1").arg(i) << QStringLiteral("done %1 row%1").arg(i);
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(report.handled == 9 && !report.stopped);
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures[0].index, 4);
    EXPECT_EQ(report.failures[0].message, QStringLiteral("four"));
    if (two) {
        EXPECT_EQ(threads.size(), 2u);
        EXPECT_EQ(scratch.size(), 2u);
    }

    events.clear();
    int asked = 0;
    hooks.stopRequested = [&] { return ++asked == 3; };
    report = RunRowsTwoAtATime(rows, step, hooks);
    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(report.handled, 3);
    EXPECT_EQ(events, expected.mid(0, 6));
}

// Two at a time over a list that changes: rows that left it before their turn are skipped
// and whatever the helper had already come to for them is dropped (not reported, not a
// failure); rows added are not part of the run; the rest are reported in order.
TEST_F(BatchRun, TwoAtATimeOverAChangingListSkipsRowsGoneBeforeTheirTurn)
{
    QStringList list;
    for (int i = 0; i < 7; ++i)
        list << QStringLiteral("row%1").arg(i);
    std::vector<bool> gone(7, false);
    std::mutex lock;
    std::condition_variable stepped;
    std::set<int> ran;
    const RowStep step = [&](int index, const QString& item) {
        QThread::msleep(index % 2 ? 15 : 2);
        {
            const std::lock_guard<std::mutex> hold(lock);
            ran.insert(index);
        }
        stepped.notify_all();
        // Every row that ends up dropped fails, so a dropped result that got counted shows.
        return RowResult{index != 2 && index != 5, item, QStringLiteral("failed")};
    };
    const bool two = QThread::idealThreadCount() >= 2;
    QStringList events;
    RunHooks hooks;
    hooks.starting = [&](int index, int) { events << QStringLiteral("start %1").arg(index); };
    hooks.finished = [&](int index, int, const RowResult& r) {
        events << QStringLiteral("done %1 %2").arg(index).arg(r.shown);
        if (index != 0)
            return;
        // The helper runs ahead of the report: row 2's result is in before the row leaves.
        if (two) {
            std::unique_lock<std::mutex> hold(lock);
            EXPECT_TRUE(stepped.wait_for(hold, std::chrono::seconds(10), [&] { return ran.count(2) > 0; }));
        }
        gone[2] = gone[5] = true;
        list << QStringLiteral("added");
    };
    bool waitedElsewhere = false;
    hooks.waiting = [&] { waitedElsewhere |= QThread::currentThread() != QCoreApplication::instance()->thread(); };
    const ItemAt itemAt = [&](int index) -> std::optional<QString> {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        if (gone[size_t(index)])
            return std::nullopt;
        return list.at(index);
    };
    const RunReport report = RunRowsTwoAtATime(int(list.size()), itemAt, step, hooks);
    QStringList expected;
    for (const int i : {0, 1, 3, 4, 6})
        expected << QStringLiteral("start %1").arg(i) << QStringLiteral("done %1 row%1").arg(i);
    EXPECT_EQ(events, expected);
    EXPECT_EQ(report.count, 7);
    EXPECT_EQ(report.handled, 5);
    EXPECT_EQ(report.skipped, 2);
    EXPECT_TRUE(report.allSucceeded());
    EXPECT_FALSE(waitedElsewhere);
    if (two)
        EXPECT_EQ(ran.count(2), 1u);

    // A stop request still ends the run after the row just reported, skipped rows included.
    events.clear();
    gone.assign(7, false);
    gone[1] = true;
    int asked = 0;
    hooks.finished = [&](int index, int, const RowResult&) { events << QStringLiteral("done %1").arg(index); };
    hooks.stopRequested = [&] { return ++asked == 3; };
    const RunReport stopped = RunRowsTwoAtATime(7, itemAt, step, hooks);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.skipped, 1);
    EXPECT_EQ(stopped.handled, 2);
    EXPECT_EQ(events, (QStringList{"start 0", "done 0", "start 2", "done 2"}));
}

TEST_F(BatchRun, ScriptRunsEachNonEmptyLineWithItsNumber)
{
    QDir().mkpath(box.path("my pics"));
    const QString source = picture("my pics/in put.png", 96, 64);
    const QString outPattern = box.path("my pics/out%次数%.png");
    const QString line = QStringLiteral("de_dtf_3 \"%1\" \"%2\"").arg(source, outPattern);
    const RunReport report = RunScript(line + QStringLiteral("\r\n\r\n") + line);
    EXPECT_TRUE(report.allSucceeded()) << FailureSummary(report).toStdString();
    EXPECT_EQ(report.count, 2);
    // Two engine runs, with %次数% 1 and 3; the quoted paths with blanks stayed whole.
    EXPECT_TRUE(QFileInfo(box.path("my pics/out1.png")).isFile());
    EXPECT_FALSE(QFileInfo::exists(box.path("my pics/out2.png")));
    EXPECT_TRUE(QFileInfo(box.path("my pics/out3.png")).isFile());
    EXPECT_EQ(PictureSize(box.path("my pics/out3.png")).isEmpty(), false);
}

TEST_F(BatchRun, ScriptLineFailuresCarryTheEngineReasonAndTheRestRuns)
{
    const QString source = picture("in.png", 64, 64);
    const QString script = QStringLiteral("de_dtf_3 \"%1\" \"%2\"\n").arg(box.path("missing.png"), box.path("o1.png")) +
                           QStringLiteral("de_dtf_3 \"%1\" \"%2\"\n").arg(source, box.path("o2.png")) +
                           QStringLiteral("paint \"%1\" \"%2\"\n").arg(source, box.path("o3.png")) +
                           QStringLiteral("de_dtf_3 \"%1\"").arg(source);
    const RunReport report = RunScript(script);
    EXPECT_EQ(report.handled, 4);
    ASSERT_EQ(report.failures.size(), 3u);
    EXPECT_EQ(report.failures[0].label, QStringLiteral("第 1 行"));
    EXPECT_TRUE(report.failures[0].message.contains(box.path("missing.png"))) << report.failures[0].message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(box.path("o1.png")));
    EXPECT_TRUE(QFileInfo(box.path("o2.png")).isFile());
    // A verb the engine does not know, and a known one with a word missing.
    EXPECT_EQ(report.failures[1].label, QStringLiteral("第 3 行"));
    EXPECT_EQ(report.failures[1].message, QStringLiteral("引擎没有这个命令：paint"));
    EXPECT_EQ(report.failures[2].message, QStringLiteral("引擎命令 de_dtf_3 要 2 个参数，给的是 1 个"));
}

}  // namespace
