// A written text survives what the product promises: new content drawn over part of the
// picture, a small crop, pasting the picture into a larger one, and conversion between
// lossless formats. Each edit is made on the written picture with OpenCV, as another
// program would, and the text is read back through the engine.
#include "qrtext/symbol_layout.h"
#include "qrtext/text_read.h"
#include "qrtext/text_symbol.h"
#include "qrtext/text_write.h"

#include "qr_test_util.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>

using namespace lumivex;
using namespace lumivex::testing;

namespace {

enum class Edit { Crop, Block, Paste, Convert, CropPasteConvert };

const char* EditName(Edit e)
{
    const char* names[] = {"crop 3% from each side", "block over a tenth of the symbol", "paste into a larger picture",
                           "PNG -> BMP -> TIFF -> PNG", "crop, paste, convert"};
    return names[int(e)];
}

struct Case {
    const char* label;
    int version;
    TextKind kind;
    double factor;  // enlargement; 1 = kept at one pixel per module
};

cv::Mat Read(const QString& path)
{
    return cv::imread(path.toStdString(), cv::IMREAD_COLOR);
}

cv::Mat Crop(const cv::Mat& m, double share)
{
    const int cx = int(m.cols * share), cy = int(m.rows * share);
    return m(cv::Rect(cx, cy, m.cols - 2 * cx, m.rows - 2 * cy)).clone();
}

cv::Mat PasteIntoLarger(const cv::Mat& m, const QString& scratch)
{
    // A photo-like picture of its own, 1.4 times as large, the written one pasted off centre.
    SavePicture(PhotoLike(m.cols * 7 / 5, m.rows * 7 / 5, 99), scratch);
    cv::Mat big = Read(scratch);
    m.copyTo(big(cv::Rect(m.cols / 7, m.rows / 4, m.cols, m.rows)));
    return big;
}

cv::Mat Convert(const cv::Mat& m, const QString& stem)
{
    cv::Mat current = m;
    for (const char* ext : {".bmp", ".tiff", ".png"}) {
        const std::string path = stem.toStdString() + ext;
        EXPECT_TRUE(cv::imwrite(path, current)) << path;
        current = cv::imread(path, cv::IMREAD_UNCHANGED);
    }
    return current;
}

class TextSurvives : public ::testing::TestWithParam<Case> {
protected:
    Sandbox box;
};

TEST_P(TextSurvives, EachEditReadsBack)
{
    const Case c = GetParam();
    const QString text = TextForVersion(c.version, c.kind, unsigned(c.version) + 100);
    const auto symbol = TextSymbol::Build(text);
    ASSERT_TRUE(symbol.ok());
    const int s = symbol->side();
    const int n = c.factor == 1.0 ? SmallestFittingSide(s) + 3 : int(std::ceil(c.factor * s / 0.8)) + 1;
    const QSize size(n + n / 4, n);
    const QString source = SavePicture(PhotoLike(size.width(), size.height(), 5), box.path("photo.png"));
    ASSERT_TRUE(TextFits(source, text));
    const auto written = WriteText(source, text);
    ASSERT_TRUE(written.ok()) << written.message().toStdString();
    const cv::Mat picture = Read(*written);
    ASSERT_FALSE(picture.empty());

    const qrlayout::Placement place = qrlayout::PlacementFor(size.width(), size.height(), s);
    const int quiet = place.side * 4 / s;
    const cv::Rect symbolArea(place.x + quiet, place.y + quiet, place.side - 2 * quiet, place.side - 2 * quiet);

    for (const Edit edit : {Edit::Crop, Edit::Block, Edit::Paste, Edit::Convert, Edit::CropPasteConvert}) {
        cv::Mat edited;
        switch (edit) {
        case Edit::Crop:
            edited = Crop(picture, 0.03);
            break;
        case Edit::Block: {
            // Something drawn over the picture: an orange box over a tenth of the symbol,
            // off centre towards its lower right.
            edited = picture.clone();
            const int w = int(symbolArea.width * 0.316), h = int(symbolArea.height * 0.316);
            cv::rectangle(edited, cv::Rect(symbolArea.x + symbolArea.width * 5 / 9, symbolArea.y + symbolArea.height / 2, w, h),
                          cv::Scalar(40, 140, 250), cv::FILLED);
            break;
        }
        case Edit::Paste:
            edited = PasteIntoLarger(picture, box.path("larger.png"));
            break;
        case Edit::Convert:
            edited = Convert(picture, box.path("converted"));
            break;
        case Edit::CropPasteConvert:
            edited = Convert(PasteIntoLarger(Crop(picture, 0.02), box.path("larger.png")), box.path("chain"));
            break;
        }
        const QString path = box.path("edited.png");
        ASSERT_TRUE(cv::imwrite(path.toStdString(), edited));
        const auto read = ReadHiddenText(path);
        ASSERT_TRUE(read.ok()) << read.message().toStdString();
        EXPECT_EQ(*read, text) << c.label << ": " << EditName(edit);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scales, TextSurvives,
    ::testing::Values(Case{"version 3, one pixel per module", 3, TextKind::Ascii, 1.0},
                      Case{"version 8, enlarged 2.3 times", 8, TextKind::Chinese, 2.3},
                      Case{"version 13, enlarged 2.5 times", 13, TextKind::Mixed, 2.5},
                      Case{"version 20, enlarged 2.7 times", 20, TextKind::Emoji, 2.7},
                      Case{"version 27, one pixel per module", 27, TextKind::Mixed, 1.0},
                      Case{"version 33, enlarged 2.9 times", 33, TextKind::Ascii, 2.9},
                      Case{"version 6, enlarged 6 times", 6, TextKind::Mixed, 6.0}),
    [](const ::testing::TestParamInfo<Case>& info) {
        return "v" + std::to_string(info.param.version) + "_x" + std::to_string(int(info.param.factor * 10));
    });

}  // namespace
