// Symbols made by another encoder (qrencode), with its own level and mask, hidden with
// the engine's en_mig and read back through the engine's de_mig.
#include "qrtext/text_read.h"

#include "core/engine.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>

using namespace lumivex;
using namespace lumivex::testing;

namespace {

struct Case {
    const char* label;
    char level;       // L, M, Q or H
    int minVersion;   // qrencode's -v: the smallest version it may choose
    const char* text;
    int moduleSize;   // pixels per module in qrencode's picture
    int width, height;  // carrier picture
    int mask;         // the mask qrencode chooses for this text (its penalty rule), -1: any
};

// The mask pattern written in a symbol's first format information copy, or -1 when it is
// not a valid code. picture: qrencode's output with its 4-module margin.
int MaskOf(const QImage& picture, int moduleSize)
{
    auto dark = [&](int x, int y) {
        return qGray(picture.pixel((4 + x) * moduleSize, (4 + y) * moduleSize)) < 128 ? 1 : 0;
    };
    int bits = 0;
    for (int i = 0; i <= 5; ++i)
        bits |= dark(8, i) << i;
    bits |= dark(8, 7) << 6 | dark(8, 8) << 7 | dark(7, 8) << 8;
    for (int i = 9; i < 15; ++i)
        bits |= dark(14 - i, 8) << i;
    const int data = (bits ^ 0x5412) >> 10;
    int rem = data;
    for (int i = 0; i < 10; ++i)
        rem = (rem << 1) ^ ((rem >> 9) * 0x537);
    return ((data << 10 | (rem & 0x3FF)) ^ 0x5412) == bits ? (data & 7) : -1;
}

class ForeignSymbol : public ::testing::TestWithParam<Case> {
protected:
    Sandbox box;
};

TEST_P(ForeignSymbol, ReadsBack)
{
    const Case c = GetParam();
    const QString symbol = box.path("symbol.png");
    QProcess qrencode;
    qrencode.start(QStringLiteral(QRENCODE),
                   {"-o", symbol, "-s", QString::number(c.moduleSize), "-m", "4", "-l", QString(QLatin1Char(c.level)),
                    "-v", QString::number(c.minVersion), "-8", QString::fromUtf8(c.text)});
    ASSERT_TRUE(qrencode.waitForFinished(30000) && qrencode.exitCode() == 0) << qrencode.readAllStandardError().toStdString();
    const QImage picture(symbol);
    ASSERT_FALSE(picture.isNull());
    if (c.mask >= 0)
        EXPECT_EQ(MaskOf(picture, c.moduleSize), c.mask);

    const QString carrier = SavePicture(PhotoLike(c.width, c.height, 7), box.path("carrier.png"));
    const QString written = box.path("written.png");
    ASSERT_TRUE(RunEngine({"en_mig", carrier, symbol, written, "0"}).succeeded());
    const Expected<QString> text = ReadHiddenText(written);
    ASSERT_TRUE(text.ok()) << text.message().toStdString();
    EXPECT_EQ(*text, QString::fromUtf8(c.text));
}

// Every mask, every level, versions with and without version information, one pixel per
// module and more, carriers that enlarge the symbol by whole and by fractional factors or
// keep it as it is.
const Case kCases[] = {
    {"H_mask0_v1", 'H', 1, "kiwi", 1, 120, 100, 0},
    {"H_mask1_v2", 'H', 2, "hello", 1, 333, 257, 1},
    {"L_mask2_v7", 'L', 7, "hello", 1, 640, 480, 2},
    {"M_mask3_v1_3px", 'M', 1, "Lumivex 1", 3, 500, 400, 3},
    {"H_mask4_v5", 'H', 5, "abc", 1, 257, 333, 4},
    {"Q_mask5_v2", 'Q', 2, "QR foreign", 1, 301, 211, 5},
    {"H_mask6_v1_small_carrier", 'H', 1, "pear", 1, 97, 97, 6},
    {"H_mask7_v5", 'H', 5, "Lumivex 5", 1, 450, 300, 7},
    {"Q_mask0_v1_2px", 'Q', 1, "abc", 2, 400, 300, 0},
    {"L_mask4_v1_kept", 'L', 1, "QR foreign", 1, 40, 40, 4},
    {"M_v15", 'M', 15, "a foreign text of some length, 第二行 with Chinese", 1, 800, 600, -1},
    {"L_v25_2px", 'L', 25, "version twenty-five", 2, 1200, 900, -1},
};

INSTANTIATE_TEST_SUITE_P(Qrencode, ForeignSymbol, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.label); });

}  // namespace
