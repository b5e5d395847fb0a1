// The sizes the application reads from picture headers agree with the engine's: a picture
// tagged to be shown turned a quarter has its sides swapped in both, and a damaged PNG
// header gives no size.

#include "core/picture_info.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>

#include <sys/stat.h>

using namespace lumivex;
using namespace lumivex::testing;

namespace {

struct Tagged {
    const char* name;
    const char* format;
    int orientation;  // 0: no tag
    QSize shown;      // of a 60 x 30 picture
};

const Tagged kTagged[] = {
    {"plain.png", "png", 0, {60, 30}},
    {"plain.jpg", "jpg", 0, {60, 30}},
    {"quarter.jpg", "jpg", 6, {30, 60}},
    {"quarter_back.jpg", "jpg", 8, {30, 60}},
    {"half.jpg", "jpg", 3, {60, 30}},
    {"quarter.png", "png", 6, {30, 60}},
};

class PictureSizes : public ::testing::TestWithParam<Tagged> {};

TEST_P(PictureSizes, HeaderSizeIsTheEnginesSize)
{
    Sandbox box;
    const Tagged& c = GetParam();
    const QString path = box.path(c.name);
    if (c.orientation == 0)
        SavePicture(PhotoLike(60, 30), path);
    else
        ASSERT_TRUE(WriteAll(path, WithOrientation(PhotoLike(60, 30), c.format, c.orientation)));
    EXPECT_EQ(PictureSize(path), c.shown);
    const Expected<QSize> engine = EnginePictureSize(path);
    ASSERT_TRUE(engine.ok()) << engine.message().toStdString();
    EXPECT_EQ(*engine, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Orientations, PictureSizes, ::testing::ValuesIn(kTagged),
                         [](const ::testing::TestParamInfo<Tagged>& info) {
                             std::string name = info.param.name;
                             name[name.find('.')] = '_';
                             return name;
                         });

TEST(PictureSize, DamagedPngHeadersAndPipesHaveNoSize)
{
    Sandbox box;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImageWriter(&buffer, "png").write(PhotoLike(60, 30)));
    QByteArray badCrc = png;
    badCrc[20] = char(badCrc[20] ^ 0x40);  // the height, under the header's CRC
    const QByteArray cases[] = {badCrc, png.left(8), png.left(24)};
    for (const QByteArray& bytes : cases) {
        const QString path = box.path("bad.png");
        ASSERT_TRUE(WriteAll(path, bytes));
        EXPECT_EQ(PictureSize(path), QSize(0, 0)) << bytes.size();
    }
    const QString pipe = box.path("pipe.png");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(PictureSize(pipe), QSize(0, 0));
}

}  // namespace
