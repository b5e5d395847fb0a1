// Reading a plane picture as grey: every PNG colour type and depth, other formats, and
// files that are no picture.
#include "qrtext/plane_file.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

using namespace lumivex;
using namespace lumivex::testing;

namespace {

// A 37 x 23 binary pattern (light where (x * y) % 3 == 0) in the given format.
QImage Pattern(QImage::Format format)
{
    QImage image(37, 23, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, (x * y) % 3 == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return image.convertToFormat(format);
}

void ExpectPattern(const cv::Mat& plane)
{
    ASSERT_EQ(plane.type(), CV_8UC1);
    ASSERT_EQ(plane.cols, 37);
    ASSERT_EQ(plane.rows, 23);
    for (int y = 0; y < plane.rows; ++y)
        for (int x = 0; x < plane.cols; ++x)
            ASSERT_EQ(plane.at<uchar>(y, x), (x * y) % 3 == 0 ? 255 : 0) << x << "," << y;
}

struct FormatCase {
    const char* label;
    QImage::Format format;
    const char* suffix;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.label; }

class PlaneFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PlaneFormats, ReadsTheSameGreyPlane)
{
    QTemporaryDir dir;
    const QString path = SavePicture(Pattern(GetParam().format), dir.filePath(QStringLiteral("plane.") + GetParam().suffix));
    ExpectPattern(qrread::ReadPlanePicture(path));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlaneFormats,
    ::testing::Values(FormatCase{"PNG RGB 8-bit", QImage::Format_RGB888, "png"},
                      FormatCase{"PNG grey 8-bit", QImage::Format_Grayscale8, "png"},
                      FormatCase{"PNG grey 16-bit", QImage::Format_Grayscale16, "png"},
                      FormatCase{"PNG palette", QImage::Format_Indexed8, "png"},
                      FormatCase{"PNG one bit", QImage::Format_Mono, "png"},
                      FormatCase{"PNG RGBA", QImage::Format_ARGB32, "png"},
                      FormatCase{"PNG RGBA 16-bit", QImage::Format_RGBA64, "png"},
                      FormatCase{"BMP", QImage::Format_RGB888, "bmp"}));

// Photo-like samples make the writer pick every PNG row filter: each pixel reads as its
// luminance, in colour and in grey, with and without alpha.
TEST(PlaneFile, EveryRowFilterReadsBackToTheLuminance)
{
    QTemporaryDir dir;
    const QImage photo = PhotoLike(301, 97, 5);
    for (const QImage::Format format : {QImage::Format_RGB888, QImage::Format_ARGB32, QImage::Format_Grayscale8}) {
        const QImage image = photo.convertToFormat(format);
        const cv::Mat plane = qrread::ReadPlanePicture(SavePicture(image, dir.filePath("photo.png")));
        ASSERT_EQ(plane.cols, image.width());
        ASSERT_EQ(plane.rows, image.height());
        int wrong = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                const int grey = format == QImage::Format_Grayscale8
                                     ? qRed(c)
                                     : (qRed(c) * 77 + qGreen(c) * 150 + qBlue(c) * 29 + 128) >> 8;
                wrong += plane.at<uchar>(y, x) != grey;
            }
        EXPECT_EQ(wrong, 0) << format;
    }
}

TEST(PlaneFile, MissingEmptyTruncatedAndForeignFilesGiveNoPlane)
{
    QTemporaryDir dir;
    EXPECT_TRUE(qrread::ReadPlanePicture(dir.filePath("missing.png")).empty());
    ASSERT_TRUE(WriteAll(dir.filePath("empty.png"), QByteArray()));
    EXPECT_TRUE(qrread::ReadPlanePicture(dir.filePath("empty.png")).empty());
    ASSERT_TRUE(WriteAll(dir.filePath("text.png"), "not a picture at all"));
    EXPECT_TRUE(qrread::ReadPlanePicture(dir.filePath("text.png")).empty());

    const QByteArray whole = ReadAll(SavePicture(Pattern(QImage::Format_RGB888), dir.filePath("whole.png")));
    for (const qsizetype cut : {qsizetype(8), qsizetype(40), whole.size() / 2, whole.size() - 20}) {
        ASSERT_TRUE(WriteAll(dir.filePath("cut.png"), whole.left(cut)));
        EXPECT_TRUE(qrread::ReadPlanePicture(dir.filePath("cut.png")).empty()) << cut << " of " << whole.size();
    }
    // A changed byte in the image data: its chunk's check fails.
    QByteArray damaged = whole;
    const qsizetype data = damaged.indexOf("IDAT") + 10;
    damaged[data] = char(damaged[data] ^ 0x40);
    ASSERT_TRUE(WriteAll(dir.filePath("damaged.png"), damaged));
    EXPECT_TRUE(qrread::ReadPlanePicture(dir.filePath("damaged.png")).empty());
}

}  // namespace
