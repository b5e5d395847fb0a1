#include "workflows/watermark.h"

#include "core/picture_info.h"
#include "mark_test_util.h"
#include "test_support.h"
#include "workflows/views.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <array>

using namespace lumivex;
using namespace lumivex::testing;

namespace {

QString GifMark()
{
    return QStringLiteral(WATERMARK_TEST_DATA "/mark.gif");  // 40 x 30, left half black
}

// Sample k of one plane (0 red, 1 green, 2 blue) of every pixel.
QByteArray Plane(const QString& path, int channel)
{
    const QImage image = QImage(path).convertToFormat(QImage::Format_RGB888);
    QByteArray plane;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            plane.append(char(row[3 * x + channel]));
    }
    return plane;
}

class Watermarking : public ::testing::Test {
protected:
    QString picture(const QString& name, int w, int h, unsigned seed = 1)
    {
        return SavePicture(PhotoLike(w, h, seed), box.path(name));
    }
    QString mark(const QString& name, int w, int h) { return SavePicture(HalfBlackMark(w, h), box.path(name)); }
    QString write(const QString& source, const QString& watermark, Channels channels)
    {
        auto out = WriteWatermark(source, watermark, channels, notes);
        EXPECT_TRUE(out.ok()) << (out.ok() ? "" : out.message().toStdString());
        return out.ok() ? out->path : QString();
    }
    // The four views of a picture, loaded before the next MakeViews replaces them.
    std::array<QImage, 4> views(const QString& of)
    {
        EXPECT_TRUE(MakeViews(of).ok());
        return {QImage(ViewPath(0)), QImage(ViewPath(1)), QImage(ViewPath(2)), QImage(ViewPath(3))};
    }

    Sandbox box;
    RecordingNotifier notes;
};

