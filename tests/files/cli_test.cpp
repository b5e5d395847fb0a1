// lumivex-cli's file commands, run as the real program from its own run folder.

#include "workflows/capacity.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <thread>

using namespace lumivex;
using namespace lumivex::testing;

namespace {

using Result = CliResult;

class Cli : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cli.installed());
        picture = SavePicture(PhotoLike(100, 100), dir.filePath("pic.png"));
    }
    Result run(const QStringList& args) const { return cli.run(args); }
    QString in(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    CliCopy cli{dir.path(), QStringLiteral(LUMIVEX_CLI)};
    QString picture;
};

TEST_F(Cli, EveryCommandAnswersHelp)
{
    for (const char* command : {"capacity", "write-file", "detect"}) {
        const Result r = run({command, "--help"});
        EXPECT_EQ(r.status, 0) << command;
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("用法：lumivex-cli ") + command)) << r.out.toStdString();
    }
    const Result all = run({"--help"});
    EXPECT_EQ(all.status, 0);
    for (const char* command : {"capacity", "write-file", "detect"})
        EXPECT_TRUE(all.out.contains(command)) << command;
}

TEST_F(Cli, CapacityPrintsTheThreeFigures)
{
    Result r = run({"capacity", picture});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "文件：3730 字节（3.64KB），写入深度 1\n文本：88 个字符\n水印：35 x 35 像素\n");
    r = run({"capacity", picture, "--depth", "8"});
    EXPECT_TRUE(r.out.startsWith("文件：29980 字节（29.28KB），写入深度 8\n")) << r.out.toStdString();
    EXPECT_EQ(run({"capacity", picture, "--depth", "9"}).status, 1);
    EXPECT_EQ(run({"capacity", picture, "--depth"}).status, 1);
    EXPECT_EQ(run({"capacity"}).status, 1);
    ASSERT_TRUE(WriteAll(in("text.png"), "not a picture"));
    r = run({"capacity", in("text.png")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(in("text.png")));
}

