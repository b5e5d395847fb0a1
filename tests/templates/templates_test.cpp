#include "batch/templates.h"

#include "core/paths.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace lumivex;
using namespace lumivex::testing;

namespace {

const QDateTime kAfternoon(QDate(2014, 11, 19), QTime(13, 2, 18));

struct ExpandCase {
    const char* name;
    const char* tmpl;
    const char* path;
    int n;
    const char* expected;
};

class Expansion : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(Expansion, ReplacesVariablesInOrder)
{
    const ExpandCase& c = GetParam();
    const QString tmpl = QString::fromUtf8(c.tmpl);
    EXPECT_EQ(ExpandTemplate(tmpl, QString::fromUtf8(c.path), c.n, kAfternoon), QString::fromUtf8(c.expected));
}

// Paths that name no file on this machine, so the file-dependent values are the empty
// size and 0x0.
INSTANTIATE_TEST_SUITE_P(
    Examples, Expansion,
    ::testing::Values(
        ExpandCase{"RowAndName", "第%次数%张 %纯文件名%.%后缀名%", "D:\\photos\\cat.jpg", 3, "第3张 cat.jpg"},
        ExpandCase{"NoVariables", "只有文字 100% 不变", "D:\\photos\\cat.jpg", 1, "只有文字 100% 不变"},
        ExpandCase{"CounterTwice", "%次数%%次数%", "D:\\photos\\cat.jpg", 12, "1212"},
        ExpandCase{"UnclosedVariable", "%文件名", "D:\\photos\\cat.jpg", 1, "%文件名"},
        ExpandCase{"PartialNamesStay", "%次数 %次数%%", "x.png", 7, "%次数 7%"},
        ExpandCase{"NoExtension", "[%后缀名%][%纯文件名%][%文件名%]", "D:\\photos\\README", 1, "[][README][README]"},
        ExpandCase{"LastDotOnly", "%纯文件名%|%后缀名%", "D:\\photos\\cat.photo.jpg", 1, "cat.photo|jpg"},
        ExpandCase{"FolderKeepsSeparator", "%路径%", "D:\\photos\\cat.jpg", 1, "D:\\photos\\"},
        ExpandCase{"SlashSeparators", "%路径%|%文件名%", "/srv/pics/cat.jpg", 1, "/srv/pics/|cat.jpg"},
        ExpandCase{"ValueReplacedAgainLater", "%文件名%", "D:\\pics\\a%路径%b.png", 1, "aD:\\pics\\b.png"},
        ExpandCase{"EarlierVariableNotReplacedAgain", "%路径%", "D:\\%次数%\\a.png", 5, "D:\\%次数%\\"},
        ExpandCase{"Time", "%时间%", "D:\\photos\\cat.jpg", 1, "2014年11月19日13时2分18秒"},
        ExpandCase{"MissingFile", "[%大小%][%分辨率%]", "/nonexistent-lumivex/cat.jpg", 1, "[][0x0]"},
        ExpandCase{"EmptyPath", "[%文件名%][%大小%][%后缀名%][%纯文件名%][%路径%][%分辨率%]", "", 2,
                   "[][][][][][0x0]"}),
    [](const ::testing::TestParamInfo<ExpandCase>& info) { return std::string(info.param.name); });

TEST(Expansion, FileValuesComeFromTheFile)
{
    QTemporaryDir dir;
    const QString picture = SavePicture(PhotoLike(30, 20), QDir(dir.path()).filePath("shot.png"));
    const QString expectedSize = FormatSize(QFileInfo(picture).size());
    EXPECT_EQ(ExpandTemplate("%大小%|%分辨率%", picture, 1, kAfternoon), expectedSize + "|30x20");

    // A file that is no picture has a size but no resolution.
    const QString text = QDir(dir.path()).filePath("notes.png");
    ASSERT_TRUE(WriteAll(text, QByteArray(2048, 'x')));
    EXPECT_EQ(ExpandTemplate("%大小%|%分辨率%", text, 1, kAfternoon), "2KB|0x0");

    // A folder is not a file.
    EXPECT_EQ(ExpandTemplate("[%大小%]", dir.path(), 1, kAfternoon), "[]");
}

TEST(Expansion, TemplateIsLeftUnchanged)
{
    const QString tmpl = "%次数%-%文件名%";
    const QString copy = tmpl;
    EXPECT_EQ(ExpandTemplate(tmpl, "a\\b.png", 1, kAfternoon), "1-b.png");
    EXPECT_EQ(ExpandTemplate(tmpl, "a\\c.png", 2, kAfternoon), "2-c.png");
    EXPECT_EQ(tmpl, copy);
}

struct DateCase {
    QTime time;
    const char* expected;
};

class DateText : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateText, DropsTrailingZeroFields)
{
    const QDateTime moment(QDate(2014, 11, 19), GetParam().time);
    EXPECT_EQ(DateTimeText(moment), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, DateText,
    ::testing::Values(DateCase{QTime(13, 2, 18), "2014年11月19日13时2分18秒"},
                      DateCase{QTime(13, 0, 5), "2014年11月19日13时0分5秒"},
                      DateCase{QTime(0, 0, 7), "2014年11月19日0时0分7秒"},
                      DateCase{QTime(13, 2, 0), "2014年11月19日13时2分"},
                      DateCase{QTime(0, 5, 0), "2014年11月19日0时5分"},
                      DateCase{QTime(9, 0, 0), "2014年11月19日9时"},
                      DateCase{QTime(0, 0, 0), "2014年11月19日"}));

TEST(DateText, NoLeadingZerosInTheDate)
{
    EXPECT_EQ(DateTimeText(QDateTime(QDate(2024, 1, 5), QTime(23, 59, 59))), "2024年1月5日23时59分59秒");
}

}  // namespace
