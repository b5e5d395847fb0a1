// The encode page's JPEG choice through the real engine, under the offscreen platform: it
// is offered only for a JPEG, is remembered in the settings, makes the file and text
// writes JPEG outputs that are found on load, and a JPEG result is saved as a JPEG unless
// the user confirms another name.

#include "window_set_fixture.h"

#include "core/paths.h"
#include "core/settings.h"
#include "workflows/capacity.h"
#include "workflows/jpeg_text.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace lumivex;
using namespace lumivex::windows;
using lumivex::testing::ReadAll;
using lumivex::testing::WindowSetFixture;
using lumivex::testing::WriteAll;

namespace {

bool IsJpegBytes(const QString& path)
{
    return ReadAll(path).startsWith("\xFF\xD8\xFF");
}

class JpegPages : public WindowSetFixture {
protected:
    void SetUp() override
    {
        Operations operations = standIns();
        operations.chooseSavePath = [this](QWidget*, const SaveRequest& request) {
            saveSuffix = request.defaultSuffix;
            return saveAnswer;
        };
        build(std::move(operations));
        photo = picture(QStringLiteral("photo.jpg"), 320, 240, 6);
        openAnswer = sandbox.path(QStringLiteral("note.txt"));
        ASSERT_TRUE(WriteAll(openAnswer, "hidden in a photo"));
    }
    EncodePage* encode() const { return panel()->encodePage(); }
    // Writes the note with the write-file button; the output path.
    QString writeNote()
    {
        click(encode()->fileButton());
        EXPECT_EQ(panel()->innerPage(), InnerPage::WriteResult) << messages();
        return panel()->writeResultPage()->output();
    }