TEST_F(Cli, WriteDetectAndExtract)
{
    ASSERT_TRUE(WriteAll(in("笔记.txt"), "hidden words"));
    Result r = run({"write-file", picture, in("笔记.txt")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, in("pic_LXfile1.png") + "\n");
    r = run({"write-file", picture, in("笔记.txt"), "--depth", "4"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, in("pic_LXfile2.png") + "\n");

    QDir().mkpath(in("out"));
    r = run({"detect", in("pic_LXfile1.png"), "--extract-to", in("out")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "文件：笔记.txt（12 字节）\n已提取：" + in("out/笔记.txt") + "\n");
    EXPECT_EQ(ReadAll(in("out/笔记.txt")), "hidden words");
    // The adaptive write is found too; the file already there is never replaced.
    ASSERT_TRUE(WriteAll(in("out/笔记.txt"), "mine"));
    r = run({"detect", in("pic_LXfile2.png"), "--extract-to", in("out")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "文件：笔记.txt（12 字节）\n");
    EXPECT_TRUE(r.err.contains(in("out/笔记.txt")));
    EXPECT_EQ(ReadAll(in("out/笔记.txt")), "mine");
    EXPECT_EQ(QDir(in("out")).entryList(QDir::Files | QDir::Hidden).size(), 1);

    r = run({"detect", picture});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "未发现隐藏内容\n");
    EXPECT_EQ(run({"detect", in("pic_LXfile1.png"), "--extract-to", in("nowhere")}).status, 1);
}

TEST_F(Cli, RefusalsAndFailures)
{
    // Too large: the too-large text, status 2, nothing written.
    ASSERT_TRUE(WriteAll(in("big.bin"), QByteArray(3730, 'x')));
    Result r = run({"write-file", picture, in("big.bin")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.trimmed(), TooLargeText(in("big.bin"), 3737, 3730));
    EXPECT_TRUE(r.out.isEmpty());
    // Fits at depth 2.
    EXPECT_EQ(run({"write-file", picture, in("big.bin"), "--depth", "2"}).status, 0);
    EXPECT_TRUE(QFileInfo::exists(in("pic_LXfile1.png")));

    // A file that cannot be read, a picture the engine cannot read: status 1, named.
    r = run({"write-file", picture, in("missing.txt")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(in("missing.txt")));
    ASSERT_TRUE(WriteAll(in("text.png"), "not a picture"));
    r = run({"write-file", in("text.png"), in("big.bin")});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.err.trimmed().isEmpty());
    r = run({"detect", in("text.png")});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.err.trimmed().isEmpty());
    EXPECT_EQ(run({"write-file", picture}).status, 1);
    EXPECT_EQ(run({"write-file", picture, in("big.bin"), "--depth", "x"}).status, 1);
    EXPECT_EQ(QDir(dir.path()).entryList({"*_LX*"}).size(), 1);
}

// Two programs at once, from one run folder: each has its own engine session and scratch
// folder, and each finds what its own picture hides, again and again.
TEST_F(Cli, TwoProgramsAtOnceKeepTheirWorkApart)
{
    const QString other = SavePicture(PhotoLike(120, 90, 2), in("other.png"));
    ASSERT_TRUE(WriteAll(in("one.txt"), "first secret"));
    ASSERT_TRUE(WriteAll(in("two.txt"), "second, longer secret"));
    ASSERT_EQ(run({"write-file", picture, in("one.txt")}).status, 0);
    ASSERT_EQ(run({"write-file", other, in("two.txt"), "--depth", "3"}).status, 0);
    for (int round = 0; round < 3; ++round) {
        Result a, b;
        std::thread first([&] { a = run({"detect", in("pic_LXfile1.png")}); });
        std::thread second([&] { b = run({"detect", in("other_LXfile1.png")}); });
        first.join();
        second.join();
        EXPECT_EQ(a.out, "文件：one.txt（12 字节）\n") << a.err.toStdString();
        EXPECT_EQ(b.out, "文件：two.txt（21 字节）\n") << b.err.toStdString();
    }
    // Each program took its scratch folder away with it.
    EXPECT_TRUE(QDir(dir.filePath("run/Lumivex_Data")).entryList({"temp*"}, QDir::Dirs).isEmpty());
}

// Programs started together on a fresh run folder: each finds the engine and the modules it
// loads (a JPEG needs the codec module), whichever of them wrote them out.
TEST_F(Cli, ProgramsStartingTogetherOnAFreshFolderAllFindTheirEngine)
{
    const QString photo = dir.filePath("photo.jpg");
    ASSERT_TRUE(PhotoLike(90, 120).save(photo, "JPG", 90));
    for (int round = 0; round < 3; ++round) {
        QDir(dir.filePath("run/Lumivex_Data")).removeRecursively();
        std::vector<Result> results(6);
        std::vector<std::thread> programs;
        for (Result& r : results)
            programs.emplace_back([&r, &photo, this] { r = run({"capacity", photo}); });
        for (std::thread& t : programs)
            t.join();
        for (const Result& r : results)
            EXPECT_EQ(r.status, 0) << r.err.toStdString();
    }
}

// Two programs writing into one picture at the same moment, with the same amount of work:
// each takes an output name of its own, and neither output is lost or replaced.
TEST_F(Cli, TwoWritesIntoOnePictureAtOnce)
{
    ASSERT_TRUE(WriteAll(in("one.txt"), "first secret"));
    ASSERT_TRUE(WriteAll(in("two.txt"), "other secret"));
    QStringList outputs;
    for (int round = 0; round < 3; ++round) {
        Result a, b;
        std::thread first([&] { a = run({"write-file", picture, in("one.txt")}); });
        std::thread second([&] { b = run({"write-file", picture, in("two.txt")}); });
        first.join();
        second.join();
        ASSERT_EQ(a.status, 0) << a.err.toStdString();
        ASSERT_EQ(b.status, 0) << b.err.toStdString();
        outputs << a.out.trimmed() << b.out.trimmed();
        EXPECT_EQ(run({"detect", a.out.trimmed()}).out, "文件：one.txt（12 字节）\n");
        EXPECT_EQ(run({"detect", b.out.trimmed()}).out, "文件：two.txt（12 字节）\n");
    }
    // Six names, and nothing else left beside the picture.
    outputs.removeDuplicates();
    EXPECT_EQ(outputs.size(), 6);
    QStringList expected{"one.txt", "pic.png"};
    for (int n = 1; n <= 6; ++n)
        expected << QStringLiteral("pic_LXfile%1.png").arg(n);
    expected << "two.txt";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

}  // namespace
