#include "workflows/capacity.h"

#include "core/paths.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace lumivex;
using namespace lumivex::testing;

namespace {

struct FileCase {
    int width, height, depth;
    qint64 bytes;
    const char* shown;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.width << "x" << c.height << "@" << c.depth; }

class FileCapacityTable : public ::testing::TestWithParam<FileCase> {};

TEST_P(FileCapacityTable, BytesAndTheirText)
{
    const FileCase& c = GetParam();
    const qint64 bytes = FileCapacityFor(QSize(c.width, c.height), c.depth);
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_EQ(FormatSize(bytes), QString::fromUtf8(c.shown));
}

INSTANTIATE_TEST_SUITE_P(Examples, FileCapacityTable,
                         ::testing::Values(FileCase{100, 100, 1, 3730, "3.64KB"},
                                           FileCase{100, 100, 8, 29980, "29.28KB"},
                                           FileCase{1920, 1080, 1, 777580, "759.36KB"},
                                           FileCase{1920, 1080, 2, 1555180, "1.48MB"},
                                           // Undecodable picture: nothing fits.
                                           FileCase{0, 0, 1, 0, "0KB"},
                                           // 1 x 1: 3/8 - 20 is below 0; no size is negative.
                                           FileCase{1, 1, 1, 0, "0KB"},
                                           // Depths outside 1..8 are held in range.
                                           FileCase{100, 100, 0, 3730, "3.64KB"},
                                           FileCase{100, 100, 9, 29980, "29.28KB"}));

TEST(Capacity, TextSteps)
{
    struct {
        int width, height, characters;
    } cases[] = {
        {300, 300, 1000}, {100, 100, 88}, {46, 46, 4},  {300, 100, 88}, {100, 300, 88},
        // m = trunc(side * 0.65) against each step's lower bound (exclusive).
        {287, 287, 1000}, {286, 286, 880}, {250, 250, 880}, {249, 249, 656}, {219, 219, 656},
        {218, 218, 536},  {200, 200, 536}, {199, 199, 456}, {188, 188, 456}, {187, 187, 296},
        {157, 157, 296},  {156, 156, 88},  {96, 96, 88},    {95, 95, 32},    {65, 65, 32},
        {64, 64, 29},     {47, 47, 29},    {46, 46, 4},     {10, 10, 4},     {9, 9, 0},
        {0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextCapacityFor(QSize(c.width, c.height)), c.characters) << c.width << "x" << c.height;
}

TEST(Capacity, WatermarkSide)
{
    EXPECT_EQ(WatermarkSideLimitFor(QSize(300, 200)), 70);
    EXPECT_EQ(WatermarkSideLimitFor(QSize(200, 300)), 70);
    EXPECT_EQ(WatermarkSideLimitFor(QSize(1920, 1080)), 378);
    EXPECT_EQ(WatermarkSideLimitFor(QSize(2, 2)), 0);
    EXPECT_EQ(WatermarkSideLimitFor(QSize(0, 0)), 0);
}

// Sized as the engine decodes the file: a picture it cannot decode holds nothing, even
// when its header names a size.
TEST(Capacity, FromThePictureFile)
{
    Sandbox box;
    QDir dir(box.dir());
    const QString png = SavePicture(PhotoLike(300, 200), dir.filePath("p.png"));
    const QString jpg = SavePicture(PhotoLike(100, 100), dir.filePath("p.jpg"));
    const QByteArray whole = ReadAll(png);
    ASSERT_TRUE(WriteAll(dir.filePath("cut.png"), whole.left(whole.size() / 2)));
    EXPECT_EQ(FileCapacity(dir.filePath("cut.png"), 1), 0);
    EXPECT_EQ(WatermarkSideLimit(dir.filePath("cut.png")), 0);
    EXPECT_EQ(FileCapacity(png, 1), 22480);
    EXPECT_EQ(TextCapacity(png), 536);
    EXPECT_EQ(WatermarkSideLimit(png), 70);
    EXPECT_EQ(FileCapacity(jpg, 8), 29980);
    ASSERT_TRUE(WriteAll(dir.filePath("not.png"), "no picture here"));
    EXPECT_EQ(FileCapacity(dir.filePath("not.png"), 1), 0);
    EXPECT_EQ(TextCapacity(dir.filePath("missing.png")), 0);
    EXPECT_EQ(WatermarkSideLimit(dir.filePath("missing.png")), 0);
}

TEST(Capacity, TooLargeText)
{
    EXPECT_EQ(TooLargeText("/home/u/报告.pdf", 5000000, 777580), "报告.pdf的大小:4.77MB 大于本张图片最大可容纳空间:759.36KB");
    EXPECT_EQ(TooLargeText("D:\\a\\b.txt", 1536, -20), "b.txt的大小:1.5KB 大于本张图片最大可容纳空间:-0.02KB");
}

}  // namespace
