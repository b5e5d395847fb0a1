#include "core/output.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace lumivex;
using namespace lumivex::testing;

namespace {

class OutputNaming : public ::testing::Test {
protected:
    QString in(const QString& name) const { return QDir(dir.path()).filePath(name); }
    void touch(const QString& name, const QByteArray& content = "old") { ASSERT_TRUE(WriteAll(in(name), content)); }
    QTemporaryDir dir;
};

TEST_F(OutputNaming, FirstFreeNumberBesideTheSource)
{
    touch("pic_LXfile1.png");
    touch("pic_LXfile2.png");
    EXPECT_EQ(FreeOutputPath(in("pic.jpg"), "_LXfile"), in("pic_LXfile3.png"));
    EXPECT_EQ(FreeOutputPath(in("a.b.png"), "_LXtext"), in("a.b_LXtext1.png"));
    EXPECT_EQ(FreeOutputPath(in("cat"), "_LXEW"), in("cat_LXEW1.png"));
    EXPECT_EQ(FreeOutputPath(in("cat.jpg"), "_LX[RGB]"), in("cat_LX[RGB]1.png"));
}

TEST_F(OutputNaming, CopyFillsGapsAndNeverReplaces)
{
    touch("src.bin", "new content");
    touch("pic_LXfile1.png");
    touch("pic_LXfile3.png");
    auto first = CopyToFreeOutput(in("src.bin"), in("pic.png"), "_LXfile");
    ASSERT_TRUE(first.ok()) << first.message().toStdString();
    EXPECT_EQ(*first, in("pic_LXfile2.png"));
    auto second = CopyToFreeOutput(in("src.bin"), in("pic.png"), "_LXfile");
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(*second, in("pic_LXfile4.png"));
    EXPECT_EQ(ReadAll(in("pic_LXfile1.png")), "old");
    EXPECT_EQ(ReadAll(in("pic_LXfile3.png")), "old");
    EXPECT_EQ(ReadAll(in("pic_LXfile4.png")), "new content");
    // Nothing staged is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 5);
}

TEST_F(OutputNaming, SourceWithoutFolderStaysInTheCurrentFolder)
{
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    touch("src.bin", "x");
    EXPECT_EQ(FreeOutputPath("photo.jpg", "_LXfile"), "photo_LXfile1.png");
    auto out = CopyToFreeOutput("src.bin", "photo.jpg", "_LXfile");
    QDir::setCurrent(previous);
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(*out, "photo_LXfile1.png");
    EXPECT_TRUE(QFile::exists(in("photo_LXfile1.png")));
}

TEST_F(OutputNaming, AllNamesTaken)
{
    touch("src.bin", "x");
    for (int n = 1; n <= 99999; ++n) {
        QFile f(in(QStringLiteral("p_LXfile%1.png").arg(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(FreeOutputPath(in("p.png"), "_LXfile"), "");
    auto out = CopyToFreeOutput(in("src.bin"), in("p.png"), "_LXfile");
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.kind(), FailKind::NamesExhausted);
    EXPECT_EQ(ReadAll(in("p_LXfile1.png")), "");
}

TEST_F(OutputNaming, MissingInputOrFolderFails)
{
    auto missing = CopyToFreeOutput(in("nope.bin"), in("pic.png"), "_LXfile");
    EXPECT_FALSE(missing.ok());
    touch("src.bin");
    auto noFolder = CopyToFreeOutput(in("src.bin"), in("no/such/dir/pic.png"), "_LXfile");
    ASSERT_FALSE(noFolder.ok());
    EXPECT_EQ(noFolder.kind(), FailKind::WriteFailed);
    EXPECT_TRUE(noFolder.message().startsWith(QStringLiteral("写出文件失败：")));
}

TEST_F(OutputNaming, ReplacingWriteIsAllOrNothing)
{
    touch("chosen.png", "before");
    ASSERT_TRUE(WriteFileReplacing(in("chosen.png"), "after").ok());
    EXPECT_EQ(ReadAll(in("chosen.png")), "after");
    EXPECT_FALSE(WriteFileReplacing(in("no/dir/x.png"), "y").ok());
}

}  // namespace