TEST_F(Watermarking, EveryChannelSubsetMarksExactlyItsPlanes)
{
    // 96 x 64 has optimal DFT sizes; the side limit is 22.
    const QString source = picture("src.png", 96, 64);
    const QString m = mark("mark.png", 20, 14);
    // One channel at a time: that plane changes, the other two are the source's.
    QByteArray single[3];
    const Channels singles[] = {{true, false, false}, {false, true, false}, {false, false, true}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const QString out = write(source, m, singles[k]);
        ASSERT_FALSE(out.isEmpty());
        for (int other = 0; other < 3; ++other) {
            if (other == k)
                EXPECT_NE(Plane(out, k), Plane(source, k));
            else
                EXPECT_EQ(Plane(out, other), Plane(source, other));
        }
        single[k] = Plane(out, k);
    }
    // Several channels equal the single-channel runs put together, all three included
    // (one en_dtf_3 run).
    const Channels subsets[] = {{true, true, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const Channels& c : subsets) {
        SCOPED_TRACE(::testing::Message() << "r" << c.red << " g" << c.green << " b" << c.blue);
        const QString out = write(source, m, c);
        ASSERT_FALSE(out.isEmpty());
        const bool on[3] = {c.red, c.green, c.blue};
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(Plane(out, k), on[k] ? single[k] : Plane(source, k)) << "plane " << k;
    }
    EXPECT_TRUE(notes.messages.empty());
}

TEST_F(Watermarking, RedOnlyMarkShowsOnlyInRedViews)
{
    const QString source = picture("src.png", 96, 64);
    const int w = 20, h = 14;
    const QString out = write(source, mark("mark.png", w, h), {true, false, false});
    ASSERT_FALSE(out.isEmpty());

    const auto marked = views(out);
    const auto plain = views(source);
    const QImage &red = marked[2], &green = marked[1], &blue = marked[0], &all = marked[3];
    const QImage &sourceGreen = plain[1], &sourceBlue = plain[0], &sourceAll = plain[3];
    EXPECT_LT(CornerDarkness(red, w, h, 0), 0.7);
    EXPECT_LT(CornerDarkness(all, w, h, 0), 0.7);
    // Unmarked channels are passed through unchanged, so their views are the source's.
    EXPECT_EQ(green, sourceGreen);
    EXPECT_EQ(blue, sourceBlue);
    EXPECT_GT(CornerDarkness(green, w, h, 0), 0.85);
    EXPECT_GT(CornerDarkness(blue, w, h, 0), 0.85);
    for (int channel : {1, 2})
        EXPECT_EQ(MeanOf(all, all.rect(), channel), MeanOf(sourceAll, sourceAll.rect(), channel));
}

struct FitCase {
    int w, h;
    bool resized;
};

TEST_F(Watermarking, MarkIsFittedToTheSideLimit)
{
    const QString target = picture("target.png", 300, 200);  // side limit 70
    const FitCase cases[] = {{70, 70, false}, {70, 20, false}, {71, 40, true}, {40, 71, true}, {128, 128, true}};
    for (const FitCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        const QString chosen = mark(QStringLiteral("m%1x%2.png").arg(c.w).arg(c.h), c.w, c.h);
        auto fitted = FitWatermark(chosen, target);
        ASSERT_TRUE(fitted.ok()) << fitted.message().toStdString();
        EXPECT_EQ(fitted->resized, c.resized);
        if (c.resized) {
            EXPECT_EQ(fitted->path, box.data().temp("resize.png"));
            EXPECT_EQ(PictureSize(fitted->path), QSize(70, 70));
        } else {
            EXPECT_EQ(fitted->path, chosen);
        }
    }
}

TEST_F(Watermarking, GifMarkIsConvertedAndShowsInTheViews)
{
    // Large enough for the 40 x 30 mark as it is (limit 56).
    const QString roomy = picture("roomy.png", 200, 160);
    auto fitted = FitWatermark(GifMark(), roomy);
    ASSERT_TRUE(fitted.ok()) << fitted.message().toStdString();
    EXPECT_FALSE(fitted->resized);
    EXPECT_EQ(fitted->path, box.data().temp("mark.png"));
    EXPECT_EQ(PictureSize(fitted->path), QSize(40, 30));

    const QString out = write(roomy, fitted->path, Channels{});
    ASSERT_FALSE(out.isEmpty());
    const QImage all = views(out)[3];
    for (int channel : {0, 1, 2})
        EXPECT_LT(CornerDarkness(all, 40, 30, channel), 0.7) << "channel " << channel;

    // A smaller picture (limit 28) gets the converted mark scaled down.
    auto small = FitWatermark(GifMark(), picture("small.png", 100, 80));
    ASSERT_TRUE(small.ok()) << small.message().toStdString();
    EXPECT_TRUE(small->resized);
    EXPECT_EQ(PictureSize(small->path), QSize(28, 28));
}

// The engine turns a mark as its orientation tag says; the check that the mark shows must
// look for it turned too, or a mark written well is refused.
TEST_F(Watermarking, QuarterTurnedJpegMarkIsCheckedAsTheEngineTurnsIt)
{
    const QString source = picture("src.png", 200, 160);
    // Stored 40 x 20 with its right half dark; shown (and written) 20 x 40, dark below.
    const QString turned = box.path("turned.jpg");
    ASSERT_TRUE(WriteAll(turned, WithOrientation(HalfBlackMark(40, 20).mirrored(true, false), "jpg", 6)));
    const auto fitted = FitWatermark(turned, source);
    ASSERT_TRUE(fitted.ok()) << fitted.message().toStdString();
    EXPECT_FALSE(fitted->resized);
    EXPECT_FALSE(write(source, fitted->path, Channels{}).isEmpty());
    EXPECT_TRUE(notes.messages.empty());
}

TEST_F(Watermarking, OutputTakesTheFirstFreeNameAndIsPng)
{
    const QString source = box.path("cat.jpg");
    ASSERT_TRUE(PhotoLike(96, 64).save(source, "JPG"));
    ASSERT_TRUE(WriteAll(box.path("cat_LXEW1.png"), "old 1"));
    ASSERT_TRUE(WriteAll(box.path("cat_LXEW2.png"), "old 2"));
    const QByteArray sourceBytes = ReadAll(source);

    const QString out = write(source, mark("mark.png", 20, 14), {true, false, true});
    EXPECT_EQ(out, box.path("cat_LXEW3.png"));
    QImageReader reader(out);
    EXPECT_EQ(reader.format(), "png");
    EXPECT_EQ(reader.size(), QSize(96, 64));
    EXPECT_EQ(ReadAll(box.path("cat_LXEW1.png")), "old 1");
    EXPECT_EQ(ReadAll(box.path("cat_LXEW2.png")), "old 2");
    EXPECT_EQ(ReadAll(source), sourceBytes);
    EXPECT_EQ(write(source, mark("mark.png", 20, 14), Channels{}), box.path("cat_LXEW4.png"));
}

struct FailCase {
    const char* name;
    Channels channels;
};

TEST_F(Watermarking, FailedWritesReportOnceAndLeaveNoOutput)
{
    const QString source = picture("src.png", 96, 64);
    const QString smallMark = mark("mark8.png", 8, 8);
    // 40 x 40 fits a 300 x 200 picture, not a 64 x 48 one (half its DFT size is 32 x 24).
    const QString bigMark = mark("mark40.png", 40, 40);
    ASSERT_TRUE(FitWatermark(bigMark, picture("large.png", 300, 200)).ok());
    const QString smallPicture = picture("tiny.png", 64, 48);
    // The engine has no GIF reader; the application's fit can still read the size.
    const QString gifSource = box.path("anim.gif");
    ASSERT_TRUE(QFile::copy(GifMark(), gifSource));
    const QString notPicture = box.path("fake.png");
    ASSERT_TRUE(WriteAll(notPicture, "not a picture"));

    struct Case {
        const char* name;
        QString picture, watermark;
        Channels channels;
        FailKind kind;
        QString messageStart;
    };
    const Case cases[] = {
        {"no watermark", source, "", {}, FailKind::Refused, "未选择水印图片"},
        {"no channel", source, smallMark, {false, false, false}, FailKind::Refused, "未选择要打水印的色彩通道"},
        {"unreadable mark", source, notPicture, {}, FailKind::Unreadable, "无法读取水印图片：" + notPicture},
        {"gif mark unconverted", source, GifMark(), {}, FailKind::Unreadable, "无法读取水印图片：" + GifMark()},
        {"gif source, all", gifSource, smallMark, {}, FailKind::EngineFailed, "写入水印失败：" + gifSource + "（"},
        {"gif source, red", gifSource, smallMark, {true, false, false}, FailKind::EngineFailed,
         "写入水印失败：" + gifSource + "（"},
        {"mark too large, all", smallPicture, bigMark, {}, FailKind::EngineFailed,
         "写入水印失败：" + smallPicture + "（"},
        {"mark too large, green+blue", smallPicture, bigMark, {false, true, true}, FailKind::EngineFailed,
         "写入水印失败：" + smallPicture + "（"},
    };
    const QStringList before = FilesIn(box.dir());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notes.messages.clear();
        auto out = WriteWatermark(c.picture, c.watermark, c.channels, notes);
        ASSERT_FALSE(out.ok());
        EXPECT_EQ(out.kind(), c.kind);
        EXPECT_TRUE(out.message().startsWith(c.messageStart)) << out.message().toStdString();
        if (c.kind == FailKind::EngineFailed)  // the engine's reason follows the path
            EXPECT_GT(out.message().size(), c.messageStart.size() + 2) << out.message().toStdString();
        ASSERT_EQ(notes.messages.size(), 1u);
        EXPECT_EQ(notes.messages[0].title, "错误");
        EXPECT_EQ(notes.messages[0].text, out.message());
        EXPECT_EQ(FilesIn(box.dir()), before);
    }
}

