// lumivex-cli's JPEG mode (--jpeg), run as the real program over a JPEG made here: what
// is written stays a JPEG and is found again by detect, read-text and batch detect with no
// option; the capacity it shows is a promise; what it cannot take, and a picture that is
// not a JPEG, are refused with nothing written.

#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace lumivex;
using namespace lumivex::testing;

namespace {

const QByteArray kPassword = "jpeg lock 密码";

class JpegCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cli.installed());
        photo = SavePicture(PhotoLike(320, 240, 4), in("photo.jpg"));
        png = SavePicture(PhotoLike(320, 240, 4), in("photo.png"));
        ASSERT_TRUE(WriteAll(in("pw"), kPassword + "\n"));
        QDir().mkpath(in("out"));
    }
    CliResult run(const QStringList& args) const { return cli.run(args); }
    QString in(const QString& name) const { return dir.filePath(name); }
    // The outputs beside the pictures.
    QStringList outputs() const { return QDir(dir.path()).entryList({"*_LX*"}, QDir::Files, QDir::Name); }
    // The first number on the line of out that starts with lead.
    static qint64 Figure(const QString& out, const QString& lead)
    {
        for (const QString& line : out.split(QLatin1Char('\n'))) {
            if (line.startsWith(lead))
                return QRegularExpression(QStringLiteral("\\d+")).match(line).captured().toLongLong();
        }
        return -1;
    }

    QTemporaryDir dir;
    CliCopy cli{dir.path(), QStringLiteral(LUMIVEX_CLI)};
    QString photo, png;
};

// Each write kept as a JPEG, and what each output is then found to hide.
TEST_F(JpegCli, WritesStayJpegsAndAreFoundWithNoOption)
{
    const CliResult capacity = run({"capacity", photo, "--jpeg"});
    ASSERT_EQ(capacity.status, 0) << capacity.err.toStdString();
    const qint64 fileCapacity = Figure(capacity.out, QStringLiteral("文件："));
    const qint64 textCapacity = Figure(capacity.out, QStringLiteral("文本："));
    ASSERT_GT(fileCapacity, 200) << capacity.out.toStdString();
    EXPECT_TRUE(capacity.out.contains(QStringLiteral("保持 JPEG"))) << capacity.out.toStdString();
    EXPECT_EQ(textCapacity, fileCapacity - 11);  // the text's reserved name, "text.lxtext"

    // A name of one byte: exactly the capacity shown is its content plus that byte.
    const QByteArray full(int(fileCapacity - 1), '\xA7');
    ASSERT_TRUE(WriteAll(in("笔记.txt"), "hidden in the coefficients"));
    ASSERT_TRUE(WriteAll(in("empty.txt"), QByteArray()));
    ASSERT_TRUE(WriteAll(in("f"), full));
    const QString longText = QString(int(textCapacity), QLatin1Char('t'));
    const QString chinese = QStringLiteral("中文和表情 😀🎉\n第二行");

    struct Case {
        const char* name;
        QStringList write;
        QString found;     // detect's first line
        QByteArray content;  // the file extracted (plain files)
        QString text;      // read-text's line (texts)
    };
    const Case cases[] = {
        {"a plain file", {"write-file", photo, in("笔记.txt"), "--jpeg"}, "文件：笔记.txt（26 字节）",
         "hidden in the coefficients", {}},
        {"a locked file", {"write-file", photo, in("笔记.txt"), "--jpeg", "--lock", "--password-file", in("pw")},
         QStringLiteral("加密的文件（"), "hidden in the coefficients", {}},
        {"a text with Chinese and emoji", {"write-text", photo, chinese, "--jpeg"}, QStringLiteral("文本：") + chinese,
         {}, chinese},
        // A hidden file of 0 bytes counts as nothing found, as in a picture's pixels.
        {"a file of 0 bytes", {"write-file", photo, in("empty.txt"), "--jpeg"}, "未发现隐藏内容", {}, {}},
        {"a file of exactly the capacity shown", {"write-file", photo, in("f"), "--jpeg"},
         QStringLiteral("文件：f（%1 字节）").arg(full.size()), full, {}},
        {"a text of exactly the capacity shown", {"write-text", photo, longText, "--jpeg"},
         QStringLiteral("文本：") + longText, {}, longText},
    };
    QStringList written;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult w = run(c.write);
        ASSERT_EQ(w.status, 0) << w.err.toStdString();
        const QString out = w.out.trimmed();
        EXPECT_TRUE(out.endsWith(QStringLiteral(".jpg"))) << out.toStdString();
        EXPECT_TRUE(ReadAll(out).startsWith("\xFF\xD8\xFF"));
        written << out;

        QDir(in("out")).removeRecursively();
        QDir().mkpath(in("out"));
        const CliResult d = run({"detect", out, "--extract-to", in("out"), "--password-file", in("pw")});
        ASSERT_EQ(d.status, 0) << d.err.toStdString();
        EXPECT_TRUE(d.out.startsWith(c.found)) << d.out.toStdString();
        if (!c.content.isEmpty()) {
            const QStringList extracted = QDir(in("out")).entryList(QDir::Files);
            ASSERT_EQ(extracted.size(), 1);
            EXPECT_TRUE(ReadAll(in("out/") + extracted.first()) == c.content);
        }
        const CliResult t = run({"read-text", out});
        EXPECT_EQ(t.status, 0) << t.err.toStdString();
        EXPECT_EQ(t.out, c.text.isEmpty() ? QString() : c.text + QLatin1Char('\n'));
    }

    // The batch detection finds them too, row by row.
    const CliResult batch = run(QStringList{"batch", "detect"} + written.mid(0, 3));
    ASSERT_EQ(batch.status, 0) << batch.err.toStdString();
    const QStringList lines = batch.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("\t[文件]笔记.txt"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("\t[加密文件]"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral("\t[文本]中文和表情"))) << lines[2].toStdString();
}

