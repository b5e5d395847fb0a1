#include "windows/intake.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMap>
#include <QTemporaryDir>
#include <QtEndian>

using namespace lumivex::windows;
using lumivex::testing::ReadAll;

namespace {

struct DropCase {
    const char* what;
    QStringList paths;
    DropAction action;
    QString carrier;
    QString file;
};

void PrintTo(const DropCase& c, std::ostream* os)
{
    *os << c.what;
}

class DropRules : public ::testing::TestWithParam<DropCase> {};

QSize SizeOf(const QString& path)
{
    static const QMap<QString, QSize> sizes = {
        {QStringLiteral("/p/a.png"), QSize(100, 100)}, {QStringLiteral("/p/b.png"), QSize(100, 100)},
        {QStringLiteral("/p/big.jpg"), QSize(200, 100)}, {QStringLiteral("/p/small.bmp"), QSize(150, 100)},
        {QStringLiteral("/p/broken.png"), QSize(0, 0)},
    };
    return sizes.value(path);
}

}  // namespace

TEST_P(DropRules, DecidesWhatADropDoes)
{
    const DropCase& c = GetParam();
    const DropPlan plan = PlanDrop(c.paths, SizeOf);
    EXPECT_EQ(plan.action, c.action);
    EXPECT_EQ(plan.carrier, c.carrier);
    EXPECT_EQ(plan.file, c.file);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DropRules,
    ::testing::Values(
        DropCase{"one picture", {"/p/a.png"}, DropAction::Load, "/p/a.png", ""},
        DropCase{"one file of any kind", {"/p/notes.txt"}, DropAction::Load, "/p/notes.txt", ""},
        DropCase{"two pictures of equal size: the second carries", {"/p/a.png", "/p/b.png"},
                 DropAction::LoadAndWrite, "/p/b.png", "/p/a.png"},
        DropCase{"the first picture has more pixels", {"/p/big.jpg", "/p/small.bmp"}, DropAction::LoadAndWrite,
                 "/p/big.jpg", "/p/small.bmp"},
        DropCase{"the second picture has more pixels", {"/p/small.bmp", "/p/big.jpg"}, DropAction::LoadAndWrite,
                 "/p/big.jpg", "/p/small.bmp"},
        DropCase{"an unreadable picture has no pixels", {"/p/a.png", "/p/broken.png"}, DropAction::LoadAndWrite,
                 "/p/a.png", "/p/broken.png"},
        DropCase{"picture then text", {"/p/a.png", "/p/notes.txt"}, DropAction::LoadAndWrite, "/p/a.png",
                 "/p/notes.txt"},
        DropCase{"text then picture", {"/p/notes.txt", "/p/a.png"}, DropAction::LoadAndWrite, "/p/a.png",
                 "/p/notes.txt"},
        DropCase{"picture names in any case, Windows paths", {"C:\\in\\notes.txt", "C:\\in\\PHOTO.JPEG"},
                 DropAction::LoadAndWrite, "C:\\in\\PHOTO.JPEG", "C:\\in\\notes.txt"},
        DropCase{"two text files", {"/p/a.txt", "/p/b.txt"}, DropAction::Nothing, "", ""},
        DropCase{"three files", {"/p/a.png", "/p/b.png", "/p/notes.txt"}, DropAction::Nothing, "", ""},
        DropCase{"nothing", {}, DropAction::Nothing, "", ""}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return "case" + std::to_string(info.index); });

TEST(DropRules, AsksForSizesOnlyWhenBothArePictures)
{
    int asked = 0;
    auto counting = [&](const QString& path) {
        ++asked;
        return SizeOf(path);
    };
    PlanDrop({QStringLiteral("/p/a.png"), QStringLiteral("/p/notes.txt")}, counting);
    PlanDrop({QStringLiteral("/p/a.png")}, counting);
    EXPECT_EQ(asked, 0);
    PlanDrop({QStringLiteral("/p/a.png"), QStringLiteral("/p/b.png")}, counting);
    EXPECT_EQ(asked, 2);
}

TEST(PictureFit, ShorterSideBecomes375OrThePictureIsCentred)
{
    struct Case {
        QSize picture;
        QSize box;
        bool stretched;
    };
    const Case cases[] = {
        {{1000, 500}, {750, 375}, true},  {{500, 1000}, {375, 750}, true},   {{375, 375}, {375, 375}, true},
        {{1000, 1000}, {375, 375}, true}, {{1001, 377}, {995, 375}, true},  {{374, 2000}, {375, 375}, false},
        {{2000, 374}, {375, 375}, false}, {{10, 10}, {375, 375}, false},    {{0, 0}, {375, 375}, false},
        {{4000, 3000}, {500, 375}, true},
    };
    for (const Case& c : cases) {
        const PictureFit fit = FitPicture(c.picture);
        EXPECT_EQ(fit.box, c.box) << c.picture.width() << "x" << c.picture.height();
        EXPECT_EQ(fit.stretched, c.stretched) << c.picture.width() << "x" << c.picture.height();
    }
}

TEST(SummaryLine, NameSizeAndFileSizeWithThreeBlanks)
{
    EXPECT_EQ(SummaryLine(QStringLiteral("/home/u/photo.png"), QSize(640, 480), 123456),
              QStringLiteral("photo.png   640x480   120.56KB"));
    EXPECT_EQ(SummaryLine(QStringLiteral("D:\\pics\\b.bmp"), QSize(1000, 500), 5000000),
              QStringLiteral("b.bmp   1000x500   4.77MB"));
    EXPECT_EQ(SummaryLine(QStringLiteral("x.png"), QSize(0, 0), 10), QStringLiteral("x.png   0x0   0.01KB"));
}

TEST(SaveBitmap, WritesAnUncompressedBitmapAndReplacesAnEarlierOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cp.bmp"));
    QImage red(7, 5, QImage::Format_ARGB32);
    red.fill(QColor(200, 10, 10));
    ASSERT_TRUE(SaveBitmap(red, path).ok());
    const QByteArray bytes = ReadAll(path);
    ASSERT_GE(bytes.size(), 54);
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 2), quint32(bytes.size()));
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 30), 0u);  // no compression
    QImage blue(9, 4, QImage::Format_RGB32);
    blue.fill(QColor(10, 10, 200));
    ASSERT_TRUE(SaveBitmap(blue, path).ok());
    const QImage back(path);
    EXPECT_EQ(back.size(), QSize(9, 4));
    EXPECT_EQ(back.pixelColor(3, 2), QColor(10, 10, 200));
    EXPECT_FALSE(SaveBitmap(QImage(), path).ok());
}
