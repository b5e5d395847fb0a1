// Every text that passes the fit test reads back from the plane en_mig leaves: versions
// 1 to 40, four kinds of text, and picture sizes from the smallest that fits up to large
// ones, through every enlargement factor between 2 and 3 where module widths alternate.
// The plane is built in-process (OpenCV's own nearest-neighbour resize, placed as en_mig
// places it); the engine round trip of a representative subset is in text_roundtrip_test.
#include "qrtext/plane_decoder.h"
#include "qrtext/text_write.h"

#include "qr_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

using namespace lumivex;
using namespace lumivex::testing;

namespace {

// With LUMIVEX_SWEEP_BASELINE set, each case is also given to the general detector alone
// (the whole plane, no inversion) and the totals are printed at the end.
struct Tally {
    int cases = 0, read = 0, baseline = 0;
    bool baselineOn = qEnvironmentVariableIsSet("LUMIVEX_SWEEP_BASELINE");
};
Tally& Totals()
{
    static Tally t;
    return t;
}

class SweepSummary : public ::testing::Environment {
public:
    void TearDown() override
    {
        const Tally& t = Totals();
        if (t.cases == 0)
            return;
        std::cout << "[sweep] " << t.read << "/" << t.cases << " texts read back";
        if (t.baselineOn)
            std::cout << "; whole-plane detector alone: " << t.baseline << "/" << t.cases;
        std::cout << std::endl;
    }
};
[[maybe_unused]] ::testing::Environment* const kSummary = ::testing::AddGlobalTestEnvironment(new SweepSummary);

// Square sides (before the other side is stretched) for a symbol of side s: the smallest
// that fits and its neighbours, both sides of the switch to enlargement (T = 2 s), factors
// 2.1 .. 2.9, and some larger ones.
std::vector<int> SidesFor(int s)
{
    const int smallest = SmallestFittingSide(s);
    std::vector<int> sides = {smallest, smallest + 1, smallest + 6};
    int n = smallest;
    while (int(0.8 * n) < 2 * s)
        ++n;
    sides.push_back(n - 1);  // T = 2 s - 1: kept at one pixel per module
    sides.push_back(n);      // T = 2 s: enlarged by exactly 2
    for (int tenth = 21; tenth <= 29; ++tenth)
        sides.push_back(int(std::ceil(tenth / 10.0 * s / 0.8)));
    for (double f : {3.4, 4.5, 7.25})
        sides.push_back(int(f * s / 0.8));
    return sides;
}

class PlaneSweep : public ::testing::TestWithParam<int> {};

TEST_P(PlaneSweep, EveryFittingSizeReadsBack)
{
    const int version = GetParam();
    const std::vector<std::pair<TextKind, bool>> texts = {
        {TextKind::Ascii, false}, {TextKind::Chinese, false}, {TextKind::Mixed, false},
        {TextKind::Emoji, false}, {TextKind::Ascii, true}};
    for (size_t t = 0; t < texts.size(); ++t) {
        const auto [kind, shortest] = texts[t];
        const QString text = TextForVersion(version, kind, unsigned(version * 10 + t), shortest);
        const auto symbol = TextSymbol::Build(text);
        ASSERT_TRUE(symbol.ok());
        ASSERT_EQ(symbol->version(), version) << KindName(kind);
        const std::vector<int> sides = SidesFor(symbol->side());
        for (size_t i = 0; i < sides.size(); ++i) {
            // Alternately wide and tall, the other side longer by a varying amount.
            const int n = sides[i], other = n + int((i * 37 + t * 11) % 90);
            const int width = i % 2 ? n : other, height = i % 2 ? other : n;
            ASSERT_TRUE(TextFitsSize(QSize(width, height), text)) << width << "x" << height;
            const Embedded e = EmbedPlane(*symbol, width, height);
            const qrread::PlaneSymbols got = qrread::DecodePlane(e.plane);
            Tally& tally = Totals();
            ++tally.cases;
            const bool ok = got.data.size() == 1 && got.data[0] == text.toUtf8();
            tally.read += ok ? 1 : 0;
            if (tally.baselineOn) {
                const qrread::PlaneSymbols whole = qrread::DecodeWholePlane(e.plane);
                tally.baseline += whole.data.size() == 1 && whole.data[0] == text.toUtf8() ? 1 : 0;
            }
            EXPECT_TRUE(ok) << "version " << version << ", " << KindName(kind) << (shortest ? " (shortest)" : "")
                            << ", " << text.size() << " characters, picture " << width << "x" << height
                            << ", symbol region " << e.region.width << " px";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, PlaneSweep, ::testing::Range(1, 41));

// Large pictures: a 12-megapixel plane holds a symbol enlarged some 13 to 80 times.
TEST(PlaneSweepLarge, TwelveMegapixels)
{
    for (const int version : {1, 13, 27, 40}) {
        const QString text = TextForVersion(version, TextKind::Mixed, unsigned(version));
        const auto symbol = TextSymbol::Build(text);
        ASSERT_TRUE(symbol.ok());
        for (const QSize size : {QSize(4000, 3000), QSize(3000, 4000)}) {
            const Embedded e = EmbedPlane(*symbol, size.width(), size.height());
            const qrread::PlaneSymbols got = qrread::DecodePlane(e.plane);
            ASSERT_EQ(got.data.size(), 1u) << "version " << version;
            EXPECT_EQ(got.data[0], text.toUtf8());
        }
    }
}

}  // namespace
