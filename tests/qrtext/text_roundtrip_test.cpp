// Writing and reading texts through the real engine: a representative subset of versions
// and scales (the exhaustive sweep runs in-process in plane_sweep_test), output naming,
// scratch files, and bad input.
#include "qrtext/symbol_layout.h"
#include "qrtext/text_read.h"
#include "qrtext/text_symbol.h"
#include "qrtext/text_write.h"

#include "core/output.h"
#include "qr_test_util.h"
#include "test_support.h"
#include "workflow_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

using namespace lumivex;
using namespace lumivex::testing;

namespace {

QStringList FilesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

struct RoundTripCase {
    int version;
    TextKind kind;
    double factor;  // enlargement the engine applies; 1 = the smallest picture that fits
    bool wide;
};

class TextRoundTrip : public ::testing::TestWithParam<RoundTripCase> {
protected:
    Sandbox box;
};

TEST_P(TextRoundTrip, WrittenTextReadsBackExactly)
{
    const RoundTripCase c = GetParam();
    const QString text = TextForVersion(c.version, c.kind, unsigned(c.version));
    const auto symbol = TextSymbol::Build(text);
    ASSERT_TRUE(symbol.ok());
    ASSERT_EQ(symbol->version(), c.version);
    const int s = symbol->side();
    const int n = c.factor == 1.0 ? SmallestFittingSide(s) : int(std::ceil(c.factor * s / 0.8)) + 1;
    const QSize size = c.wide ? QSize(n + n / 3, n) : QSize(n, n + n / 5);
    const QString picture = SavePicture(PhotoLike(size.width(), size.height(), unsigned(n)), box.path("photo.png"));
    const QByteArray original = ReadAll(picture);
    ASSERT_TRUE(TextFits(picture, text));

    const Expected<QString> written = WriteText(picture, text);
    ASSERT_TRUE(written.ok()) << written.message().toStdString();
    EXPECT_EQ(*written, box.path("photo_LXtext1.png"));
    EXPECT_EQ(ReadAll(picture), original) << "the source picture is never changed";
    const Expected<QString> read = ReadHiddenText(*written);
    ASSERT_TRUE(read.ok()) << read.message().toStdString();
    EXPECT_EQ(*read, text) << "version " << c.version << " " << KindName(c.kind) << " in " << size.width() << "x"
                           << size.height();
    // Only temp_out.png stays in the scratch folder.
    EXPECT_EQ(FilesIn(box.data().tempDir()), QStringList{"temp_out.png"});
}

std::vector<RoundTripCase> RoundTripCases()
{
    std::vector<RoundTripCase> cases;
    const TextKind kinds[] = {TextKind::Ascii, TextKind::Chinese, TextKind::Mixed, TextKind::Emoji};
    int i = 0;
    for (const int version : {1, 2, 7, 13, 14, 20, 27, 33, 40}) {
        for (const double factor : {1.0, 2.45, 2.85}) {
            cases.push_back({version, kinds[i % 4], factor, i % 2 == 0});
            ++i;
        }
    }
    // Large pictures: enlarged far more.
    cases.push_back({5, TextKind::Mixed, 9.0, true});
    cases.push_back({40, TextKind::Chinese, 5.2, false});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Subset, TextRoundTrip, ::testing::ValuesIn(RoundTripCases()));

class TextWrite : public ::testing::Test {
protected:
    QString picture(const QString& name, int w, int h)
    {
        return SavePicture(PhotoLike(w, h, 7), box.path(name));
    }
    Sandbox box;
};

TEST_F(TextWrite, FitTestOnRealPictures)
{
    EXPECT_FALSE(TextFits(picture("p40.png", 40, 40), "a"));  // limit 26, symbol 29
    EXPECT_TRUE(TextFits(picture("p45.png", 45, 45), "a"));   // limit 29
    EXPECT_TRUE(TextFits(picture("p.png", 100, 80), QString(74, 'a')));
    EXPECT_FALSE(TextFits(box.path("p.png"), QString(75, 'a')));
    EXPECT_FALSE(TextFits(box.path("missing.png"), "a"));
    // Nothing is left in the scratch folder by a fit test.
    EXPECT_TRUE(FilesIn(box.data().tempDir()).isEmpty());
}

TEST_F(TextWrite, OutputsAreNumberedAndAlwaysPng)
{
    const QString jpg = box.path("cat.jpg");
    ASSERT_TRUE(PhotoLike(120, 100).save(jpg, "JPG", 95));
    EXPECT_EQ(*WriteText(jpg, "one"), box.path("cat_LXtext1.png"));
    EXPECT_EQ(*WriteText(jpg, "two"), box.path("cat_LXtext2.png"));
    EXPECT_EQ(*WriteText(jpg, "three"), box.path("cat_LXtext3.png"));
    ASSERT_TRUE(QFile::remove(box.path("cat_LXtext2.png")));
    EXPECT_EQ(*WriteText(jpg, "again"), box.path("cat_LXtext2.png"));
    EXPECT_EQ(ReadText(box.path("cat_LXtext2.png")), "again");
    EXPECT_EQ(ReadText(box.path("cat_LXtext3.png")), "three");
    EXPECT_EQ(*WriteText(picture("a.b.png", 60, 60), "x"), box.path("a.b_LXtext1.png"));
}

// Its symbol would read back as no text at all: the write would pass for one that worked.
TEST_F(TextWrite, EmptyTextIsRefusedAndWritesNothing)
{
    const QString p = picture("p.png", 100, 100);
    for (const auto& written : {WriteText(p, QString()), WriteFittingText(p, QString())}) {
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.kind(), FailKind::Refused);
        EXPECT_EQ(written.message(), "不可写入：文本是空的");
    }
    EXPECT_EQ(FilesIn(box.dir()), QStringList{"p.png"});
}

