// lumivex-cli batch, run as the real program: one line per row on stdout, every row tried,
// status 0 only when every row succeeded.

#include "test_support.h"
#include "workflow_support.h"

#include "qrtext/text_read.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace lumivex;
using namespace lumivex::testing;

namespace {

class BatchCli : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(cli.installed()); }
    QString in(const QString& name) const { return dir.filePath(name); }
    QString picture(const QString& name, int w, int h, unsigned seed = 1)
    {
        return SavePicture(PhotoLike(w, h, seed), in(name));
    }
    CliResult run(const QStringList& args) const { return cli.run(args); }

    QTemporaryDir dir;
    CliCopy cli{dir.path(), QStringLiteral(LUMIVEX_CLI)};
    Sandbox box;  // a data folder for reading the outputs back in this process
};

TEST_F(BatchCli, WriteTextThenDetectEveryRow)
{
    const QString one = picture("one.png", 200, 200, 1), two = picture("two.png", 200, 200, 2),
                  three = picture("three.png", 200, 200, 3);
    CliResult r = run({"batch", "write-text", "%次数%-%纯文件名%", one, two, three});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, one + "\t" + in("one_LXtext1.png") + "\n" + two + "\t" + in("two_LXtext1.png") + "\n" + three +
                         "\t" + in("three_LXtext1.png") + "\n");
    // No progress line: stderr is no terminal here.
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(ReadText(in("three_LXtext1.png")), QStringLiteral("3-three"));

    r = run({"batch", "write-text", "again", one});
    EXPECT_EQ(r.out, one + "\t" + in("one_LXtext2.png") + "\n");

    // A missing path and a folder among the pictures: their rows fail, every row is tried.
    QDir().mkpath(in("folder"));
    r = run({"batch", "detect", in("two_LXtext1.png"), in("missing.png"), in("folder"), one});
    EXPECT_EQ(r.status, 1);
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << r.out.toStdString();
    EXPECT_EQ(lines[0], in("two_LXtext1.png") + "\t[文本]2-two");
    EXPECT_TRUE(lines[1].startsWith(in("missing.png") + "\t失败：")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(in("folder") + "\t失败：")) << lines[2].toStdString();
    EXPECT_EQ(lines[3], one + "\t[无]");
    EXPECT_TRUE(r.err.contains("2 个项目处理失败")) << r.err.toStdString();
}

TEST_F(BatchCli, FileWatermarkAndExport)
{
    const QString big = picture("big.png", 400, 400), small = picture("small.png", 100, 100);
    ASSERT_TRUE(WriteAll(in("n.txt"), QByteArray(5000, 'n')));
    CliResult r = run({"batch", "write-file", in("n.txt"), big, small});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.startsWith(big + "\t" + in("big_LXfile1.png") + "\n" + small + "\t失败：n.txt的大小:"))
        << r.out.toStdString();

    QImage mark(120, 120, QImage::Format_RGB888);
    mark.fill(Qt::white);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 60; ++x)
            mark.setPixelColor(x, y, Qt::black);
    SavePicture(mark, in("mark.png"));
    r = run({"batch", "watermark", in("mark.png"), big, small, big});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, big + "\t" + in("big_LXEW1.png") + "\n" + small + "\t" + in("small_LXEW1.png") + "\n" + big + "\t" +
                         in("big_LXEW2.png") + "\n");

    r = run({"batch", "export-view", "3", big, small});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, big + "\t" + in("big_LX[RGB]1.png") + "\n" + small + "\t" + in("small_LX[RGB]1.png") + "\n");
}

TEST_F(BatchCli, ScriptFileLineByLine)
{
    QDir().mkpath(in("my pics"));
    const QString source = picture("my pics/a b.png", 80, 60);
    const QString line = QStringLiteral("de_dtf_3 \"%1\" \"%2\"").arg(source, in("my pics/v%次数%.png"));
    ASSERT_TRUE(WriteAll(in("job.txt"), (line + "\r\n\r\n" + line + "\r\n").toUtf8()));
    CliResult r = run({"batch", "script", in("job.txt")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith("1\tde_dtf_3 "));
    EXPECT_TRUE(lines[1].startsWith("3\tde_dtf_3 "));
    EXPECT_TRUE(QFileInfo(in("my pics/v1.png")).isFile());
    EXPECT_TRUE(QFileInfo(in("my pics/v3.png")).isFile());

    r = run({"batch", "script", in("no-such-script.txt")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(in("no-such-script.txt")));
}

TEST_F(BatchCli, UsageErrors)
{
    const QString p = picture("p.png", 50, 50);
    for (const QStringList& args : {QStringList{"batch"}, QStringList{"batch", "detect"}, QStringList{"batch", "write-text", "x"},
                                    QStringList{"batch", "export-view", "4", p}, QStringList{"batch", "paint", "x", p},
                                    QStringList{"batch", "script"}}) {
        const CliResult r = run(args);
        EXPECT_EQ(r.status, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("用法：lumivex-cli batch") || r.err.contains("视图代码")) << r.err.toStdString();
    }
    EXPECT_EQ(run({"batch", "--help"}).status, 0);
}

}  // namespace
