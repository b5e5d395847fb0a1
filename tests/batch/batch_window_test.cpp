// The batch window and the text input window under the offscreen platform, with the real
// engine: adding dropped files and files chosen in the open dialog, the layout, detection
// row by row, the operations with the status column, stop, rows removed and added during
// a run, the failure summary, the row actions, the keyboard's way through the window and
// its menus; the text input window's counter, Ctrl+A, confirm, cancel and Escape.

#include "windows/batch_window.h"
#include "windows/text_input_window.h"

#include "qrtext/text_read.h"
#include "qrtext/text_write.h"
#include "analysis_fixtures.h"
#include "test_support.h"
#include "workflow_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QDropEvent>
#include <QUrl>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace lumivex;
using namespace lumivex::windows;
using namespace lumivex::testing;

namespace {

class BatchWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BatchHost host;
        host.loadPicture = [this](const QString& path) { loaded.push_back(path); };
        host.openFile = [this](const QString& path) {
            opened.push_back(path);
            return desktopOpens;
        };
        host.askText = [this](QWidget*) { return typed; };
        host.chooseFile = [this](QWidget*) { return chosenFile; };
        host.choosePicture = [this](QWidget*) { return chosenPicture; };
        host.choosePictures = [this](QWidget*) { return chosenPictures; };
        window = std::make_unique<BatchWindow>(model, host, notifier);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    QString picture(const QString& name, int w, int h, unsigned seed = 1)
    {
        return SavePicture(PhotoLike(w, h, seed), box.path(name));
    }
    QStringList column(BatchRows::Column c) const
    {
        QStringList cells;
        for (int i = 0; i < window->rows()->rowCount(); ++i)
            cells.push_back(window->rows()->cell(i, c));
        return cells;
    }
    void select(int row) { window->rows()->setCurrentItem(window->rows()->topLevelItem(row)); }

    Sandbox box;
    AppModel model;
    RecordingNotifier notifier;
    std::unique_ptr<BatchWindow> window;
    QString typed, chosenFile, chosenPicture;
    QStringList chosenPictures;
    QStringList loaded, opened;
    bool desktopOpens = true;  // whether the desktop has a program for what is opened
};

TEST_F(BatchWindowTest, WindowListAndMenusAsCreated)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("批量处理"));
    EXPECT_EQ(window->size(), QSize(738, 368));
    QTreeWidget* list = window->rows();
    EXPECT_EQ(list->geometry().top(), 32);
    EXPECT_EQ(list->columnCount(), 7);
    QStringList headers;
    for (int c = 0; c < 7; ++c)
        headers.push_back(list->headerItem()->text(c));
    EXPECT_EQ(headers, (QStringList{"文件名", "大小", "分辨率", "检测内容", "文件路径", "处理", "分析"}));
    EXPECT_TRUE(list->isColumnHidden(BatchRows::kPath));
    EXPECT_TRUE(list->isColumnHidden(BatchRows::kAnalysis));
    QStringList tools;
    for (QAction* a : window->toolBar()->actions())
        if (!a->isSeparator() && !a->text().isEmpty())
            tools.push_back(a->text());
    EXPECT_EQ(tools.mid(0, 4), (QStringList{"处理", "检测", "同时分析", "脚本"}));
    EXPECT_TRUE(window->analyseOption()->isCheckable());
    EXPECT_FALSE(window->analyseOption()->isChecked());
    QStringList items;
    for (QAction* a : window->operationsMenu()->actions())
        items.push_back(a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, (QStringList{"写入文本", "写入文件", "写入隐藏水印", "-", "导出图片隐藏空间图像"}));
    QStringList exports;
    for (QAction* a : window->operationsMenu()->actions().last()->menu()->actions())
        exports.push_back(a->text());
    EXPECT_EQ(exports, (QStringList{"R（红色通道）", "G（绿色通道）", "B（蓝色通道）", "RGB（混合通道）"}));
    QStringList rowItems;
    for (QAction* a : window->rowMenu()->actions())
        rowItems.push_back(a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(rowItems, (QStringList{"添加图片…", "-", "预览", "移除", "-", "清空", "-", "在Lumivex中打开"}));
    EXPECT_EQ(window->rowMenu()->actions().front(), window->addPicturesAction());
    EXPECT_EQ(window->addPicturesAction()->shortcut(), QKeySequence(QKeySequence::Open));
    EXPECT_EQ(window->hintLabel()->text(), QStringLiteral("请拖放图片文件到窗口"));
}

