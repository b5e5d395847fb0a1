#include "workflows/views.h"

#include "mark_test_util.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>

using namespace lumivex;
using namespace lumivex::testing;

namespace {

class Views : public ::testing::Test {
protected:
    QString picture(const QString& name, int w, int h, unsigned seed = 1)
    {
        return SavePicture(PhotoLike(w, h, seed), box.path(name));
    }
    Sandbox box;
};

TEST_F(Views, FourViewsAtTheExtendedSizeInChannelOrder)
{
    ASSERT_TRUE(MakeViews(picture("odd.png", 513, 385)).ok());
    QImage views[4];
    for (int n = 0; n <= 3; ++n) {
        EXPECT_EQ(ViewPath(n), box.data().temp(QStringLiteral("dtf%1.png").arg(n)));
        views[n] = QImage(ViewPath(n));
        EXPECT_EQ(views[n].size(), QSize(540, 400)) << n;
    }
    for (int n = 0; n <= 2; ++n)
        EXPECT_TRUE(views[n].isGrayscale()) << n;
    // The colour view holds the three channel views: blue is view 0, green 1, red 2.
    const QImage all = views[3].convertToFormat(QImage::Format_RGB888);
    EXPECT_FALSE(all.isGrayscale());
    for (int n = 0; n <= 2; ++n) {
        const QImage grey = views[n].convertToFormat(QImage::Format_Grayscale8);
        const int channel = 2 - n;  // offset in an RGB888 pixel
        int differing = 0;
        for (int y = 0; y < all.height(); ++y)
            for (int x = 0; x < all.width(); ++x)
                differing += all.constScanLine(y)[3 * x + channel] != grey.constScanLine(y)[x];
        EXPECT_EQ(differing, 0) << "view " << n;
    }
    EXPECT_EQ(ViewPath(4), QString());
    EXPECT_EQ(ViewPath(-1), QString());
}

TEST_F(Views, ShowViewRemakesOnlyMissingFiles)
{
    const QString first = picture("first.png", 64, 48, 1);
    const QString second = picture("second.png", 64, 48, 2);
    ASSERT_TRUE(MakeViews(first).ok());
    const QByteArray firstGreen = ReadAll(ViewPath(1));
    const QByteArray firstRed = ReadAll(ViewPath(2));
    const auto shown = [](int n, const QString& current) {
        const Expected<QString> path = ShowViewPath(n, current);
        return path.ok() ? path.value() : QStringLiteral("(failed: %1)").arg(path.message());
    };

    // An existing view is shown as it is, whichever picture it was made from.
    EXPECT_EQ(shown(1, second), ViewPath(1));
    EXPECT_EQ(ReadAll(ViewPath(1)), firstGreen);

    // A missing one makes all four again, for the picture now current.
    ASSERT_TRUE(QFile::remove(ViewPath(2)));
    EXPECT_EQ(shown(2, second), ViewPath(2));
    EXPECT_NE(ReadAll(ViewPath(2)), firstRed);
    EXPECT_NE(ReadAll(ViewPath(1)), firstGreen);
    const QByteArray remadeRed = ReadAll(ViewPath(2));
    ASSERT_TRUE(MakeViews(second).ok());
    EXPECT_EQ(ReadAll(ViewPath(2)), remadeRed);

    // Nothing to show when even making the views fails: the failure says why.
    ASSERT_TRUE(QFile::remove(ViewPath(0)));
    const Expected<QString> unmade = ShowViewPath(0, box.path("missing.png"));
    ASSERT_FALSE(unmade.ok());
    EXPECT_TRUE(unmade.message().contains(QStringLiteral("missing.png"))) << unmade.message().toStdString();
    EXPECT_EQ(ShowViewPath(7, second).kind(), FailKind::Refused);
}

TEST_F(Views, FailedRunLeavesNoStaleViews)
{
    ASSERT_TRUE(MakeViews(picture("good.png", 64, 48)).ok());
    const QString unreadable = box.path("broken.png");
    ASSERT_TRUE(WriteAll(unreadable, "not a picture"));
    const Status made = MakeViews(unreadable);
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.kind(), FailKind::Unreadable);
    EXPECT_TRUE(made.message().startsWith("无法读取图片：" + unreadable + "（")) << made.message().toStdString();
    for (int n = 0; n <= 3; ++n)
        EXPECT_FALSE(QFileInfo::exists(ViewPath(n))) << n;
}

TEST_F(Views, ExportCopiesTheViewUnderItsTag)
{
    const QString cat = picture("cat.png", 64, 48);
    const char* const tags[] = {"[B]", "[G]", "[R]", "[RGB]"};
    for (int code = 0; code <= 3; ++code)
        EXPECT_EQ(ExportTag(code), tags[code]);
    for (int code : {2, 0}) {
        SCOPED_TRACE(code);
        auto out = ExportView(cat, code);
        ASSERT_TRUE(out.ok()) << out.message().toStdString();
        EXPECT_EQ(*out, box.path(QStringLiteral("cat_LX") + tags[code] + "1.png"));
        EXPECT_EQ(ReadAll(*out), ReadAll(ViewPath(code)));
    }
    auto again = ExportView(cat, 0);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, box.path("cat_LX[B]2.png"));
    EXPECT_EQ(ReadAll(*again), ReadAll(box.path("cat_LX[B]1.png")));

    EXPECT_EQ(ExportTag(4), QString());
    EXPECT_EQ(ExportView(cat, 4).kind(), FailKind::Refused);
    EXPECT_EQ(ExportView(box.path("missing.png"), 3).kind(), FailKind::Unreadable);
    EXPECT_FALSE(QFileInfo::exists(box.path("missing_LX[RGB]1.png")));
}

}  // namespace