    QString photo;
    QString saveSuffix;  // the last save dialog's default suffix
};

// Offered for a JPEG only, on by default, the JPEG figures shown beside the pixels' ones;
// ticked, the write is a JPEG found on load; cleared, remembered across a restart, the
// write is a PNG again.
TEST_F(JpegPages, ChoiceIsOfferedForJpegsRememberedAndDecidesTheOutput)
{
    load(picture(QStringLiteral("plain.png"), 320, 240, 6));
    EXPECT_FALSE(encode()->jpegChoice()->isVisible());
    EXPECT_EQ(encode()->summaryBox()->x(), 14);

    load(photo);
    ASSERT_TRUE(encode()->jpegChoice()->isVisible());
    EXPECT_TRUE(encode()->jpegChoice()->isChecked());
    EXPECT_GT(encode()->summaryBox()->x(), encode()->jpegChoice()->geometry().right());
    const Expected<qint64> capacity = JpegPayloadCapacity(photo);
    ASSERT_TRUE(capacity.ok()) << capacity.message().toStdString();
    EXPECT_EQ(model.jpegCapacity(), *capacity);
    EXPECT_TRUE(encode()->jpegChoice()->text().contains(FormatSize(JpegFileCapacityFor(*capacity))));
    EXPECT_EQ(encode()->fileCapacityLabel()->text(), FormatSize(FileCapacityFor(QSize(320, 240), 1)));
    EXPECT_EQ(encode()->textCapacityLabel()->text(), FormatSize(JpegTextCapacityFor(*capacity)));

    const QString kept = writeNote();
    EXPECT_EQ(kept, sandbox.path(QStringLiteral("photo_LXfile1.jpg")));
    EXPECT_TRUE(IsJpegBytes(kept));
    click(panel()->writeResultPage()->loadLink());
    ASSERT_EQ(panel()->innerPage(), InnerPage::FoundFile) << messages();
    EXPECT_EQ(panel()->foundFilePage()->name(), QStringLiteral("note.txt"));
    EXPECT_EQ(ReadAll(model.foundFilePath()), "hidden in a photo");

    // Cleared with the keyboard (Space on the focused box): remembered, the pixels' figures
    // back, and the next write a PNG.
    load(photo);
    encode()->jpegChoice()->setFocus();
    QTest::keyClick(encode()->jpegChoice(), Qt::Key_Space);
    EXPECT_FALSE(encode()->jpegChoice()->isChecked());
    EXPECT_FALSE(ReadKeepJpeg());
    EXPECT_EQ(encode()->textCapacityLabel()->text(), QString::number(TextCapacityFor(QSize(320, 240))) + QStringLiteral("字"));
    const QString pixels = writeNote();
    EXPECT_EQ(pixels, sandbox.path(QStringLiteral("photo_LXfile1.png")));

    build(standIns());  // a new start reads the choice back
    load(photo);
    EXPECT_TRUE(encode()->jpegChoice()->isVisible());
    EXPECT_FALSE(encode()->jpegChoice()->isChecked());
    click(encode()->jpegChoice());
    EXPECT_TRUE(ReadKeepJpeg());
    EXPECT_TRUE(notifier.messages.empty()) << messages();
}

// The write-text page in the JPEG mode counts UTF-8 bytes against the JPEG's capacity,
// refuses one byte more as not writable, and writes a JPEG whose text is found on load.
TEST_F(JpegPages, TextIsWrittenIntoTheJpegAndFoundOnLoad)
{
    load(photo);
    const qint64 capacity = JpegTextCapacityFor(model.jpegCapacity());
    ASSERT_GT(capacity, 10);
    click(encode()->textButton());
    WriteTextPage* page = panel()->writeTextPage();
    page->setText(QString(int(capacity) + 1, QLatin1Char('x')));
    EXPECT_EQ(page->counterLabel()->text(), QStringLiteral("输入最多 %1/%2 字节:").arg(capacity + 1).arg(capacity));
    click(page->writeButton());
    EXPECT_FALSE(page->writable());
    EXPECT_EQ(panel()->innerPage(), InnerPage::WriteText);
    EXPECT_TRUE(QDir(sandbox.dir()).entryList({QStringLiteral("photo_LX*")}).isEmpty());

    const QString text = QStringLiteral("照片里的一句话 😀");
    page->setText(text);
    click(page->writeButton());
    ASSERT_EQ(panel()->innerPage(), InnerPage::WriteResult) << messages();
    const QString output = panel()->writeResultPage()->output();
    EXPECT_EQ(output, sandbox.path(QStringLiteral("photo_LXtext1.jpg")));
    EXPECT_TRUE(IsJpegBytes(output));
    click(panel()->writeResultPage()->loadLink());
    ASSERT_EQ(panel()->innerPage(), InnerPage::FoundText) << messages();
    EXPECT_EQ(panel()->foundTextPage()->text(), text);
}

// A JPEG result is offered as ".jpg"; any other name asks first, a "no" writes nothing,
// and what is saved is the output's bytes.
TEST_F(JpegPages, SavingAJpegResultKeepsJpgOrAsksFirst)
{
    load(photo);
    const QString output = writeNote();
    ASSERT_TRUE(IsJpegBytes(output));
    struct Case {
        const char* name;
        bool answer;
        bool asked;
        bool written;
    };
    const Case cases[] = {
        {"copy.jpg", false, false, true},
        {"copy.JPEG", false, false, true},
        {"copy.png", false, true, false},
        {"copy.png", true, true, true},
        {"copy", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.answer ? " (yes)" : " (no)"));
        saveAnswer = QDir(sandbox.dir()).filePath(QStringLiteral("saved/") + QString::fromLatin1(c.name));
        QDir().mkpath(QFileInfo(saveAnswer).path());
        QFile::remove(saveAnswer);
        questions.clear();
        confirmAnswer = c.answer;
        click(panel()->writeResultPage()->saveAsButton());
        EXPECT_EQ(saveSuffix, QStringLiteral("jpg"));
        ASSERT_EQ(questions.size(), c.asked ? 1u : 0u);
        if (c.asked)
            EXPECT_TRUE(questions[0].contains(QStringLiteral("不是 JPEG 的文件名"))) << questions[0].toStdString();
        EXPECT_EQ(QFileInfo::exists(saveAnswer), c.written);
        if (c.written)
            EXPECT_EQ(ReadAll(saveAnswer), ReadAll(output));
    }
    EXPECT_TRUE(notifier.messages.empty()) << messages();
}

}  // namespace
