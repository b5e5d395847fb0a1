#include "core/encoding.h"
#include "core/paths.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace lumivex;

namespace {

struct PathCase {
    const char* path;
    const char* dir;
    const char* name;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.path; }

class PathSplit : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathSplit, DirAndName)
{
    const PathCase& c = GetParam();
    EXPECT_EQ(DirOf(QString::fromUtf8(c.path)), QString::fromUtf8(c.dir));
    EXPECT_EQ(NameOf(QString::fromUtf8(c.path)), QString::fromUtf8(c.name));
}

INSTANTIATE_TEST_SUITE_P(BothSeparators, PathSplit,
                         ::testing::Values(PathCase{"D:\\pics\\b.png", "D:\\pics\\", "b.png"},
                                           PathCase{"/home/u/b.png", "/home/u/", "b.png"},
                                           PathCase{"D:\\pics/sub\\c.jpg", "D:\\pics/sub\\", "c.jpg"},
                                           PathCase{"b.png", "", "b.png"},
                                           PathCase{"", "", ""},
                                           PathCase{"dir/", "dir/", ""},
                                           PathCase{"照片\\猫.png", "照片\\", "猫.png"}));

TEST(Paths, ExtensionAndStrip)
{
    EXPECT_EQ(ExtensionOf("x.y.z"), "z");
    EXPECT_EQ(StripExtension("x.y.z"), "x.y");
    EXPECT_EQ(ExtensionOf("noext"), "");
    EXPECT_EQ(StripExtension("noext"), "noext");
    EXPECT_EQ(ExtensionOf(".hidden"), "hidden");
    EXPECT_EQ(StripExtension("a.b.png"), "a.b");
}

TEST(Paths, EnsureBackslash)
{
    const QString sep = QDir::separator();
    EXPECT_EQ(EnsureBackslash(""), sep);
    EXPECT_EQ(EnsureBackslash("D:\\pics\\"), "D:\\pics\\");
    EXPECT_EQ(EnsureBackslash("/tmp/"), "/tmp/");
    EXPECT_EQ(EnsureBackslash("/tmp"), "/tmp" + sep);
}

TEST(Paths, IsPictureName)
{
    for (const char* yes : {"a.png", "A.PNG", "b.jpg", "c.JPEG", "d.gif", "e.bmp", "f.tiff"})
        EXPECT_TRUE(IsPictureName(yes)) << yes;
    for (const char* no : {"a.tif", "b.txt", "png", "c.png.txt", ""})
        EXPECT_FALSE(IsPictureName(no)) << no;
}

struct SizeCase {
    qint64 bytes;
    const char* text;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.bytes; }

class FormatSizeTable : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FormatSizeTable, Text)
{
    EXPECT_EQ(FormatSize(GetParam().bytes).toStdString(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Examples, FormatSizeTable,
                         ::testing::Values(SizeCase{0, "0KB"}, SizeCase{1000, "0.98KB"}, SizeCase{1536, "1.5KB"},
                                           SizeCase{123456, "120.56KB"}, SizeCase{251904, "246KB"},
                                           SizeCase{1048576, "1024KB"}, SizeCase{1048577, "1MB"},
                                           SizeCase{5000000, "4.77MB"}, SizeCase{2048, "2KB"},
                                           SizeCase{1500, "1.46KB"}, SizeCase{3145728, "3MB"},
                                           // 5.125 KB rounds half away from zero.
                                           SizeCase{5248, "5.13KB"}, SizeCase{-20, "-0.02KB"}));

TEST(Encoding, GbkLengthsAndGb18030RoundTrip)
{
    EXPECT_EQ(GbkByteLength(QStringLiteral("abc")), 3);
    EXPECT_EQ(GbkByteLength(QStringLiteral("中文")), 4);
    EXPECT_EQ(GbkByteLength(QStringLiteral("a\r\nb")), 4);
    const QString name = QStringLiteral("报告 😀 ü.txt");
    EXPECT_EQ(FromGb18030(ToGb18030(name)), name);
    EXPECT_EQ(ToGb18030(QStringLiteral("中")), QByteArray("\xD6\xD0"));
}

}  // namespace
