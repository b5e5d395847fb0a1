// Files written into pictures and found again through the real engine.

#include "workflows/capacity.h"
#include "workflows/file_package.h"
#include "workflows/file_search.h"
#include "workflows/file_write.h"

#include "core/encoding.h"
#include "core/engine.h"
#include "core/notifier.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <random>

using namespace lumivex;
using namespace lumivex::testing;

namespace {

// 64 x 48: one-bit capacity Q = 1152 bytes; file capacity 1132 at depth 1.
constexpr int kWidth = 64;
constexpr int kHeight = 48;
const QSize kSize(kWidth, kHeight);

QByteArray Noise(int size, unsigned seed)
{
    std::mt19937 random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(random());
    return bytes;
}

class FileRoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(box.path("in"));
        picture = SavePicture(PhotoLike(kWidth, kHeight), box.path("pic.png"));
    }
    QString hide(const QString& name, const QByteArray& content)
    {
        const QString path = box.path("in/" + name);
        EXPECT_TRUE(WriteAll(path, content));
        return path;
    }
    QString temp(const QString& name) const { return box.data().temp(name); }

    // Searches output and checks the found file, its extraction into "defile", and which
    // reader found it (from the size of the dump it left).
    void expectFound(const QString& output, const QString& name, const QByteArray& content, int depth, bool adaptive)
    {
        RecordingNotifier notifier;
        const auto found = SearchFilePackage(output, notifier);
        ASSERT_TRUE(found.ok()) << found.message().toStdString();
        EXPECT_TRUE(notifier.messages.empty());
        if (content.isEmpty()) {
            // A hidden file of 0 bytes is nothing found, whichever reader ran last.
            EXPECT_FALSE(found->found());
            EXPECT_TRUE(found->content.isEmpty());
            return;
        }
        ASSERT_TRUE(found->found());
        EXPECT_EQ(found->name, name);
        EXPECT_TRUE(found->content == content) << found->content.size() << " vs " << content.size();
        EXPECT_EQ(QFileInfo(temp("tempA.bin")).size(), ReadableBytes(kSize, depth, adaptive));

        const auto extracted = ExtractFoundFile(*found);
        ASSERT_TRUE(extracted.ok()) << extracted.message().toStdString();
        EXPECT_EQ(*extracted, QDir(temp("defile")).filePath(name));
        EXPECT_TRUE(ReadAll(*extracted) == content);
    }

    Sandbox box;
    QString picture;
};

struct TripCase {
    const char* label;
    QByteArray content;
    const char* name;
    int depth;
    bool automatic;
};

void PrintTo(const TripCase& c, std::ostream* os) { *os << c.label; }

class FileRoundTripTable : public FileRoundTrip, public ::testing::WithParamInterface<TripCase> {};

TEST_P(FileRoundTripTable, WrittenPackageIsFoundAgain)
{
    const TripCase& c = GetParam();
    const QString name = QString::fromUtf8(c.name);
    const auto output = WriteFile(picture, hide(name, c.content), c.depth, c.automatic);
    ASSERT_TRUE(output.ok()) << output.message().toStdString();
    EXPECT_EQ(*output, box.path("pic_LXfile1.png"));
    EXPECT_EQ(QImage(*output).size(), kSize);
    // The engine was handed exactly the package.
    EXPECT_TRUE(ReadAll(temp("temp_in.bin")) == BuildFilePackage(c.content, name));

    const qint64 payload = c.content.size() + ToGb18030(name).size() + kPackageOverhead;
    const int depth = c.automatic ? AdaptiveDepthFor(payload, kSize) : 1;
    expectFound(*output, name, c.content, depth, c.automatic);
}

const QByteArray kMarkers = QByteArray("\xFE\xFF\x01\xFF\xFE", 5) + QByteArray("\xFE\xFF\x98\x0A\x14\xFD\xFE", 7);

INSTANTIATE_TEST_SUITE_P(
    Files, FileRoundTripTable,
    ::testing::Values(TripCase{"empty, depth 1", QByteArray(), "empty.txt", 1, false},
                      TripCase{"empty, automatic", QByteArray(), "empty.txt", 8, true},
                      TripCase{"one byte, depth 1", "A", "a.txt", 1, false},
                      TripCase{"one byte, automatic", "A", "a.txt", 2, true},
                      TripCase{"markers in content, depth 1", kMarkers, "m.bin", 1, false},
                      TripCase{"markers in content, automatic", kMarkers, "m.bin", 5, true},
                      TripCase{"Chinese name, depth 1", "内容", "报告 第1版.txt", 1, false},
                      TripCase{"Chinese name, automatic", "内容", "报告 第1版.txt", 3, true},
                      TripCase{"noise at depth 4", Noise(3000, 5), "noise.bin", 4, true},
                      TripCase{"noise filling depth 8", Noise(9000, 6), "noise.bin", 8, true}));

