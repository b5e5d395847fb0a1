// The fit test's arithmetic and the write-text page's counter and scroll-bar rule.
#include "qrtext/text_write.h"

#include <gtest/gtest.h>

using namespace lumivex;

namespace {

TEST(TextFit, LimitIsSixtyFivePercentOfTheSmallerSide)
{
    EXPECT_EQ(TextSymbolLimitFor(QSize(100, 80)), 52);
    EXPECT_EQ(TextSymbolLimitFor(QSize(40, 40)), 26);
    EXPECT_EQ(TextSymbolLimitFor(QSize(45, 45)), 29);
    EXPECT_EQ(TextSymbolLimitFor(QSize(300, 200)), 130);
    EXPECT_EQ(TextSymbolLimitFor(QSize(0, 0)), 0);
    EXPECT_EQ(TextSymbolLimitFor(QSize(-1, 500)), 0);
}

struct FitCase {
    QSize picture;
    QString text;
    bool fits;
};

TEST(TextFit, SymbolSideAgainstTheLimit)
{
    const std::vector<FitCase> cases = {
        {{40, 40}, "a", false},                   // limit 26 < 29
        {{45, 45}, "a", true},                    // limit 29 = 29
        {{100, 80}, QString(74, 'a'), true},      // version 6, 49 pixels, limit 52
        {{100, 80}, QString(75, 'a'), false},     // version 7, 53 pixels
        {{285, 285}, QString(1663, 'a'), true},   // version 40, 185 pixels, limit 185
        {{284, 4000}, QString(1663, 'a'), false}, // limit 184
        {{4000, 4000}, QString(1664, 'a'), false},  // no version holds it
        {{0, 0}, "a", false},                     // unreadable picture
        {{45, 45}, QString(), true},              // the empty text builds a version 1 symbol
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(TextFitsSize(c.picture, c.text), c.fits) << c.picture.width() << "x" << c.picture.height()
                                                           << " " << c.text.size() << " characters";
}

TEST(TextCounter, GbkBytesWithLineBreaksAsTwo)
{
    EXPECT_EQ(TextCounterText(QString::fromUtf8("你好"), 88), QString::fromUtf8("输入最多 4/88 个字:"));
    EXPECT_EQ(TextCounterText(QString(), 0), QString::fromUtf8("输入最多 0/0 个字:"));
    EXPECT_EQ(TextByteLength("ab\ncd"), 6);
    EXPECT_EQ(TextByteLength("ab\r\ncd"), 6);
    EXPECT_EQ(TextByteLength("\n\n"), 4);
    EXPECT_EQ(TextByteLength(QString::fromUtf8("a中\nb")), 6);
}

TEST(TextCounter, ScrollBarFromSixLinesOrMoreThan320Bytes)
{
    EXPECT_FALSE(TextNeedsScrollBar("1\n2\n3\n4\n5"));
    EXPECT_TRUE(TextNeedsScrollBar("1\n2\n3\n4\n5\n6"));
    EXPECT_TRUE(TextNeedsScrollBar("1\r\n2\r\n3\r\n4\r\n5\r\n"));  // a trailing break starts line 6
    EXPECT_FALSE(TextNeedsScrollBar(QString(320, 'a')));
    EXPECT_TRUE(TextNeedsScrollBar(QString(321, 'a')));
    EXPECT_FALSE(TextNeedsScrollBar(QString(160, QChar(0x4E2D))));  // 320 bytes
    EXPECT_TRUE(TextNeedsScrollBar(QString(161, QChar(0x4E2D))));
    // 316 letters and two line breaks are 320 bytes.
    EXPECT_FALSE(TextNeedsScrollBar(QString(158, 'a') + "\n" + QString(158, 'a') + "\n"));
    EXPECT_TRUE(TextNeedsScrollBar(QString(159, 'a') + "\n" + QString(158, 'a') + "\n"));
}

}  // namespace