// What the JPEG mode refuses: one byte over the capacity shown (file and text), an empty
// text, --depth with --jpeg, and a picture that is not a JPEG; status 2 (1 for a usage
// error) and nothing written.
TEST_F(JpegCli, RefusalsWriteNothing)
{
    const CliResult capacity = run({"capacity", photo, "--jpeg"});
    ASSERT_EQ(capacity.status, 0) << capacity.err.toStdString();
    const qint64 fileCapacity = Figure(capacity.out, QStringLiteral("文件："));
    const qint64 textCapacity = Figure(capacity.out, QStringLiteral("文本："));
    ASSERT_TRUE(WriteAll(in("f"), QByteArray(int(fileCapacity), 'x')));
    ASSERT_TRUE(WriteAll(in("note.txt"), "a note"));

    struct Case {
        const char* name;
        QStringList args;
        int status;
    };
    const Case cases[] = {
        {"a file one byte over the capacity", {"write-file", photo, in("f"), "--jpeg"}, 2},
        {"a text one byte over the capacity", {"write-text", photo, QString(int(textCapacity) + 1, 'x'), "--jpeg"}, 2},
        {"an empty text", {"write-text", photo, "", "--jpeg"}, 2},
        {"a depth in the JPEG mode", {"write-file", photo, in("note.txt"), "--jpeg", "--depth", "2"}, 1},
        {"write-file into a PNG", {"write-file", png, in("note.txt"), "--jpeg"}, 2},
        {"write-file locked into a PNG", {"write-file", png, in("note.txt"), "--jpeg", "--lock", "--password-file", in("pw")}, 2},
        {"write-text into a PNG", {"write-text", png, "text", "--jpeg"}, 2},
        {"the capacity of a PNG", {"capacity", png, "--jpeg"}, 2},
        {"the batch's --jpeg with another operation", {"batch", "detect", photo, "--jpeg"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult r = run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err.toStdString();
        EXPECT_FALSE(r.err.trimmed().isEmpty());
        EXPECT_TRUE(outputs().isEmpty()) << outputs().join(' ').toStdString();
    }
    const CliResult png_refused = run({"write-file", png, in("note.txt"), "--jpeg"});
    EXPECT_EQ(png_refused.err.trimmed(), QStringLiteral("不是 JPEG 图片：") + png);
}

// The batch writes with --jpeg: a JPEG row stays a JPEG, the other rows write as without.
TEST_F(JpegCli, BatchKeepsJpegRowsJpegs)
{
    ASSERT_TRUE(WriteAll(in("note.txt"), "a note"));
    CliResult r = run({"batch", "write-file", in("note.txt"), photo, png, "--jpeg"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, photo + "\t" + in("photo_LXfile1.jpg") + "\n" + png + "\t" + in("photo_LXfile1.png") + "\n");
    r = run({"batch", "write-text", "%纯文件名%", photo, png, "--jpeg"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, photo + "\t" + in("photo_LXtext1.jpg") + "\n" + png + "\t" + in("photo_LXtext1.png") + "\n");
    r = run({"batch", "detect", in("photo_LXfile1.jpg"), in("photo_LXtext1.jpg"), in("photo_LXtext1.png")});
    EXPECT_EQ(r.out, in("photo_LXfile1.jpg") + "\t[文件]note.txt\n" + in("photo_LXtext1.jpg") + "\t[文本]photo\n" +
                         in("photo_LXtext1.png") + "\t[文本]photo\n");
}

}  // namespace
