// lumivex-cli's watermark and view commands, run as the user runs them.

#include "mark_test_util.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>

using namespace lumivex::testing;

namespace {

struct CliRun {
    int exitCode = -1;
    QString out, err;
};

CliRun Cli(const QStringList& args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("zh_CN.UTF-8"));  // the program's own texts
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(LUMIVEX_CLI), args);
    CliRun run;
    if (!process.waitForFinished(120000))
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    run.err = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return run;
}

TEST(MarkCli, WatermarkPrintsTheOutputOrTheEnginesReason)
{
    QTemporaryDir dir;
    const QString picture = SavePicture(PhotoLike(96, 64), dir.filePath("pic.png"));
    const QString mark = SavePicture(HalfBlackMark(60, 40), dir.filePath("mark.png"));

    // The mark is fitted to the picture's limit of 22 before it is written.
    const CliRun ok = Cli({"watermark", picture, mark, "--channels", "r,b"});
    ASSERT_EQ(ok.exitCode, 0) << ok.err.toStdString();
    EXPECT_EQ(ok.out, dir.filePath("pic_LXEW1.png"));
    EXPECT_EQ(QImageReader(ok.out).size(), QSize(96, 64));
    EXPECT_TRUE(ok.err.contains("图片已缩放为合适大小"));

    const CliRun refused = Cli({"watermark", picture, dir.filePath("none.png")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("无法读取水印图片")) << refused.err.toStdString();
    EXPECT_EQ(Cli({"watermark", picture, mark, "--channels", "x"}).exitCode, 1);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("pic_LXEW2.png")));
}

TEST(MarkCli, ViewsNeverReplaceFilesInTheFolder)
{
    QTemporaryDir dir;
    const QString picture = SavePicture(PhotoLike(64, 48), dir.filePath("pic.png"));
    const QString target = dir.filePath("views");

    // The folder must exist, as for detect --extract-to; none is made.
    const CliRun missing = Cli({"views", picture, target});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(target)) << missing.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
    ASSERT_TRUE(QDir().mkpath(target));

    const CliRun first = Cli({"views", picture, target});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.out.split('\n').size(), 4);
    EXPECT_EQ(FilesIn(target), QStringList({"dtf0.png", "dtf1.png", "dtf2.png", "dtf3.png"}));

    // Any existing view name refuses the whole run; nothing there changes.
    ASSERT_TRUE(WriteAll(target + "/dtf1.png", "mine"));
    ASSERT_TRUE(QFile::remove(target + "/dtf0.png"));
    const QByteArray red = ReadAll(target + "/dtf2.png");
    const CliRun second = Cli({"views", SavePicture(PhotoLike(64, 48, 5), dir.filePath("other.png")), target});
    EXPECT_EQ(second.exitCode, 2);
    EXPECT_TRUE(second.err.contains("文件已存在，不会覆盖")) << second.err.toStdString();
    EXPECT_EQ(ReadAll(target + "/dtf1.png"), "mine");
    EXPECT_EQ(ReadAll(target + "/dtf2.png"), red);
    EXPECT_EQ(FilesIn(target), QStringList({"dtf1.png", "dtf2.png", "dtf3.png"}));
}

TEST(MarkCli, ExportViewAndExpand)
{
    QTemporaryDir dir;
    const QString picture = SavePicture(PhotoLike(30, 20), dir.filePath("cat.png"));
    const CliRun exported = Cli({"export-view", picture, "2"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    EXPECT_EQ(exported.out, dir.filePath("cat_LX[R]1.png"));
    EXPECT_EQ(Cli({"export-view", picture, "4"}).exitCode, 1);

    const CliRun expanded = Cli({"expand", "第%次数%张 %纯文件名%.%后缀名% %分辨率%", picture, "--n", "3"});
    ASSERT_EQ(expanded.exitCode, 0);
    EXPECT_EQ(expanded.out, "第3张 cat.png 30x20");
}

}  // namespace