// A file of exactly capacity minus its name's bytes fits and comes back whole; one byte
// more is refused before any engine run.
class ExactCapacity : public FileRoundTrip, public ::testing::WithParamInterface<int> {};

TEST_P(ExactCapacity, FitsAndOneMoreDoesNot)
{
    const int depth = GetParam();
    const bool automatic = depth >= 2;
    const QString name = QStringLiteral("边.bin");
    const qint64 capacity = FileCapacityFor(kSize, depth);
    const qint64 fits = capacity - ToGb18030(name).size();

    const QString tooBig = hide(name, Noise(int(fits + 1), 11));
    const auto refused = WriteFile(picture, tooBig, depth, automatic);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.kind(), FailKind::TooLarge);
    EXPECT_EQ(refused.message(), TooLargeText(tooBig, capacity + 1, capacity));
    EXPECT_EQ(FileNeeded(tooBig), capacity + 1);
    EXPECT_FALSE(QFileInfo::exists(box.path("pic_LXfile1.png")));
    EXPECT_FALSE(QFileInfo::exists(temp("temp_in.png")));

    const QByteArray content = Noise(int(fits), 12);
    const auto output = WriteFile(picture, hide(name, content), depth, automatic);
    ASSERT_TRUE(output.ok()) << output.message().toStdString();
    const qint64 payload = capacity + kPackageOverhead;
    expectFound(*output, name, content, automatic ? AdaptiveDepthFor(payload, kSize) : 1, automatic);
}

INSTANTIATE_TEST_SUITE_P(Depths, ExactCapacity, ::testing::Values(1, 2, 3, 8));

// The adaptive writer picks ceil(payload / Q) with Q counting the mark pixel, so a
// payload ending within a few bytes of a whole multiple of Q would be cut. Such a payload
// gets FF fill that moves the writer one depth up.
class DepthBoundary : public FileRoundTrip, public ::testing::WithParamInterface<int> {};

TEST_P(DepthBoundary, PayloadNearAWholeMultipleIsNotCut)
{
    constexpr qint64 q = kWidth * kHeight * 3 / 8;
    const qint64 payload = GetParam() / 10 * q + GetParam() % 10 - 5;  // e.g. 25 -> 2Q
    const QString name = QStringLiteral("b.bin");
    const QByteArray content = Noise(int(payload - kPackageOverhead - 5), 13);
    const auto output = WriteFile(picture, hide(name, content), 8, true);
    ASSERT_TRUE(output.ok()) << output.message().toStdString();

    const QByteArray sent = ReadAll(temp("temp_in.bin"));
    const QByteArray package = BuildFilePackage(content, name);
    ASSERT_TRUE(sent.startsWith(package));
    EXPECT_EQ(sent.mid(package.size()), QByteArray(sent.size() - package.size(), '\xFF'));
    const int depth = AdaptiveDepthFor(sent.size(), kSize);
    EXPECT_LE(sent.size(), ReadableBytes(kSize, depth, true));
    expectFound(*output, name, content, depth, true);
}

// Tens digit: multiple of Q; units digit - 5: offset in bytes.
INSTANTIATE_TEST_SUITE_P(Offsets, DepthBoundary, ::testing::Values(24, 25, 26, 35, 74));

TEST_F(FileRoundTrip, DepthOneBoundaryNeedsNoFill)
{
    // The one-bit writer has no mark pixel: capacity always leaves room.
    const QByteArray content = Noise(1100, 14);
    ASSERT_TRUE(WriteFile(picture, hide("x.bin", content), 1, false).ok());
    EXPECT_TRUE(ReadAll(temp("temp_in.bin")) == BuildFilePackage(content, "x.bin"));
}

// A format the engine reads but the picture library cannot size (TIFF here, without
// Qt's plugin): the capacity is checked against the engine's PNG output before anything
// is copied beside the picture.
TEST_F(FileRoundTrip, PictureSizedFromTheEnginesOutput)
{
    const QString tiff = box.path("pic.tiff");
    ASSERT_TRUE(RunEngine({"resize", picture, tiff, QString::number(kHeight), QString::number(kWidth)}).succeeded());
    const qint64 capacity = FileCapacityFor(kSize, 1);
    const QString tooBig = hide("big.bin", Noise(int(capacity - 7 + 1), 15));
    const auto refused = WriteFile(tiff, tooBig, 1, false);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.kind(), FailKind::TooLarge);
    EXPECT_EQ(refused.message(), TooLargeText(tooBig, capacity + 1, capacity));
    EXPECT_FALSE(QFileInfo::exists(box.path("pic_LXfile1.png")));

    // A payload of exactly 2 Q needs the fill, and so a second engine run.
    const QByteArray content = Noise(2 * 1152 - kPackageOverhead - 5, 16);
    const auto output = WriteFile(tiff, hide("b.bin", content), 8, true);
    ASSERT_TRUE(output.ok()) << output.message().toStdString();
    EXPECT_EQ(*output, box.path("pic_LXfile1.png"));
    expectFound(*output, "b.bin", content, 3, true);
}