TEST_F(BatchWindowTest, DropAddsFilesInOrderAndResizeSharesTheColumns)
{
    const QString a = picture("a.png", 64, 48), b = picture("b.png", 30, 20);
    ASSERT_TRUE(WriteAll(box.path("empty.dat"), QByteArray()));
    QDir().mkpath(box.path("folder"));
    // As the desktop delivers a drop: file URLs in drop order.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : {a, box.path("folder"), box.path("missing.png"), b, box.path("empty.dat"), a})
        urls.push_back(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(column(BatchRows::kName), (QStringList{"a.png", "b.png", "empty.dat", "a.png"}));
    EXPECT_EQ(column(BatchRows::kResolution), (QStringList{"64x48", "30x20", "0x0", "64x48"}));
    EXPECT_EQ(column(BatchRows::kDetection), (QStringList{"[待检测]", "[待检测]", "[待检测]", "[待检测]"}));
    EXPECT_EQ(column(BatchRows::kPath), (QStringList{a, b, box.path("empty.dat"), a}));
    EXPECT_EQ(window->rows()->cell(2, BatchRows::kSize), QStringLiteral("0 字节"));
    EXPECT_EQ(column(BatchRows::kStatus), (QStringList{"", "", "", ""}));

    // The shares are of the list's inside: its width less frame and scroll bar.
    QTreeWidget* list = window->rows();
    const int chrome = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
    window->resize(1000 + chrome, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->geometry(), QRect(0, 32, 1000 + chrome, 500 - 32));
    EXPECT_EQ(list->columnWidth(0), 400);
    EXPECT_EQ(list->columnWidth(1), 100);
    EXPECT_EQ(list->columnWidth(2), 100);
    EXPECT_EQ(list->columnWidth(3), 300);
    EXPECT_EQ(list->columnWidth(5), 100);
    EXPECT_TRUE(list->isColumnHidden(BatchRows::kPath));
    EXPECT_EQ(window->hintLabel()->geometry().right() + 1, window->width() - 10);
}

// "添加图片…" (Ctrl+O anywhere in the window, or the row menu) adds the pictures chosen in
// the open dialog as a drop of them would: in their order, skipping what is not a file.
TEST_F(BatchWindowTest, AddPicturesThroughTheOpenDialog)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const QString a = picture("a.png", 64, 48), b = picture("b.png", 30, 20);
    QDir().mkpath(box.path("folder"));
    chosenPictures = {b, box.path("missing.png"), box.path("folder"), a};
    window->rows()->setFocus();
    QTest::keySequence(window->rows(), QKeySequence(QKeySequence::Open));
    EXPECT_EQ(column(BatchRows::kPath), (QStringList{b, a}));
    EXPECT_EQ(column(BatchRows::kResolution), (QStringList{"30x20", "64x48"}));
    chosenPictures.clear();  // cancelled
    window->addPicturesAction()->trigger();
    chosenPictures = {a};
    window->addPicturesAction()->trigger();
    EXPECT_EQ(column(BatchRows::kPath), (QStringList{b, a, a}));
    EXPECT_TRUE(notifier.messages.empty());
}

