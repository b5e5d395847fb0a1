// lumivex-cli's text commands, run as the real program from its own run folder.

#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace lumivex::testing;

namespace {

using Result = CliResult;

class TextCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cli.installed());
        picture = SavePicture(PhotoLike(200, 160), in("pic.png"));
    }
    Result run(const QStringList& args) const { return cli.run(args); }
    QString in(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    CliCopy cli{dir.path(), QStringLiteral(LUMIVEX_CLI)};
    QString picture;
};

TEST_F(TextCli, WriteThenReadAndDetect)
{
    const QString text = QString::fromUtf8("第一行 line\n第二行 🙂");
    Result r = run({"write-text", picture, text});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, in("pic_LXtext1.png") + "\n");
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();

    r = run({"read-text", in("pic_LXtext1.png")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, text + "\n");

    r = run({"detect", in("pic_LXtext1.png")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "文本：" + text + "\n");

    // From a UTF-8 file, taken exactly (its final line break included), its BOM dropped.
    ASSERT_TRUE(WriteAll(in("note.txt"), "\xEF\xBB\xBFhello from a file\n"));
    r = run({"write-text", picture, "--text-file", in("note.txt")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(run({"read-text", in("pic_LXtext2.png")}).out, "hello from a file\n\n");
}

TEST_F(TextCli, NotWritableIsRefusedWithItsReason)
{
    // 200 x 160 takes a symbol of at most 104 pixels (version 19); 600 letters need 25.
    Result r = run({"write-text", picture, QString(600, 'a')});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.startsWith(QString::fromUtf8("不可写入："))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("104")) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    // 10,000 characters fit no QR symbol at all.
    r = run({"write-text", picture, QString(10000, 'a')});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.startsWith(QString::fromUtf8("不可写入："))) << r.err.toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList({"*_LXtext*"}).isEmpty());
}

TEST_F(TextCli, BadInput)
{
    ASSERT_TRUE(WriteAll(in("broken.png"), "not a picture"));
    for (const QString& p : {in("broken.png"), in("missing.png")}) {
        Result r = run({"write-text", p, "abc"});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(p)) << r.err.toStdString();
        r = run({"read-text", p});
        EXPECT_EQ(r.status, 1);
        EXPECT_FALSE(r.err.trimmed().isEmpty());
    }
    // A picture without a text: nothing on stdout.
    Result r = run({"read-text", picture});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(r.err, "未发现文本\n");
    // Usage errors.
    EXPECT_EQ(run({"write-text", picture}).status, 1);
    EXPECT_EQ(run({"write-text", picture, "--text-file"}).status, 1);
    EXPECT_EQ(run({"write-text", picture, "--text-file", in("none.txt")}).status, 1);
    EXPECT_EQ(run({"read-text"}).status, 1);
    EXPECT_TRUE(QDir(dir.path()).entryList({"*_LXtext*"}).isEmpty());
}

}  // namespace