TEST_F(FileRoundTrip, PictureWithNothingHiddenGivesNothing)
{
    RecordingNotifier notifier;
    for (const QString& plain : {picture, SavePicture(PhotoLike(50, 40, 9), box.path("photo.jpg"))}) {
        const auto found = SearchFilePackage(plain, notifier);
        ASSERT_TRUE(found.ok()) << found.message().toStdString();
        EXPECT_FALSE(found->found());
    }
    EXPECT_TRUE(notifier.messages.empty());
}

TEST_F(FileRoundTrip, OutputsTakeTheFirstFreeNameAndNeverReplace)
{
    ASSERT_TRUE(WriteAll(box.path("pic_LXfile1.png"), "old"));
    const QString file = hide("n.txt", "abc");
    const auto second = WriteFile(picture, file, 1, false);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(*second, box.path("pic_LXfile2.png"));
    const auto third = WriteFile(picture, file, 2, true);
    ASSERT_TRUE(third.ok());
    EXPECT_EQ(*third, box.path("pic_LXfile3.png"));
    // An ordinary file, as readable as the engine's output, not a private scratch file.
    EXPECT_EQ(QFileInfo(*third).permissions(), QFileInfo(temp("temp_in.png")).permissions());
    EXPECT_TRUE(QFileInfo(*third).permissions() & QFileDevice::ReadOther);
    EXPECT_EQ(ReadAll(box.path("pic_LXfile1.png")), "old");
    // A JPEG source gets a PNG output of the same stem; a picture in the temp folder (the
    // clipboard's) gets its output there.
    const QString jpeg = SavePicture(PhotoLike(kWidth, kHeight), box.path("photo.jpg"));
    EXPECT_EQ(WriteFile(jpeg, file, 1, false).value(), box.path("photo_LXfile1.png"));
    const QString clip = SavePicture(PhotoLike(kWidth, kHeight), temp("cp.bmp"));
    EXPECT_EQ(WriteFile(clip, file, 3, true).value(), temp("cp_LXfile1.png"));
    expectFound(temp("cp_LXfile1.png"), "n.txt", "abc", 2, true);
}

TEST_F(FileRoundTrip, ExtractionReplacesThePreviousFoundFile)
{
    const auto first = ExtractFoundFile({"one", "one.txt"});
    ASSERT_TRUE(first.ok());
    const auto second = ExtractFoundFile({"two", "two.txt"});
    ASSERT_TRUE(second.ok());
    EXPECT_FALSE(QFileInfo::exists(*first));
    EXPECT_EQ(QDir(temp("defile")).entryList(QDir::Files | QDir::Hidden), QStringList{"two.txt"});
    // Even a found file of the same name as the last one.
    ASSERT_TRUE(ExtractFoundFile({"three", "two.txt"}).ok());
    EXPECT_EQ(ReadAll(*second), "three");

    // "defile" cannot be made: the message names the path and the likely causes.
    QDir(temp("defile")).removeRecursively();
    ASSERT_TRUE(WriteAll(temp("defile"), "a file in the way"));
    const auto failed = ExtractFoundFile({"four", "four.txt"});
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.kind(), FailKind::WriteFailed);
    EXPECT_EQ(failed.message(), "写出临时文件失败：" + QDir(temp("defile")).filePath("four.txt") +
                                    "\r\n可能是文件名有误，或者是有正在使用的同名文件");
}

TEST(FileWriteRelocated, WritesWhenTheRunFolderIsNotWritable)
{
    QTemporaryDir run;
    // A file where the data folder belongs makes the run folder unusable, even for root.
    ASSERT_TRUE(WriteAll(QDir(run.path()).filePath("Lumivex_Data"), "in the way"));
    // The user data location goes under a private home, away from other test programs.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QDir(run.path()).filePath("home").toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    auto folder = DataFolder::Prepare(run.path());
    QStandardPaths::setTestModeEnabled(false);
    qputenv("HOME", home);
    ASSERT_TRUE(folder->relocated());
    EXPECT_TRUE(folder->dataDir().startsWith(run.path()));

    const QString picture = SavePicture(PhotoLike(kWidth, kHeight), QDir(run.path()).filePath("p.png"));
    ASSERT_TRUE(WriteAll(QDir(run.path()).filePath("f.txt"), "relocated"));
    const auto output = WriteFile(picture, QDir(run.path()).filePath("f.txt"), 1, false);
    ASSERT_TRUE(output.ok()) << output.message().toStdString();
    SilentNotifier quiet;
    const auto found = SearchFilePackage(*output, quiet);
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found->content, "relocated");
}

}  // namespace
