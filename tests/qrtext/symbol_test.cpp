#include "qrtext/symbol_layout.h"
#include "qrtext/text_symbol.h"

#include "qr_test_util.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>

#include <qrcodegen.hpp>

using namespace lumivex;
using namespace lumivex::testing;

namespace {

// The 15 format bits of a symbol with level Q and mask 000, computed as ISO/IEC 18004
// prescribes: 2 level bits (Q = 11) and 3 mask bits, a BCH(15,5) remainder with the
// generator 10100110111, XORed with 101010000010010.
int ExpectedFormatBits()
{
    const int data = (0b11 << 3) | 0b000;
    int rem = data;
    for (int i = 0; i < 10; ++i)
        rem = (rem << 1) ^ ((rem >> 9) * 0x537);
    return ((data << 10) | (rem & 0x3FF)) ^ 0x5412;
}

// The first copy of the format information as drawn in the picture (dark = 1).
int FormatBitsOf(const QImage& picture)
{
    auto dark = [&](int x, int y) { return qGray(picture.pixel(x + 4, y + 4)) < 128 ? 1 : 0; };
    int bits = 0;
    for (int i = 0; i <= 5; ++i)
        bits |= dark(8, i) << i;
    bits |= dark(8, 7) << 6;
    bits |= dark(8, 8) << 7;
    bits |= dark(7, 8) << 8;
    for (int i = 9; i < 15; ++i)
        bits |= dark(14 - i, 8) << i;
    return bits;
}

TEST(TextSymbol, AbcIsVersionOneWithAWhiteQuietZone)
{
    const auto symbol = TextSymbol::Build("abc");
    ASSERT_TRUE(symbol.ok());
    EXPECT_EQ(symbol->version(), 1);
    EXPECT_EQ(symbol->side(), 29);
    EXPECT_EQ(TextSymbolData("abc"), QByteArray("abc"));

    Sandbox box;
    const QString path = box.path("abc.png");
    ASSERT_TRUE(symbol->save(path).ok());
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "png");
    const QImage picture = reader.read();
    ASSERT_EQ(picture.size(), QSize(29, 29));
    for (int y = 0; y < 29; ++y) {
        for (int x = 0; x < 29; ++x) {
            const QRgb p = picture.pixel(x, y);
            const bool black = p == qRgb(0, 0, 0), white = p == qRgb(255, 255, 255);
            ASSERT_TRUE(black || white) << x << "," << y;
            const bool quiet = x < 4 || y < 4 || x >= 25 || y >= 25;
            if (quiet)
                ASSERT_TRUE(white) << "quiet zone at " << x << "," << y;
            else
                ASSERT_EQ(black, symbol->dark(x - 4, y - 4)) << x << "," << y;
        }
    }
    // Top-left finder pattern: dark outer ring, light ring, dark 3 x 3 centre.
    EXPECT_EQ(picture.pixel(4, 4), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(7, 7), qRgb(0, 0, 0));
}

TEST(TextSymbol, LevelQAndMaskZeroForEveryText)
{
    const int expected = ExpectedFormatBits();
    for (const QString& text : {QString("a"), QString("Hello, world"), QString("12345678901234567890"),
                                QString::fromUtf8("隐藏的文本"), SampleText(TextKind::Mixed, 200, 3),
                                SampleText(TextKind::Ascii, 1200, 4)}) {
        const auto symbol = TextSymbol::Build(text);
        ASSERT_TRUE(symbol.ok());
        EXPECT_EQ(FormatBitsOf(symbol->image()), expected) << text.left(20).toStdString();
    }
}

struct SideCase {
    QString text;
    int version;
};

TEST(TextSymbol, SmallestVersionThatHoldsTheBytes)
{
    // Level Q byte-mode capacities: 11 bytes at version 1, 151 at 10, 1663 at 40.
    const std::vector<SideCase> cases = {
        {QString(11, 'a'), 1},   {QString(12, 'a'), 2},   {QString(151, 'a'), 10},
        {QString(152, 'a'), 11}, {QString(1663, 'a'), 40},
        // 3 Chinese characters are 9 bytes; 4 are 12 and need version 2, like 12 letters.
        {QString::fromUtf8("一二三"), 1}, {QString::fromUtf8("一二三四"), 2},
        // Digits only take numeric mode: 27 of them fit version 1.
        {QString(27, '7'), 1},
    };
    for (const SideCase& c : cases) {
        const auto symbol = TextSymbol::Build(c.text);
        ASSERT_TRUE(symbol.ok()) << c.text.size();
        EXPECT_EQ(symbol->version(), c.version) << c.text.size() << " characters";
        EXPECT_EQ(symbol->side(), 4 * c.version + 25);
        EXPECT_EQ(symbol->image().size(), QSize(symbol->side(), symbol->side()));
    }
    const auto v40 = TextSymbol::Build(QString(1663, 'a'));
    EXPECT_EQ(v40->side(), 185);
}

TEST(TextSymbol, TooLongForVersion40FailsAndWritesNothing)
{
    for (const QString& text : {QString(1664, 'a'), QString(10000, 'x'), SampleText(TextKind::Chinese, 600, 1)}) {
        const auto symbol = TextSymbol::Build(text);
        ASSERT_FALSE(symbol.ok());
        EXPECT_EQ(symbol.kind(), FailKind::NotWritable);
    }
}

TEST(TextSymbol, SameTextSamePictureAndEmptyTextBuilds)
{
    const QString text = SampleText(TextKind::Mixed, 100, 9);
    EXPECT_EQ(TextSymbol::Build(text)->image(), TextSymbol::Build(text)->image());
    const auto empty = TextSymbol::Build(QString());
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(empty->version(), 1);
}

}  // namespace

namespace {

// The reader's fixed modules of every version are those an encoder draws into a symbol of
// that version (level Q, mask 0), format and version information included.
TEST(TextSymbol, ReaderFunctionPatternsMatchTheEncodersForEveryVersion)
{
    using qrcodegen::QrCode;
    for (int v = 1; v <= 40; ++v) {
        const qrlayout::FunctionPattern& f = qrlayout::FunctionPatternOf(v);
        const QrCode reference = QrCode::encodeSegments({}, QrCode::Ecc::QUARTILE, v, v, 0, false);
        ASSERT_EQ(f.modules, reference.getSize()) << v;
        int differing = 0, fixed = 0;
        for (int y = 0; y < f.modules; ++y)
            for (int x = 0; x < f.modules; ++x) {
                const size_t i = size_t(y) * size_t(f.modules) + size_t(x);
                if (!f.isFunction[i])
                    continue;
                ++fixed;
                differing += (f.dark[i] != 0) != reference.getModule(x, y);
            }
        EXPECT_EQ(differing, 0) << "version " << v;
        EXPECT_GT(fixed, 0) << v;
    }
}

}  // namespace