// By the keyboard: Tab goes through the toolbar's buttons and the list; Space starts a
// command, and the focus moves on to "停止" while a run goes on, where Escape stops
// nothing; "处理" opens its menu under the button; the context-menu key and Shift+F10 open
// the row menu for the selected row, or with the row's entries off when none is.
TEST_F(BatchWindowTest, KeyboardReachesTheToolbarListAndMenus)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const QString p = picture("p.png", 60, 60);
    window->rows()->addFiles({p, p});
    QToolBar* toolbar = window->toolBar();
    QList<QWidget*> buttons;  // 处理, 检测, 同时分析, 脚本, 停止
    for (QAction* a : toolbar->actions()) {
        if (!a->isSeparator() && qobject_cast<QToolButton*>(toolbar->widgetForAction(a)))
            buttons.push_back(toolbar->widgetForAction(a));
    }
    ASSERT_EQ(buttons.size(), 5);
    buttons.front()->setFocus(Qt::TabFocusReason);
    QList<QWidget*> cycle{QApplication::focusWidget()};
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        cycle.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(cycle, (QList<QWidget*>{buttons[0], buttons[1], buttons[2], buttons[3], window->rows(), buttons[0]}));

    // "检测": the focus on "停止" while it runs, Escape there changes nothing.
    QWidget* focusDuringRun = nullptr;
    QObject::connect(window->actions(), &BatchActions::rowStarting, window.get(), [&](int index) {
        if (index != 0)
            return;
        focusDuringRun = QApplication::focusWidget();
        QTest::keyClick(focusDuringRun, Qt::Key_Escape);
    });
    buttons[1]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(buttons[1], Qt::Key_Space);
    EXPECT_EQ(focusDuringRun, buttons[4]);
    EXPECT_EQ(column(BatchRows::kDetection), (QStringList{"[无]", "[无]"}));
    EXPECT_FALSE(window->actions()->lastReport().stopped);

    // Away from the pointer, which the mouse's "处理" opens the menu at.
    window->move(QCursor::pos() + QPoint(100, 100));
    buttons[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(buttons[0], Qt::Key_Return);
    EXPECT_TRUE(window->operationsMenu()->isVisible());
    EXPECT_EQ(window->operationsMenu()->pos(), buttons[0]->mapToGlobal(QPoint(0, buttons[0]->height())));
    window->operationsMenu()->close();

    QMenu* menu = window->rowMenu();
    const auto enabled = [menu] {
        QStringList on;
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->isEnabled())
                on.push_back(a->text());
        return on;
    };
    select(1);
    window->rows()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window->rows(), Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(window->rows()->selectedRow(), window->rows()->topLevelItem(1));
    EXPECT_EQ(enabled(), (QStringList{"添加图片…", "预览", "移除", "清空", "在Lumivex中打开"}));
    menu->close();
    window->rows()->clearSelection();
    // The context-menu key, as the platform delivers it: at the list's cursor.
    const QPoint at = window->rows()->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent key(QContextMenuEvent::Keyboard, at, window->rows()->mapToGlobal(at));
    QApplication::sendEvent(window->rows(), &key);
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(enabled(), (QStringList{"添加图片…", "清空"}));
    menu->close();
}

TEST_F(BatchWindowTest, DetectionRowByRow)
{
    const QString text = WriteText(picture("t.png", 200, 200), QStringLiteral("第一二三四五六七八九十一二三四五六七")).value();
    const QString plain = picture("p.png", 90, 90);
    window->rows()->addFiles({text, plain, plain});
    QStringList duringFirst;
    QObject::connect(window->actions(), &BatchActions::rowFinished, window.get(), [&](int index, int count) {
        if (index == 0)
            duringFirst = column(BatchRows::kDetection);
        EXPECT_EQ(count, 3);
    });
    window->actions()->detectAll();
    // While the first row was being finished, the later rows still waited.
    EXPECT_EQ(duringFirst, (QStringList{"[文本]第一二三四五六七八九十一二三四五", "[待检测]", "[待检测]"}));
    EXPECT_EQ(column(BatchRows::kDetection), (QStringList{"[文本]第一二三四五六七八九十一二三四五", "[无]", "[无]"}));
    EXPECT_TRUE(notifier.messages.empty());
    EXPECT_FALSE(window->actions()->running());
    EXPECT_FALSE(model.busy());
}

