// What the reader makes of planes other than a clean en_mig output: edits, several
// symbols, noise, and bytes that are not UTF-8.
#include "qrtext/plane_decoder.h"
#include "qrtext/symbol_layout.h"

#include "qr_test_util.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <random>

using namespace lumivex;
using namespace lumivex::testing;

namespace {

using qrread::DecodePlane;
using qrread::Route;

TEST(Utf8Prefix, CutsBeforeTheFirstInvalidByte)
{
    struct Case {
        QByteArray in, out;
    };
    const std::vector<Case> cases = {
        {"abc", "abc"},
        {"", ""},
        {QByteArray("a\xE4\xB8\xAD" "b"), QByteArray("a\xE4\xB8\xAD" "b")},       // a中b
        {QByteArray("a\xF0\x9F\x98\x80" "b"), QByteArray("a\xF0\x9F\x98\x80" "b")},  // emoji kept
        {QByteArray("ab\xFF" "cd"), "ab"},                     // never valid
        {QByteArray("ab\xC4\xE3" "cd"), "ab"},                 // GBK 你
        {QByteArray("ab\xE4\xB8"), "ab"},                      // truncated sequence
        {QByteArray("ab\xC0\xAF"), "ab"},                      // overlong "/"
        {QByteArray("ab\xED\xA0\x80"), "ab"},                  // surrogate
        {QByteArray("ab\xF4\x90\x80\x80"), "ab"},              // above U+10FFFF
        {QByteArray("a\0b", 3), QByteArray("a\0b", 3)},        // a zero byte is a character
    };
    for (const Case& c : cases)
        EXPECT_EQ(qrread::ValidUtf8Prefix(c.in), c.out) << c.in.toHex().toStdString();
}

TEST(SymbolLayout, PlacementMatchesTheEngineExamples)
{
    // A 100 x 100 info picture: on 1000 x 800 enlarged to 640 at (180, 40); on 300 x 300
    // to 240 at (30, 15). 150 x 150 on 300 x 300 stays at (75, 37).
    auto p = qrlayout::PlacementFor(1000, 800, 100);
    EXPECT_TRUE(p.valid && p.enlarged);
    EXPECT_EQ(std::tuple(p.x, p.y, p.side), std::tuple(180, 40, 640));
    p = qrlayout::PlacementFor(300, 300, 100);
    EXPECT_EQ(std::tuple(p.x, p.y, p.side), std::tuple(30, 15, 240));
    p = qrlayout::PlacementFor(300, 300, 150);
    EXPECT_FALSE(p.enlarged);
    EXPECT_EQ(std::tuple(p.x, p.y, p.side), std::tuple(75, 37, 150));
    EXPECT_FALSE(qrlayout::PlacementFor(30, 300, 40).valid);
}

// Planes of a written picture after the edits the product promises to survive, and
// after turning the picture by quarter turns.
enum class Edit { Crop, Paste, CropThenPaste, BlockCentre, BlockCorner, BlockEdge, TurnLeft, TurnRound };
const char* EditName(Edit e)
{
    const char* names[] = {"crop", "paste", "crop+paste", "block in the centre", "block on a corner", "block on an edge",
                           "quarter turn", "half turn"};
    return names[int(e)];
}

cv::Mat Apply(const Embedded& e, Edit edit, int symbolSide, uchar fill)
{
    cv::Mat m = e.plane.clone();
    const int w = m.cols, h = m.rows;
    if (edit == Edit::Crop || edit == Edit::CropThenPaste) {
        const int cx = w * 3 / 100, cy = h * 3 / 100;
        m = m(cv::Rect(cx, cy, w - 2 * cx, h - 2 * cy)).clone();
    }
    if (edit == Edit::Paste || edit == Edit::CropThenPaste) {
        cv::Mat big(m.rows + 137, m.cols + 211, CV_8UC1);
        cv::RNG(5).fill(big, cv::RNG::UNIFORM, 0, 2);
        big *= 255;
        m.copyTo(big(cv::Rect(97, 41, m.cols, m.rows)));
        m = big;
    }
    // A filled block over a tenth of the symbol's area (quiet zone excluded).
    const int quiet = e.region.width * 4 / symbolSide;
    const cv::Rect symbol(e.region.x + quiet, e.region.y + quiet, e.region.width - 2 * quiet,
                          e.region.height - 2 * quiet);
    const int bw = int(symbol.width * 0.316), bh = int(symbol.height * 0.316);
    if (edit == Edit::BlockCentre)
        cv::rectangle(m, cv::Rect(symbol.x + (symbol.width - bw) / 2, symbol.y + (symbol.height - bh) / 2, bw, bh),
                      fill, cv::FILLED);
    if (edit == Edit::BlockCorner)
        cv::rectangle(m, cv::Rect(symbol.x, symbol.y, bw, bh), fill, cv::FILLED);
    if (edit == Edit::BlockEdge)
        cv::rectangle(m, cv::Rect(symbol.br().x - bw / 2, symbol.y + symbol.height / 3, bw, bh), fill, cv::FILLED);
    if (edit == Edit::TurnLeft)
        cv::rotate(m, m, cv::ROTATE_90_COUNTERCLOCKWISE);
    if (edit == Edit::TurnRound)
        cv::rotate(m, m, cv::ROTATE_180);
    return m;
}

class PlaneEdits : public ::testing::TestWithParam<int> {};

TEST_P(PlaneEdits, CropPasteAndBlocksAtEveryScale)
{
    // A block over the centre of a version 1 or 2 symbol (texts of up to 20 bytes) can hit
    // more codewords than level Q corrects; from version 3 on a tenth of the area is
    // within its reach wherever it lies.
    const int version = GetParam();
    const QString text = TextForVersion(version, TextKind(version % 4), unsigned(version));
    const auto symbol = TextSymbol::Build(text);
    ASSERT_TRUE(symbol.ok());
    const int s = symbol->side();
    for (const double factor : {1.0, 2.0, 2.35, 2.5, 2.8, 4.6}) {
        const int n = factor == 1.0 ? SmallestFittingSide(s) + 2 : int(std::ceil(factor * s / 0.8)) + 1;
        const Embedded e = EmbedPlane(*symbol, n + 23, n);
        for (const Edit edit : {Edit::Crop, Edit::Paste, Edit::CropThenPaste, Edit::BlockCentre,
                                Edit::BlockCorner, Edit::BlockEdge, Edit::TurnLeft, Edit::TurnRound}) {
            if (edit == Edit::BlockCentre && version < 3)
                continue;
            const uchar fill = version % 2 ? 255 : 0;
            const qrread::PlaneSymbols got = DecodePlane(Apply(e, edit, s, fill));
            ASSERT_EQ(got.data.size(), 1u) << EditName(edit) << ", version " << version << ", factor " << factor;
            EXPECT_EQ(got.data[0], text.toUtf8()) << EditName(edit) << ", version " << version;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, PlaneEdits, ::testing::Range(1, 41));

TEST(PlaneSymbols, TwoSymbolsInOnePlaneReadInPlaceOrder)
{
    const auto ab = TextSymbol::Build("ab");
    const auto cd = TextSymbol::Build("cd");
    const Embedded left = EmbedPlane(*ab, 120, 110);
    const Embedded right = EmbedPlane(*cd, 150, 130);
    // Two written pictures pasted side by side: the higher one is read first.
    for (const bool rightHigher : {true, false}) {
        cv::Mat both = cv::Mat::zeros(150, 300, CV_8UC1);
        left.plane.copyTo(both(cv::Rect(0, rightHigher ? 30 : 0, 120, 110)));
        right.plane.copyTo(both(cv::Rect(140, rightHigher ? 0 : 20, 150, 130)));
        const qrread::PlaneSymbols got = DecodePlane(both);
        ASSERT_EQ(got.data.size(), 2u);
        EXPECT_EQ(got.data[0] + got.data[1], QByteArray(rightHigher ? "cdab" : "abcd"));
    }
}

TEST(PlaneSymbols, ASymbolFromElsewhereIsReadByTheGeneralDetector)
{
    // A symbol at 3 pixels per module on white, not where en_mig would put it.
    const auto symbol = TextSymbol::Build("https://example.org/");
    cv::Mat plane(400, 500, CV_8UC1, cv::Scalar(255));
    const QImage image = symbol->image();
    for (int y = 0; y < image.height() * 3; ++y)
        for (int x = 0; x < image.width() * 3; ++x)
            plane.at<uchar>(60 + y, 200 + x) = image.constScanLine(y / 3)[x / 3];
    const qrread::PlaneSymbols got = DecodePlane(plane);
    ASSERT_EQ(got.data.size(), 1u);
    EXPECT_EQ(got.data[0], QByteArray("https://example.org/"));
    EXPECT_EQ(got.route, Route::WholePlane);
}

TEST(PlaneNoise, NoiseAndUniformPlanesHoldNothing)
{
    std::vector<cv::Mat> planes;
    for (const cv::Size size : {cv::Size(45, 45), cv::Size(640, 480), cv::Size(1500, 1100)}) {
        cv::Mat noise(size, CV_8UC1);
        cv::RNG(size.width).fill(noise, cv::RNG::UNIFORM, 0, 2);
        planes.push_back(noise * 255);
        planes.push_back(cv::Mat::zeros(size, CV_8UC1));
        planes.push_back(cv::Mat(size, CV_8UC1, cv::Scalar(255)));
    }
    // Photo-like lowest bits: noise with large flat patches (as in skies or clipped
    // highlights), square or round, light or dark.
    cv::Mat patchy = planes[6].clone();
    cv::rectangle(patchy, cv::Rect(50, 40, 300, 260), 255, cv::FILLED);
    cv::rectangle(patchy, cv::Rect(400, 100, 200, 200), 0, cv::FILLED);
    cv::rectangle(patchy, cv::Rect(380, 80, 240, 240), 255, 12);
    cv::circle(patchy, {1000, 600}, 380, 255, cv::FILLED);
    planes.push_back(patchy);
    planes.push_back(cv::Mat());
    for (const cv::Mat& plane : planes) {
        const qrread::PlaneSymbols got = DecodePlane(plane);
        EXPECT_TRUE(got.data.empty()) << plane.cols << "x" << plane.rows;
        EXPECT_EQ(got.route, Route::Nothing);
    }
}

TEST(PlaneNoise, FramedNoiseIsNoSymbol)
{
    // A light square frame like a quiet zone around noise: the frame search proposes it,
    // the fixed-pattern check and the decoder reject it.
    cv::Mat plane = cv::Mat::zeros(400, 400, CV_8UC1);
    cv::Mat inside(240, 240, CV_8UC1);
    cv::RNG(3).fill(inside, cv::RNG::UNIFORM, 0, 2);
    plane(cv::Rect(80, 40, 290, 290)).setTo(255);
    inside *= 255;
    inside.copyTo(plane(cv::Rect(105, 65, 240, 240)));
    EXPECT_TRUE(DecodePlane(plane).data.empty());
}

}  // namespace