// A picture made smooth by enlarging a small one has almost nothing at the frequencies
// the mark takes: zeroing them changes no 8-bit sample, so nothing is written.
TEST_F(Watermarking, SmoothPictureThatCannotCarryTheMarkIsRefused)
{
    // Samples spanning 0..255 before and after enlarging, so the stretch changes nothing.
    QImage small(24, 16, QImage::Format_RGB888);
    for (int y = 0; y < small.height(); ++y) {
        for (int x = 0; x < small.width(); ++x) {
            const int v = (x * 37 + y * 101 + x * y * 13) % 256;
            small.setPixelColor(x, y, QColor(v, 255 - v, (v * 7) % 256));
        }
    }
    small.setPixelColor(0, 0, QColor(0, 0, 0));
    small.setPixelColor(1, 0, QColor(255, 255, 255));
    const QString smooth =
        SavePicture(small.scaled(480, 320, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), box.path("smooth.png"));
    const QString m = mark("mark.png", 100, 100);
    const QStringList before = FilesIn(box.dir());
    for (const Channels& channels : {Channels{}, Channels{false, true, false}}) {
        notes.messages.clear();
        const auto out = WriteWatermark(smooth, m, channels, notes);
        ASSERT_FALSE(out.ok());
        EXPECT_EQ(out.kind(), FailKind::NotWritable);
        EXPECT_EQ(out.message(), "这张图片无法承载此水印（写入后在频谱中看不出水印）：" + smooth);
        EXPECT_EQ(notes.messages.size(), 1u);
        EXPECT_EQ(FilesIn(box.dir()), before);
    }
}