// "同时分析": the detection analyses too, in a column of its own beside the detection's,
// which shares the width with the others while it shows.
TEST_F(BatchWindowTest, AnalysisOptionFillsItsColumn)
{
    QImage suspect = Cover(320, 240, 21);
    ReplaceLowBits(suspect, 0.5, 22);
    WriteRgbMsb(suspect, WithLength("Meet me at the old bridge at nine."));
    const QString text = WriteText(picture("t.png", 200, 200), QStringLiteral("本程序的文本")).value();
    window->rows()->addFiles({SavePicture(suspect, box.path("suspect.png")), text});
    window->analyseOption()->setChecked(true);
    QTreeWidget* list = window->rows();
    EXPECT_FALSE(list->isColumnHidden(BatchRows::kAnalysis));
    EXPECT_EQ(list->header()->visualIndex(BatchRows::kAnalysis), list->header()->visualIndex(BatchRows::kDetection) + 1);
    const int chrome = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
    window->resize(1000 + chrome, 500);
    QCoreApplication::processEvents();
    const int widths[] = {250, 100, 100, 200, -1, 100, 250};
    for (int c = 0; c < 7; ++c) {
        if (widths[c] >= 0)
            EXPECT_EQ(list->columnWidth(c), widths[c]) << c;
    }

    window->actions()->detectAll();
    EXPECT_EQ(column(BatchRows::kDetection), (QStringList{"[无]", "[文本]本程序的文本"}));
    const QStringList analysis = column(BatchRows::kAnalysis);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\[可疑\\] (4[5-9]|5[0-5])% 文本：Meet me at the old brid…$"))
                    .match(analysis[0])
                    .hasMatch())
        << analysis[0].toStdString();
    EXPECT_FALSE(analysis[1].isEmpty());
    EXPECT_TRUE(notifier.messages.empty());

    // Off again: the column goes and the others take their shares back.
    window->analyseOption()->setChecked(false);
    EXPECT_TRUE(list->isColumnHidden(BatchRows::kAnalysis));
    EXPECT_EQ(list->columnWidth(0), 400);
}

TEST_F(BatchWindowTest, TextWriteMarksEveryRowDoneAndACancelLeavesTheColumn)
{
    const QString one = picture("one.png", 200, 200, 1), two = picture("two.png", 200, 200, 2);
    window->rows()->addFiles({one, two});
    typed = QStringLiteral("%次数%-%纯文件名%");
    QStringList progress;
    QObject::connect(window->actions(), &BatchActions::rowFinished, window.get(), [&] { progress.push_back(window->progressText()); });
    window->actions()->runOperation(BatchActions::Operation::WriteText);
    EXPECT_EQ(progress, (QStringList{"1 / 2", "2 / 2"}));
    EXPECT_EQ(column(BatchRows::kStatus), (QStringList{"完成", "完成"}));
    EXPECT_EQ(ReadText(box.path("two_LXtext1.png")), QStringLiteral("2-two"));
    EXPECT_EQ(window->progressText(), QString());

    // Cancelled dialogs and an empty template start nothing and leave column 5 as it was.
    typed.clear();
    window->actions()->runOperation(BatchActions::Operation::WriteText);
    window->actions()->runOperation(BatchActions::Operation::WriteFile);
    window->actions()->runOperation(BatchActions::Operation::Watermark);
    window->actions()->runScript();
    EXPECT_EQ(column(BatchRows::kStatus), (QStringList{"完成", "完成"}));
    EXPECT_FALSE(QFileInfo::exists(box.path("one_LXtext2.png")));
    EXPECT_FALSE(QFileInfo::exists(box.path("one_LXfile1.png")));
}