TEST_F(TextWrite, TextTooLongForAnySymbolWritesNothing)
{
    const QString p = picture("p.png", 1200, 1000);
    const QString text = SampleText(TextKind::Mixed, 10000, 2);
    EXPECT_FALSE(TextFits(p, text));
    const auto written = WriteText(p, text);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.kind(), FailKind::NotWritable);
    EXPECT_EQ(FilesIn(box.dir()), QStringList{"p.png"});
}

TEST_F(TextWrite, SymbolLargerThanTheEngineAcceptsFailsWithoutOutput)
{
    // The engine keeps a 29-pixel symbol at its size on a 28 x 28 picture: it does not fit.
    const QString p = picture("small.png", 28, 28);
    ASSERT_TRUE(WriteAll(box.data().temp("temp_out.png"), "an earlier result"));
    const auto written = WriteText(p, "abc");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.kind(), FailKind::EngineFailed);
    // It names the picture, never an output that was not made.
    EXPECT_TRUE(written.message().startsWith("写入文本失败：" + p)) << written.message().toStdString();
    EXPECT_FALSE(written.message().contains("_LXtext")) << written.message().toStdString();
    EXPECT_EQ(FilesIn(box.dir()), QStringList{"small.png"}) << "an earlier result is never passed off as this one";
}

TEST_F(TextWrite, UnreadablePictures)
{
    const QString garbage = box.path("garbage.png");
    ASSERT_TRUE(WriteAll(garbage, "not a picture at all"));
    for (const QString& p : {garbage, box.path("missing.png")}) {
        EXPECT_FALSE(TextFits(p, "a"));
        const auto written = WriteText(p, "a");
        EXPECT_FALSE(written.ok());
        const auto read = ReadHiddenText(p);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.kind(), FailKind::Unreadable);
        EXPECT_EQ(ReadText(p), QString());
    }
    EXPECT_EQ(FilesIn(box.dir()), QStringList{"garbage.png"});
}

TEST_F(TextWrite, NoiseInTheLowestBitsReadsAsNoText)
{
    for (const QSize size : {QSize(64, 48), QSize(800, 600), QSize(1600, 1200)}) {
        const QString p = picture(QStringLiteral("noise%1.png").arg(size.width()), size.width(), size.height());
        const auto read = ReadHiddenText(p);
        ASSERT_TRUE(read.ok()) << read.message().toStdString();
        EXPECT_EQ(*read, QString());
    }
    // Every read deletes its plane; and a plane left from an earlier read is never
    // decoded as the picture's when the engine cannot read the picture.
    for (const char* name : {"tempmig.pgm", "tempmig.png"}) {
        const QString plane = box.data().temp(name);
        EXPECT_FALSE(QFileInfo::exists(plane)) << name;
        ASSERT_TRUE(TextSymbol::Build("stale")->save(plane).ok()) << name;
        EXPECT_EQ(ReadText(box.path("missing.png")), QString()) << name;
        EXPECT_FALSE(QFileInfo::exists(box.data().temp("tempmig.pgm"))) << name;
    }
}

// An engine of an older build knows neither sessions nor the parity plane request: the
// text is read through de_mig's plane picture, and neither plane file is left.
TEST(TextRead, AnEngineWithoutThePlaneRequestReadsThroughDeMig)
{
    Sandbox box;
    const QString engine = box.data().enginePath(), real = engine + QStringLiteral(".real");
    ASSERT_TRUE(QFile::rename(engine, real));
    ASSERT_TRUE(WriteAll(engine, "#!/bin/sh\ncase \"$1\" in\n"
                                 "--session) echo usage; exit 0;;\n"
                                 "--parity-plane) echo \"Murkweller: unknown verb: $1\" >&2; exit 1;;\n"
                                 "esac\nexec \"" + QFile::encodeName(real) + "\" \"$@\"\n"));
    QFile::setPermissions(engine, QFile::permissions(real));
    const QString picture = SavePicture(PhotoLike(400, 300), box.path("photo.png"));
    const Expected<QString> written = WriteText(picture, QStringLiteral("older engine"));
    ASSERT_TRUE(written.ok()) << written.message().toStdString();
    const Expected<QString> read = ReadHiddenText(*written);
    ASSERT_TRUE(read.ok()) << read.message().toStdString();
    EXPECT_EQ(*read, QStringLiteral("older engine"));
    EXPECT_FALSE(QFileInfo::exists(box.data().temp("tempmig.pgm")));
    EXPECT_FALSE(QFileInfo::exists(box.data().temp("tempmig.png")));
}

}  // namespace
