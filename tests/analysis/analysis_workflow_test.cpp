// The analysis workflow through the real engine: what each kind of picture comes to (this
// program's own file and text reported as kind lumivex, other programs' texts and files
// with their layouts, estimates, JPEGs), saving a find, and what it refuses.
#include "analysis_fixtures.h"

#include "workflows/analysis.h"
#include "workflows/file_lock.h"
#include "workflows/file_package.h"
#include "workflows/file_write.h"
#include "workflows/jpeg_text.h"

#include "qrtext/text_write.h"

#include "core/engine.h"

#include "lock_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

using namespace lumivex;
using namespace lumivex::testing;

namespace {

class AnalysisWorkflow : public ::testing::Test {
protected:
    QString save(const QImage& image, const QString& name) { return SavePicture(image, box.path(name)); }
    Sandbox box;
};

QByteArray Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString Kinds(const Analysis& a)
{
    QStringList kinds;
    for (const AnalysisFind& f : a.found)
        kinds << QString::fromLatin1(FindKindName(f.kind)) + QLatin1Char(' ') + f.layout;
    return kinds.join(QStringLiteral(", "));
}

TEST_F(AnalysisWorkflow, EachKindOfPictureComesToItsVerdictAndFinds)
{
    const QImage cover = Cover(320, 240, 1);
    const QString plain = save(cover, "plain.png");
    const QString note = box.path("note.txt");
    ASSERT_TRUE(WriteAll(note, "a note of this program's"));
    const Expected<QString> ownFile = WriteFile(plain, note, 1, false);
    const Expected<QString> ownText = WriteText(plain, QStringLiteral("this program's text"));
    ASSERT_TRUE(ownFile.ok() && ownText.ok());
    const Secret password = PasswordOf("a password");
    const FileLock lock{password, CheapLockCost()};
    const Expected<QString> ownLocked = WriteFile(plain, note, 1, false, &lock);
    ASSERT_TRUE(ownLocked.ok()) << ownLocked.message().toStdString();
    QImage text = cover, file = cover, embedded = cover;
    WriteRgbMsb(text, QByteArray("Meet me at the old bridge at nine, and bring the papers.") + '\0');
    WriteRgbMsb(file, WithLength(Png(Cover(12, 10, 2))));
    ReplaceLowBits(embedded, 0.5, 3);
    const QString jpeg = box.path("photo.jpg");
    ASSERT_TRUE(Cover(320, 240, 4).save(jpeg, "JPG", 85));
    // This program's JPEG mode: a file package in the coefficients, and a text.
    ASSERT_TRUE(WriteAll(box.path("package.bin"), BuildFilePackage("in the coefficients", QStringLiteral("c.txt"))));
    const QString ownJpeg = box.path("own.jpg");
    ASSERT_TRUE(RunEngine({"en_jpg", jpeg, box.path("package.bin"), ownJpeg}).succeeded());
    const Expected<QString> textJpeg = WriteTextIntoJpeg(jpeg, QStringLiteral("a text in the coefficients"));
    ASSERT_TRUE(textJpeg.ok()) << textJpeg.message().toStdString();

    struct Case {
        QString picture;
        AnalysisVerdict verdict;
        QString kinds;
        double rate;  // < 0: not checked
    };
    const Case cases[] = {
        {plain, AnalysisVerdict::Clean, "", 0},
        {*ownFile, AnalysisVerdict::Clean, "lumivex lumivex:file", -1},
        {*ownLocked, AnalysisVerdict::Clean, "lumivex lumivex:file", -1},
        {*ownText, AnalysisVerdict::Clean, "lumivex lumivex:text", -1},
        {save(text, "text.png"), AnalysisVerdict::Clean, "text lsb:RGB:msb", -1},
        {save(file, "file.png"), AnalysisVerdict::Clean, "file lsb:RGB:msb+len32be", -1},
        {save(embedded, "embedded.png"), AnalysisVerdict::Suspect, "", 0.5},
        {jpeg, AnalysisVerdict::Clean, "", -1},
        {ownJpeg, AnalysisVerdict::Clean, "lumivex lumivex:jpeg", -1},
        {*textJpeg, AnalysisVerdict::Clean, "lumivex lumivex:text", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QFileInfo(c.picture).fileName().toStdString());
        const Expected<Analysis> a = Analyze(c.picture);
        ASSERT_TRUE(a.ok()) << a.message().toStdString();
        EXPECT_EQ(a->verdict, c.verdict) << AnalysisReasons(*a).join(' ').toStdString();
        EXPECT_EQ(Kinds(*a), c.kinds);
        const bool isJpeg = c.picture.endsWith(QStringLiteral(".jpg"));
        EXPECT_EQ(a->jpeg, isJpeg);
        EXPECT_EQ(a->channels.size(), isJpeg ? 0u : 3u);
        EXPECT_EQ(a->rate.has_value(), !isJpeg);
        if (c.rate >= 0)
            EXPECT_NEAR(a->rate.value_or(-1), c.rate, 0.04);
        EXPECT_FALSE(AnalysisReasons(*a).isEmpty());
    }
    // What the previews say.
    const Expected<Analysis> own = Analyze(*ownText);
    EXPECT_EQ(own->found.at(0).preview, QStringLiteral("this program's text"));
    const Expected<Analysis> ownNote = Analyze(*ownFile);
    EXPECT_EQ(ownNote->found.at(0).preview, QStringLiteral("note.txt, 24 bytes"));
    EXPECT_EQ(Analyze(ownJpeg)->found.at(0).preview, QStringLiteral("c.txt, 19 bytes"));
    EXPECT_EQ(Analyze(*textJpeg)->found.at(0).preview, QStringLiteral("a text in the coefficients"));
    const Expected<Analysis> png = Analyze(box.path("file.png"));
    EXPECT_EQ(png->found.at(0).type, QStringLiteral("png"));
    EXPECT_EQ(png->found.at(0).preview, QStringLiteral("png, %1 bytes").arg(Png(Cover(12, 10, 2)).size()));
}

// A find is saved whole: into a folder under a name of its own, never over a file there;
// to a path the user chose, over what is there. This program's file keeps its own name.
TEST_F(AnalysisWorkflow, FindsAreSavedWholeAndNeverOverAFileUnlessChosen)
{
    QImage text = Cover(320, 240, 5);
    const QByteArray message = QByteArray("A longer message, kept whole when it is saved. ").repeated(40);
    WriteRgbMsb(text, WithLength(message));
    const QString picture = save(text, "letter.png");
    const Expected<Analysis> a = Analyze(picture);
    ASSERT_TRUE(a.ok()) << a.message().toStdString();
    ASSERT_EQ(a->found.size(), 1u);
    const AnalysisFind& find = a->found[0];
    EXPECT_EQ(find.layout, QStringLiteral("lsb:RGB:msb+len32be"));
    EXPECT_LT(find.preview.size(), message.size());
    EXPECT_EQ(FindFileName(picture, find), QStringLiteral("letter_lsb-RGB-msb+len32be.txt"));

    const QString folder = box.path("out");
    ASSERT_TRUE(QDir().mkpath(folder));
    const Expected<QString> into = SaveFindInto(picture, *a, find, folder);
    ASSERT_TRUE(into.ok()) << into.message().toStdString();
    EXPECT_EQ(QFileInfo(*into).fileName(), FindFileName(picture, find));
    EXPECT_EQ(ReadAll(*into), message);
    ASSERT_TRUE(WriteAll(*into, "mine"));
    const Expected<QString> again = SaveFindInto(picture, *a, find, folder);
    EXPECT_EQ(again.ok() ? FailKind::Unreadable : again.kind(), FailKind::Refused);
    EXPECT_EQ(ReadAll(*into), QByteArray("mine"));

    const QString chosen = box.path("chosen.txt");
    ASSERT_TRUE(WriteAll(chosen, "old"));
    ASSERT_TRUE(SaveFind(picture, *a, find, chosen).ok());
    EXPECT_EQ(ReadAll(chosen), message);

    const QString note = box.path("笔记.txt");
    ASSERT_TRUE(WriteAll(note, "notes"));
    const Expected<QString> ownFile = WriteFile(picture, note, 1, false);
    ASSERT_TRUE(ownFile.ok());
    const Expected<Analysis> own = Analyze(*ownFile);
    ASSERT_TRUE(own.ok());
    ASSERT_FALSE(own->found.empty());
    const Expected<QString> ownSaved = SaveFindInto(*ownFile, *own, own->found[0], folder);
    ASSERT_TRUE(ownSaved.ok()) << ownSaved.message().toStdString();
    EXPECT_EQ(QFileInfo(*ownSaved).fileName(), QStringLiteral("笔记.txt"));
    EXPECT_EQ(ReadAll(*ownSaved), QByteArray("notes"));
}

TEST_F(AnalysisWorkflow, UnreadablePicturesAndReportsAreRefused)
{
    const QString broken = box.path("broken.png");
    ASSERT_TRUE(WriteAll(broken, "not a picture"));
    for (const QString& picture : {broken, box.path("missing.png")}) {
        const Expected<Analysis> a = Analyze(picture);
        ASSERT_FALSE(a.ok());
        EXPECT_EQ(a.kind(), FailKind::Unreadable);
        EXPECT_TRUE(a.message().contains(picture)) << a.message().toStdString();
    }
    for (const char* report : {"", "lumivex-analysis 2\nverdict clean\n", "lumivex-analysis 1\nverdict maybe\n"})
        EXPECT_FALSE(ParseAnalysisReport(report).ok()) << report;
    const Expected<Analysis> parsed = ParseAnalysisReport(
        "lumivex-analysis 1\nsource lossless\nverdict unsure\nreason flat\nrate -\nchannel grey - - - - unsure flat 0.95 0\n"
        "a-line-of-a-later-version 1 2 3\n");
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed->verdict, AnalysisVerdict::Unsure);
    EXPECT_EQ(parsed->unsure, QStringLiteral("flat"));
    EXPECT_FALSE(parsed->rate.has_value());
    ASSERT_EQ(parsed->channels.size(), 1u);
    EXPECT_EQ(parsed->channels[0].channel, QStringLiteral("grey"));
}

}  // namespace
