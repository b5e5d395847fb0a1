// The detection order: a text first, a file only when there is no text.
#include "workflows/detect.h"
#include "workflows/file_write.h"

#include "qrtext/text_write.h"

#include "test_support.h"

#include <gtest/gtest.h>

using namespace lumivex;
using namespace lumivex::testing;

namespace {

class Detect : public ::testing::Test {
protected:
    QString photo(const QString& name = "photo.png") { return SavePicture(PhotoLike(160, 120, 3), box.path(name)); }
    Sandbox box;
    RecordingNotifier notifier;
};

TEST_F(Detect, TextIsFound)
{
    const auto written = WriteText(photo(), QString::fromUtf8("藏在图里的字 hidden"));
    ASSERT_TRUE(written.ok()) << written.message().toStdString();
    const Detection found = DetectHidden(*written, notifier);
    EXPECT_EQ(found.kind, Detection::Kind::Text);
    EXPECT_EQ(found.text, QString::fromUtf8("藏在图里的字 hidden"));
    EXPECT_TRUE(notifier.messages.empty());
}

TEST_F(Detect, FileIsFoundWhenThereIsNoText)
{
    const QString file = box.path(QString::fromUtf8("笔记.txt"));
    ASSERT_TRUE(WriteAll(file, "some notes\n"));
    for (const bool automatic : {false, true}) {
        const auto written = WriteFile(photo(), file, automatic ? 8 : 1, automatic);
        ASSERT_TRUE(written.ok()) << written.message().toStdString();
        const Detection found = DetectHidden(*written, notifier);
        EXPECT_EQ(found.kind, Detection::Kind::File);
        EXPECT_EQ(found.file.name, QString::fromUtf8("笔记.txt"));
        EXPECT_EQ(found.file.content, QByteArray("some notes\n"));
        EXPECT_TRUE(found.text.isEmpty());
    }
}

TEST_F(Detect, TextWrittenOverAFileIsWhatIsFound)
{
    const QString file = box.path("data.bin");
    ASSERT_TRUE(WriteAll(file, QByteArray(300, 'z')));
    const auto withFile = WriteFile(photo(), file, 1, false);
    ASSERT_TRUE(withFile.ok());
    const auto withBoth = WriteText(*withFile, "text wins");
    ASSERT_TRUE(withBoth.ok());
    const Detection found = DetectHidden(*withBoth, notifier);
    EXPECT_EQ(found.kind, Detection::Kind::Text);
    EXPECT_EQ(found.text, "text wins");
}

TEST_F(Detect, NothingInAPhotoAndAnUnreadablePicture)
{
    EXPECT_EQ(DetectHidden(photo(), notifier).kind, Detection::Kind::Nothing);
    const QString garbage = box.path("garbage.png");
    ASSERT_TRUE(WriteAll(garbage, "no picture"));
    EXPECT_EQ(DetectHidden(garbage, notifier).kind, Detection::Kind::Nothing);
    const auto searched = SearchHidden(garbage, notifier);
    ASSERT_FALSE(searched.ok());
    EXPECT_EQ(searched.kind(), FailKind::Unreadable);
    EXPECT_TRUE(searched.message().startsWith("无法读取图片：" + garbage)) << searched.message().toStdString();
}

}  // namespace