// The written channels are stretched to 0..255: a picture whose samples span a narrow range
// comes back visibly recoloured, and the result says so; a full-range one does not.
TEST_F(Watermarking, VisiblyChangedPictureIsAnnounced)
{
    QImage narrow = PhotoLike(96, 64, 4);
    QImage full = narrow;
    for (int y = 0; y < narrow.height(); ++y) {
        uchar* row = narrow.scanLine(y);
        for (int x = 0; x < 3 * narrow.width(); ++x)
            row[x] = uchar(100 + row[x] / 6);  // 100..142
    }
    full.setPixelColor(0, 0, QColor(0, 0, 0));
    full.setPixelColor(1, 0, QColor(255, 255, 255));
    const QString m = mark("mark.png", 20, 14);

    const auto recoloured = WriteWatermark(SavePicture(narrow, box.path("narrow.png")), m, Channels{}, notes);
    ASSERT_TRUE(recoloured.ok()) << recoloured.message().toStdString();
    EXPECT_LT(recoloured->psnr, kVisibleChangePsnr);
    EXPECT_TRUE(recoloured->notice.startsWith("注意：写出的图片与原图有明显差别（PSNR ")) << recoloured->notice.toStdString();
    EXPECT_TRUE(QFileInfo::exists(recoloured->path));

    const auto kept = WriteWatermark(SavePicture(full, box.path("full.png")), m, Channels{}, notes);
    ASSERT_TRUE(kept.ok()) << kept.message().toStdString();
    EXPECT_GE(kept->psnr, kVisibleChangePsnr);
    EXPECT_TRUE(kept->notice.isEmpty());
    EXPECT_TRUE(notes.messages.empty());
}

TEST_F(Watermarking, FitRefusesWhatCannotBeFitted)
{
    const QString target = picture("target.png", 300, 200);
    const QString fake = box.path("fake.png");
    ASSERT_TRUE(WriteAll(fake, "not a picture"));
    EXPECT_EQ(FitWatermark("", target).kind(), FailKind::Refused);
    EXPECT_EQ(FitWatermark(fake, target).kind(), FailKind::Unreadable);
    EXPECT_EQ(FitWatermark(box.path("missing.png"), target).kind(), FailKind::Unreadable);
    // A sound header over damaged pixel data: the engine's decode refuses it.
    QByteArray damaged = ReadAll(mark("damaged.png", 30, 30));
    const qsizetype data = damaged.indexOf("IDAT") + 4;
    for (qsizetype i = data + 2; i < damaged.size() - 16; ++i)
        damaged[i] = char(0xa5);
    ASSERT_TRUE(WriteAll(box.path("damaged.png"), damaged));
    EXPECT_EQ(FitWatermark(box.path("damaged.png"), target).kind(), FailKind::Unreadable);
    EXPECT_EQ(FitWatermark(mark("m.png", 10, 10), fake).kind(), FailKind::Unreadable);
    // min side 2: limit 0, no mark fits.
    EXPECT_EQ(FitWatermark(mark("m.png", 10, 10), picture("strip.png", 50, 2)).kind(), FailKind::TooLarge);
}

}  // namespace
