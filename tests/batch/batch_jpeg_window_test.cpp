// The batch window's file and text writes follow the encode page's remembered JPEG choice:
// a JPEG row stays a JPEG while it is on and becomes a PNG once it is off; other rows
// write as always.

#include "windows/batch_window.h"

#include "core/settings.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTest>

using namespace lumivex;
using namespace lumivex::windows;
using namespace lumivex::testing;

namespace {

TEST(BatchJpegWindow, WritesFollowTheRememberedJpegChoice)
{
    Sandbox box;
    AppModel model;
    RecordingNotifier notifier;
    const QString hidden = box.path(QStringLiteral("note.txt"));
    ASSERT_TRUE(WriteAll(hidden, "a note"));
    BatchHost host;
    host.chooseFile = [&](QWidget*) { return hidden; };
    host.askText = [](QWidget*) { return QStringLiteral("%纯文件名%"); };
    BatchWindow window(model, host, notifier);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.rows()->addFiles({SavePicture(PhotoLike(200, 150, 1), box.path(QStringLiteral("photo.jpg"))),
                             SavePicture(PhotoLike(200, 150, 2), box.path(QStringLiteral("plain.png")))});

    window.actions()->runOperation(BatchActions::Operation::WriteFile);
    window.actions()->runOperation(BatchActions::Operation::WriteText);
    WriteKeepJpeg(false);
    window.actions()->runOperation(BatchActions::Operation::WriteText);
    EXPECT_TRUE(notifier.messages.empty()) << notifier.messages[0].text.toStdString();
    for (const char* written : {"photo_LXfile1.jpg", "plain_LXfile1.png", "photo_LXtext1.jpg", "plain_LXtext1.png",
                                "photo_LXtext1.png", "plain_LXtext2.png"})
        EXPECT_TRUE(QFileInfo::exists(box.path(QString::fromLatin1(written)))) << written;
    EXPECT_TRUE(ReadAll(box.path(QStringLiteral("photo_LXfile1.jpg"))).startsWith("\xFF\xD8\xFF"));
}

}  // namespace