TEST_F(BatchWindowTest, ExportAllChannelsAndOneSummaryForFailedRows)
{
    const QString a = picture("a.png", 80, 80), b = picture("b.png", 70, 70);
    const QString doomed = picture("doomed.png", 60, 60);
    window->rows()->addFiles({a, doomed, b});
    ASSERT_TRUE(QFile::remove(doomed));  // the row's file disappeared
    window->actions()->runOperation(BatchActions::Operation::ExportAll);
    EXPECT_EQ(column(BatchRows::kStatus), (QStringList{"完成", "完成", "完成"}));
    EXPECT_TRUE(QFileInfo(box.path("a_LX[RGB]1.png")).isFile());
    EXPECT_TRUE(QFileInfo(box.path("b_LX[RGB]1.png")).isFile());
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_EQ(notifier.messages[0].title, QStringLiteral("错误"));
    EXPECT_TRUE(notifier.messages[0].text.startsWith(QStringLiteral("1 个项目处理失败：\ndoomed.png："))) << notifier.messages[0].text.toStdString();

    // Activating the vanished row names it; an existing one goes to the main window.
    select(1);
    window->actions()->openSelectedInLumivex();
    ASSERT_EQ(notifier.messages.size(), 2u);
    EXPECT_EQ(notifier.messages[1].text, QStringLiteral("文件不存在：") + doomed);
    select(0);
    window->actions()->openSelectedInLumivex();
    window->actions()->previewSelected();
    EXPECT_EQ(loaded, QStringList{a});
    EXPECT_EQ(opened, QStringList{a});
    // "预览" with no program for the file on the desktop says so.
    desktopOpens = false;
    window->actions()->previewSelected();
    ASSERT_EQ(notifier.messages.size(), 3u);
    EXPECT_EQ(notifier.messages[2].text, QStringLiteral("打开文件失败：") + a);
}

// "停止", and closing the window, end a run after the current row; the window closes then.
TEST_F(BatchWindowTest, StopOrCloseEndsTheRunAfterTheCurrentRow)
{
    const QString p = picture("p.png", 60, 60);
    window->rows()->addFiles({p, p, p, p});
    bool close = false;
    QObject::connect(window->actions(), &BatchActions::rowFinished, window.get(), [&](int index) {
        EXPECT_TRUE(model.busy());  // the main window's operations wait meanwhile
        if (index != 1)
            return;
        if (close)
            EXPECT_FALSE(window->close());  // not yet
        else
            window->actions()->requestStop();
    });
    window->actions()->runOperation(BatchActions::Operation::ExportBlue);
    EXPECT_EQ(column(BatchRows::kStatus), (QStringList{"完成", "完成", "", ""}));
    EXPECT_TRUE(window->actions()->lastReport().stopped);
    EXPECT_TRUE(QFileInfo(box.path("p_LX[B]2.png")).isFile());
    EXPECT_FALSE(QFileInfo::exists(box.path("p_LX[B]3.png")));
    EXPECT_FALSE(model.busy());
    EXPECT_TRUE(window->isVisible());

    close = true;
    window->actions()->runOperation(BatchActions::Operation::ExportBlue);
    EXPECT_TRUE(window->actions()->lastReport().stopped);
    EXPECT_EQ(window->actions()->lastReport().handled, 2);
    EXPECT_FALSE(QFileInfo::exists(box.path("p_LX[B]5.png")));
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(model.busy());
    EXPECT_TRUE(notifier.messages.empty());
}

TEST_F(BatchWindowTest, RowsRemovedOrAddedDuringARunNeitherCrashNorJoinIt)
{
    const QString p = picture("p.png", 60, 60), q = picture("q.png", 50, 50);
    window->rows()->addFiles({p, q, p, q});
    QObject::connect(window->actions(), &BatchActions::rowFinished, window.get(), [&](int index) {
        if (index == 0) {
            select(1);              // q, the second row
            window->rows()->removeSelected();
            window->rows()->addFiles({p});  // joins the list, not the run
        }
    });
    window->actions()->detectAll();
    EXPECT_EQ(column(BatchRows::kName), (QStringList{"p.png", "p.png", "q.png", "p.png"}));
    EXPECT_EQ(column(BatchRows::kDetection), (QStringList{"[无]", "[无]", "[无]", "[待检测]"}));
    EXPECT_EQ(window->actions()->lastReport().skipped, 1);
    EXPECT_EQ(window->actions()->lastReport().handled, 3);

    // Clearing the whole list during a run ends it with nothing left to do.
    QObject::connect(window->actions(), &BatchActions::rowFinished, window.get(), [&] { window->rows()->clearRows(); });
    window->actions()->runOperation(BatchActions::Operation::ExportGreen);
    EXPECT_EQ(window->rows()->rowCount(), 0);
    EXPECT_EQ(window->actions()->lastReport().handled, 1);
}

TEST_F(BatchWindowTest, ScriptRunsTheEngineLineByLine)
{
    const QString source = picture("s.png", 64, 64);
    typed = QStringLiteral("de_dtf_3 \"%1\" \"%2\"\n\nde_dtf_3 \"%1\" \"%2\"").arg(source, box.path("view%次数%.png"));
    window->rows()->addFiles({source});
    window->actions()->runScript();
    EXPECT_TRUE(QFileInfo(box.path("view1.png")).isFile());
    EXPECT_TRUE(QFileInfo(box.path("view3.png")).isFile());
    // A script touches no row.
    EXPECT_EQ(column(BatchRows::kStatus), QStringList{""});
    EXPECT_TRUE(notifier.messages.empty());
}

TEST_F(BatchWindowTest, NoRunWhileTheMainWindowIsBusy)
{
    window->rows()->addFiles({picture("p.png", 60, 60)});
    model.enterBusy();
    window->actions()->runOperation(BatchActions::Operation::ExportAll);
    window->actions()->detectAll();
    model.leaveBusy();
    EXPECT_EQ(column(BatchRows::kStatus), QStringList{""});
    EXPECT_FALSE(QFileInfo::exists(box.path("p_LX[RGB]1.png")));
}

TEST(TextInputWindow, CounterSelectAllConfirmAndCancel)
{
    TextInputWindow window;
    EXPECT_EQ(window.size(), QSize(462, 314));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("输入文本"));
    EXPECT_EQ(window.textBox()->size(), QSize(416, 132));
    EXPECT_TRUE(window.variableHint()->isReadOnly());
    for (const char* variable : {"%次数%", "%文件名%", "%大小%", "%后缀名%", "%纯文件名%", "%路径%", "%时间%", "%分辨率%"})
        EXPECT_TRUE(window.variableHint()->toPlainText().contains(QString::fromUtf8(variable))) << variable;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.textBox()->setPlainText(QStringLiteral("第%次数%张\nab"));
    // 10 bytes, the line break counted as "\r\n" (2), and 2 more.
    EXPECT_EQ(window.lengthBox()->text(), QStringLiteral("长度：14 字节"));
    window.confirmButton()->setFocus();
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(window.textBox()->hasFocus());
    EXPECT_EQ(window.textBox()->textCursor().selectedText().size(), window.textBox()->toPlainText().size());
    // Enter on the focused confirm button (the dialog has no default button).
    window.confirmButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window.confirmButton(), Qt::Key_Return);
    EXPECT_EQ(window.result(), QStringLiteral("第%次数%张\nab"));

    TextInputWindow cancelled;
    cancelled.textBox()->setPlainText(QStringLiteral("typed"));
    cancelled.cancelButton()->click();
    EXPECT_EQ(cancelled.result(), QString());

    // Escape, from the text box, cancels as well.
    TextInputWindow escaped;
    escaped.show();
    escaped.textBox()->setPlainText(QStringLiteral("typed"));
    QTest::keyClick(escaped.textBox(), Qt::Key_Escape);
    EXPECT_FALSE(escaped.isVisible());
    EXPECT_EQ(escaped.result(), QString());
}

}  // namespace

namespace {

TEST(ShowBatchWindow, OneWindowAtATimeStartingEmptyEachTimeItOpens)
{
    AppModel model;
    RecordingNotifier notifier;
    QWidget main;
    main.resize(300, 300);
    main.show();
    QPointer<BatchWindow> slot;
    BatchWindow* first = ShowBatchWindow(slot, model, BatchHost{}, notifier, &main);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->isWindow());
    first->rows()->addFiles({QCoreApplication::applicationFilePath()});
    EXPECT_EQ(ShowBatchWindow(slot, model, BatchHost{}, notifier, &main), first);
    EXPECT_EQ(first->rows()->rowCount(), 1);
    first->close();  // deleted on close
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(slot.isNull());
    BatchWindow* second = ShowBatchWindow(slot, model, BatchHost{}, notifier, &main);
    EXPECT_EQ(second->rows()->rowCount(), 0);
    delete second;
}

}  // namespace
