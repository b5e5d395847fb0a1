// The operation panel's pages through the real engine, under the offscreen platform: the
// depth arrows, the write-file button with what fits and what does not, the write-text
// page from typing to the found text, the watermark write and its result, the spectrum
// view page, and the saves of written pictures. The dialogs are stand-ins that answer
// as a user would; everything else is the application's own.

#include "window_set_fixture.h"

#include "core/paths.h"
#include "core/settings.h"
#include "qrtext/text_write.h"
#include "workflows/capacity.h"
#include "workflows/views.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QTest>
#include <functional>
#include <vector>

using namespace lumivex;
using namespace lumivex::windows;
using lumivex::testing::ReadAll;
using lumivex::testing::WindowSetFixture;
using lumivex::testing::WriteAll;

namespace {

// The picture a 190 x 190 box shows for a view file: the file itself, scaled down to
// fit when it is larger.
QImage AsShownInBox(const QString& viewFile)
{
    QPixmap view(viewFile);
    if (view.width() > 190 || view.height() > 190)
        view = view.scaled(190, 190, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return view.toImage().convertToFormat(QImage::Format_RGB32);
}

QImage Shown(const PictureBox* box)
{
    return box->picture().toImage().convertToFormat(QImage::Format_RGB32);
}

class Pages : public WindowSetFixture {
protected:
    void SetUp() override { build(); }
};

TEST_F(Pages, DepthArrowsStopAtTheLimitsAndTheDepthOutlivesTheLoad)
{
    EncodePage* encode = panel()->encodePage();
    load(picture(QStringLiteral("a.png"), 200, 100));
    EXPECT_EQ(encode->depthLabel()->text(), QStringLiteral("写入最大 (深度:1)"));
    EXPECT_FALSE(encode->depthDownButton()->isEnabled());
    EXPECT_TRUE(encode->depthUpButton()->isEnabled());

    for (int i = 0; i < 8; ++i)
        encode->depthUpButton()->click();
    EXPECT_EQ(model.writeDepth(), 8);
    EXPECT_EQ(encode->depthLabel()->text(), QStringLiteral("写入最大 (深度:8)"));
    EXPECT_EQ(encode->fileCapacityLabel()->text(), FormatSize(FileCapacityFor(QSize(200, 100), 8)));
    EXPECT_FALSE(encode->depthUpButton()->isEnabled());
    EXPECT_TRUE(encode->depthDownButton()->isEnabled());

    // Another picture: the depth stays, its figures are that picture's at depth 8.
    load(picture(QStringLiteral("b.png"), 300, 300, 2));
    EXPECT_EQ(model.writeDepth(), 8);
    EXPECT_EQ(encode->depthLabel()->text(), QStringLiteral("写入最大 (深度:8)"));
    EXPECT_EQ(encode->fileCapacityLabel()->text(), FormatSize(FileCapacityFor(QSize(300, 300), 8)));
    EXPECT_FALSE(encode->depthUpButton()->isEnabled());

    for (int i = 0; i < 8; ++i)
        encode->depthDownButton()->click();
    EXPECT_EQ(model.writeDepth(), 1);
    EXPECT_EQ(encode->fileCapacityLabel()->text(), FormatSize(FileCapacityFor(QSize(300, 300), 1)));
    EXPECT_FALSE(encode->depthDownButton()->isEnabled());
    EXPECT_TRUE(encode->depthUpButton()->isEnabled());
}

// The write-file button at depth 1 (en_bin) and at depth 3 (en_bin_A): a file of exactly
// the capacity less its name is written and found again after "载入"; one byte more shows
// the too-large page and writes nothing.
TEST_F(Pages, FileButtonWritesWhatFitsAndRefusesOneByteMore)
{
    struct Case {
        int depth;
        int extra;
    };
    const Case cases[] = {{1, 0}, {1, 1}, {3, 0}, {3, 1}};
    int written = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "depth " << c.depth << ", extra " << c.extra);
        const QString carrier = picture(QStringLiteral("carrier.png"), 64, 48);
        load(carrier);
        while (model.writeDepth() < c.depth)
            panel()->encodePage()->depthUpButton()->click();
        while (model.writeDepth() > c.depth)
            panel()->encodePage()->depthDownButton()->click();
        const qint64 capacity = FileCapacityFor(QSize(64, 48), c.depth);
        openAnswer = sandbox.path(QStringLiteral("f.bin"));
        QByteArray content(int(capacity - 5 + c.extra), '\0');
        for (int i = 0; i < content.size(); ++i)
            content[i] = char((i * 7 + c.depth) & 0xFF);
        ASSERT_TRUE(WriteAll(openAnswer, content));

        click(panel()->encodePage()->fileButton());
        if (c.extra > 0) {
            EXPECT_EQ(panel()->innerPage(), InnerPage::TooLarge);
            EXPECT_EQ(set->panelHeight(), 180);
            EXPECT_EQ(panel()->tooLargePage()->text(), TooLargeText(openAnswer, capacity + 1, capacity));
            EXPECT_FALSE(QFileInfo::exists(sandbox.path(QStringLiteral("carrier_LXfile%1.png").arg(written + 1))));
            continue;
        }
        ASSERT_EQ(panel()->innerPage(), InnerPage::WriteResult) << messages();
        ++written;
        EXPECT_EQ(panel()->writeResultPage()->title()->text(), QStringLiteral("成功把文件写入图片"));
        const QString output = panel()->writeResultPage()->output();
        EXPECT_EQ(output, sandbox.path(QStringLiteral("carrier_LXfile%1.png").arg(written)));

        click(panel()->writeResultPage()->loadLink());
        EXPECT_EQ(model.currentPicture(), output);
        ASSERT_EQ(panel()->innerPage(), InnerPage::FoundFile) << messages();
        EXPECT_EQ(panel()->foundFilePage()->name(), QStringLiteral("f.bin"));
        EXPECT_EQ(ReadAll(model.foundFilePath()), content);
        if (c.depth == 1) {  // "隐藏空间" shows the views without the note
            click(panel()->foundFilePage()->hiddenSpaceLink());
            EXPECT_EQ(panel()->innerPage(), InnerPage::Spectrum);
            EXPECT_FALSE(panel()->spectrumPage()->noteVisible());
            EXPECT_EQ(set->viewActions()->shownPath(), ViewPath(3));
        }
    }
    EXPECT_TRUE(notifier.messages.empty()) << messages();
}

// "打开" with no program for the file on the desktop says so rather than doing nothing.
TEST_F(Pages, OpenWithoutAProgramSaysSo)
{
    load(picture(QStringLiteral("o.png"), 200, 160));
    openAnswer = sandbox.path(QStringLiteral("notes.txt"));
    ASSERT_TRUE(WriteAll(openAnswer, "hidden notes"));
    click(panel()->encodePage()->fileButton());
    ASSERT_EQ(panel()->innerPage(), InnerPage::WriteResult) << messages();
    const QString output = panel()->writeResultPage()->output();
    desktopOpens = false;
    click(panel()->writeResultPage()->openLink());
    click(panel()->writeResultPage()->loadLink());
    ASSERT_EQ(panel()->innerPage(), InnerPage::FoundFile) << messages();
    click(panel()->foundFilePage()->openLink());

    EXPECT_EQ(opened, (std::vector<QString>{output, model.foundFilePath()}));
    ASSERT_EQ(notifier.messages.size(), 2u) << messages();
    EXPECT_EQ(notifier.messages[0].title, QStringLiteral("错误"));
    EXPECT_EQ(notifier.messages[0].text, QStringLiteral("打开文件失败：") + output);
    EXPECT_EQ(notifier.messages[1].text, QStringLiteral("打开文件失败：") + model.foundFilePath());
}

TEST_F(Pages, WrittenTextIsFoundOnLoadAndCanBeWrittenAgain)
{
    load(picture(QStringLiteral("t.png"), 200, 160));
    click(panel()->encodePage()->textButton());
    WriteTextPage* page = panel()->writeTextPage();
    ASSERT_EQ(panel()->innerPage(), InnerPage::WriteText);
    EXPECT_EQ(set->panelHeight(), 210);
    EXPECT_EQ(set->focusWidget(), page->textBox());  // the user can type at once

    QTest::keyClicks(page->textBox(), QStringLiteral("note "));
    page->textBox()->insertPlainText(QStringLiteral("藏在图里"));
    const QString text = QStringLiteral("note 藏在图里");
    EXPECT_EQ(page->counterLabel()->text(), QStringLiteral("输入最多 13/296 个字:"));

    click(page->writeButton());
    ASSERT_EQ(panel()->innerPage(), InnerPage::WriteResult) << messages();
    EXPECT_EQ(panel()->writeResultPage()->title()->text(), QStringLiteral("成功把文本写入图片"));
    EXPECT_EQ(panel()->writeResultPage()->kind(), ResultKind::Text);
    const QString output = panel()->writeResultPage()->output();
    EXPECT_EQ(output, sandbox.path(QStringLiteral("t_LXtext1.png")));

    click(panel()->writeResultPage()->loadLink());
    ASSERT_EQ(panel()->innerPage(), InnerPage::FoundText) << messages();
    EXPECT_EQ(set->panelHeight(), 260);
    EXPECT_EQ(panel()->foundTextPage()->text(), text);

    // Copy puts the text on the clipboard; "隐藏空间" shows the views without the note.
    click(panel()->foundTextPage()->copyButton());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    click(panel()->foundTextPage()->hiddenSpaceLink());
    ASSERT_EQ(panel()->innerPage(), InnerPage::Spectrum);
    EXPECT_FALSE(panel()->spectrumPage()->noteVisible());
    EXPECT_EQ(set->viewActions()->shownPath(), ViewPath(3));
    EXPECT_TRUE(panel()->spectrumPage()->greenButton()->isChecked());

    // Edit and write again: the found text comes back into the write-text page.
    page->setText(QString());
    click(panel()->foundTextPage()->rewriteButton());
    EXPECT_EQ(panel()->innerPage(), InnerPage::WriteText);
    EXPECT_EQ(page->text(), text);
    // ... ready to be changed: the focus in the box, the cursor after the text.
    EXPECT_EQ(set->focusWidget(), page->textBox());
    EXPECT_TRUE(page->textBox()->textCursor().atEnd());
    EXPECT_TRUE(notifier.messages.empty()) << messages();
}

// The counter counts GBK bytes (a Chinese character 2, a line break 2) against the text
// capacity; the status shows the fit test's outcome in its colour, for the check link
// and the write button alike. A text that does not fit writes nothing and says nothing.
TEST_F(Pages, CounterCountsGbkBytesAndStatusShowsTheFit)
{
    struct Case {
        int side;
        QString text;
        QString counter;
        bool writable;
        bool byWriteButton;
    };
    const Case cases[] = {
        {45, QStringLiteral("a"), QStringLiteral("输入最多 1/4 个字:"), true, false},  // limit 29, symbol 29
        {40, QStringLiteral("a"), QStringLiteral("输入最多 1/4 个字:"), false, false}, // limit 26
        {40, QStringLiteral("a"), QStringLiteral("输入最多 1/4 个字:"), false, true},
        {100, QStringLiteral("汉字"), QStringLiteral("输入最多 4/88 个字:"), true, false},
        {100, QStringLiteral("a\nb"), QStringLiteral("输入最多 4/88 个字:"), true, false},
    };
    WriteTextPage* page = panel()->writeTextPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " on " + std::to_string(c.side));
        load(picture(QStringLiteral("c%1.png").arg(c.side), c.side, c.side));
        click(panel()->encodePage()->textButton());
        page->setWritable(!c.writable);  // the opposite, so the test must change it
        page->setText(c.text);
        EXPECT_EQ(page->counterLabel()->text(), c.counter);
        if (c.byWriteButton)
            click(page->writeButton());
        else
            emit page->checkLink()->clicked(Qt::LeftButton);
        EXPECT_EQ(page->statusLabel()->text(), c.writable ? QStringLiteral("可以写入") : QStringLiteral("不可写入"));
        EXPECT_EQ(page->statusLabel()->palette().color(QPalette::WindowText),
                  c.writable ? WriteTextPage::WritableColour() : WriteTextPage::NotWritableColour());
        if (c.byWriteButton) {
            EXPECT_EQ(panel()->innerPage(), InnerPage::WriteText);
            EXPECT_TRUE(QDir(sandbox.dir()).entryList({QStringLiteral("*_LXtext*")}).isEmpty());
        }
    }
    EXPECT_TRUE(notifier.messages.empty()) << messages();
}

// Keys: a space or Enter in the summary line shows the engine's view of the hidden plane,
// other letters do not; Ctrl+A (Ctrl alone) selects a text box's whole text.
TEST_F(Pages, SummaryLineAndTextBoxKeys)
{
    Operations operations = standIns();
    std::vector<QString> planes;
    operations.showHiddenPlane = [&planes](const QString& picture) {
        planes.push_back(picture);
        return Success();
    };
    build(operations);
    const QString path = picture(QStringLiteral("k.png"), 80, 60);
    load(path);

    struct Key {
        Qt::Key key;
        int views;
    };
    const Key keys[] = {{Qt::Key_A, 0}, {Qt::Key_Space, 1}, {Qt::Key_Return, 2}, {Qt::Key_Enter, 3}, {Qt::Key_0, 3}};
    for (const Key& k : keys) {
        QTest::keyClick(panel()->encodePage()->summaryBox(), k.key);
        EXPECT_EQ(planes.size(), size_t(k.views)) << k.key;
    }
    EXPECT_EQ(planes.back(), path);

    panel()->foundTextPage()->setText(QStringLiteral("第一行\n第二行"));
    panel()->writeTextPage()->setText(QStringLiteral("写入的字"));
    struct Select {
        Qt::KeyboardModifiers modifiers;
        bool all;
    };
    const Select selects[] = {{Qt::ControlModifier, true}, {Qt::ControlModifier | Qt::ShiftModifier, false}};
    for (QPlainTextEdit* box : {panel()->foundTextPage()->textBox(), panel()->writeTextPage()->textBox()}) {
        for (const Select& s : selects) {
            QTextCursor none = box->textCursor();
            none.clearSelection();
            box->setTextCursor(none);
            QTest::keyClick(box, Qt::Key_A, s.modifiers);
            EXPECT_EQ(box->textCursor().selectedText().size() == box->toPlainText().size(), s.all)
                << box->toPlainText().toStdString() << " " << int(s.modifiers);
        }
    }
}

// Clicks on the write page's toggles (r, g, b) and the channels left on: the last one on
// stays on.
TEST_F(Pages, ChannelTogglesNeverReachNone)
{
    struct Case {
        const char* clicks;
        Channels expected;
    };
    const Case cases[] = {
        {"", {true, true, true}},   {"r", {false, true, true}},  {"rg", {false, false, true}},
        {"rgb", {false, false, true}}, {"rgbb", {false, false, true}}, {"rgr", {true, false, true}},
        {"gbr", {true, false, false}},
    };
    MarkWritePage* page = panel()->markWritePage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicks);
        for (ChannelButton* b : {page->redButton(), page->greenButton(), page->blueButton()})
            b->setChecked(true);
        for (const char* k = c.clicks; *k; ++k)
            (*k == 'r' ? page->redButton() : *k == 'g' ? page->greenButton() : page->blueButton())->click();
        const Channels on = page->channels();
        EXPECT_EQ(on.red, c.expected.red);
        EXPECT_EQ(on.green, c.expected.green);
        EXPECT_EQ(on.blue, c.expected.blue);
        EXPECT_EQ(page->redButton()->isChecked(), c.expected.red);
        EXPECT_EQ(page->blueButton()->isChecked(), c.expected.blue);
    }
}

// However a toggle is turned off (the mouse, the keyboard, an assistive technology's
// toggle action, code), the others go off as asked and the last one on stays on, also as
// assistive technologies see it.
TEST_F(Pages, ChannelToggleRuleHoldsForEveryWayAToggleChanges)
{
    set->markActions()->openWritePage();
    settle();
    MarkWritePage* page = panel()->markWritePage();
    struct Way {
        const char* name;
        std::function<void(ChannelButton*)> turnOff;
    };
    const Way ways[] = {
        {"mouse click", [](ChannelButton* b) { QTest::mouseClick(b, Qt::LeftButton); }},
        {"space key", [](ChannelButton* b) { QTest::keyClick(b, Qt::Key_Space); }},
        {"enter key", [](ChannelButton* b) { QTest::keyClick(b, Qt::Key_Return); }},
        {"click()", [](ChannelButton* b) { b->click(); }},
        {"toggle()", [](ChannelButton* b) { b->toggle(); }},
        {"setChecked(false)", [](ChannelButton* b) { b->setChecked(false); }},
        {"assistive toggle action",
         [](ChannelButton* b) {
             QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(b)->actionInterface();
             ASSERT_NE(actions, nullptr);
             ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
             actions->doAction(QAccessibleActionInterface::toggleAction());
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        for (ChannelButton* b : {page->redButton(), page->greenButton(), page->blueButton()})
            b->setChecked(true);
        way.turnOff(page->greenButton());
        way.turnOff(page->redButton());
        way.turnOff(page->blueButton());
        const Channels on = page->channels();
        EXPECT_FALSE(on.red);
        EXPECT_FALSE(on.green);
        EXPECT_TRUE(on.blue);
        EXPECT_TRUE(page->blueButton()->isChecked());
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(page->blueButton())->state().checked);
    }
}

TEST_F(Pages, WatermarkWriteShowsTheWrittenPicturesSpectrum)
{
    const QString source = picture(QStringLiteral("cat.png"), 300, 200);
    load(source);
    click(panel()->encodePage()->markButton());
    ASSERT_EQ(panel()->innerPage(), InnerPage::MarkWrite);
    MarkWritePage* page = panel()->markWritePage();

    // No folder remembered yet: the dialog starts in the data folder's "Mark" folder. The
    // 128 x 128 mark is larger than this picture takes (70) and is shown resized.
    openAnswer = QDir(sandbox.data().markDir()).filePath(QStringLiteral("Mark1.png"));
    click(page->chooseButton());
    EXPECT_EQ(QDir::cleanPath(openedIn), QDir::cleanPath(sandbox.data().markDir()));
    EXPECT_EQ(ReadSetting(QStringLiteral("openmark")), openAnswer);
    EXPECT_TRUE(page->resizedNoteVisible());
    EXPECT_EQ(page->preview()->picture().size(), QSize(70, 70));

    page->greenButton()->click();  // red and blue
    click(page->writeButton());
    ASSERT_EQ(panel()->innerPage(), InnerPage::MarkResult) << messages();
    EXPECT_EQ(set->panelHeight(), 245);
    MarkResultPage* result = panel()->markResultPage();
    const QString output = sandbox.path(QStringLiteral("cat_LXEW1.png"));
    EXPECT_EQ(result->output(), output);
    EXPECT_EQ(QImage(output).size(), QSize(300, 200));

    // The box shows the written picture's all-channel view, made by the engine.
    const QImage shown = Shown(result->viewBox());
    ASSERT_FALSE(shown.isNull());
    ASSERT_TRUE(MakeViews(output).ok());
    EXPECT_EQ(shown, AsShownInBox(ViewPath(3)));
    ASSERT_TRUE(MakeViews(source).ok());
    EXPECT_NE(shown, AsShownInBox(ViewPath(3)));  // not the source's

    QTest::mouseDClick(result->viewBox(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(opened, std::vector<QString>{ViewPath(3)});
    EXPECT_TRUE(notifier.messages.empty()) << messages();
}

// The decode button on a picture that hides nothing: the spectrum view page with its
// note and the picture's own views; the channel buttons pick the view, a missing view
// file is made again, and save writes the view shown.
TEST_F(Pages, DecodeOnAPlainPictureShowsItsViews)
{
    const QString plain = picture(QStringLiteral("plain.png"), 160, 120);
    load(plain);
    ASSERT_EQ(panel()->innerPage(), InnerPage::Encode);
    click(panel()->decodeButton());
    ASSERT_EQ(panel()->innerPage(), InnerPage::Spectrum) << messages();
    SpectrumPage* page = panel()->spectrumPage();
    EXPECT_TRUE(page->noteVisible());
    EXPECT_EQ(set->panelHeight(), 250);
    EXPECT_EQ(panel()->topSelection(), TopSelection::Decode);

    const auto on = [page] {
        return QString::fromLatin1(page->redButton()->isChecked() ? "r" : "") +
               QString::fromLatin1(page->greenButton()->isChecked() ? "g" : "") +
               QString::fromLatin1(page->blueButton()->isChecked() ? "b" : "");
    };
    const QImage colour = Shown(page->viewBox());
    ASSERT_FALSE(colour.isNull());
    EXPECT_EQ(on(), QStringLiteral("rgb"));
    EXPECT_EQ(set->viewActions()->shownPath(), ViewPath(3));

    struct Step {
        QAbstractButton* button;
        QString on;
        int view;
    };
    const Step steps[] = {
        {page->greenButton(), QStringLiteral("g"), 1},
        {page->greenButton(), QStringLiteral("g"), 1},  // clicking the one on keeps it on
        {page->blueButton(), QStringLiteral("b"), 0},
        {page->allButton(), QStringLiteral("rgb"), 3},
        {page->redButton(), QStringLiteral("r"), 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.view);
        click(s.button);
        EXPECT_EQ(on(), s.on);
        EXPECT_EQ(set->viewActions()->shownPath(), ViewPath(s.view));
        EXPECT_EQ(Shown(page->viewBox()), AsShownInBox(ViewPath(s.view)));
    }
    EXPECT_EQ(Shown(page->viewBox()).size(), colour.size());

    // A view file gone from the temp folder is made again for the current picture.
    ASSERT_TRUE(QFile::remove(ViewPath(1)));
    click(page->greenButton());
    EXPECT_TRUE(QFileInfo::exists(ViewPath(1)));
    EXPECT_EQ(on(), QStringLiteral("g"));

    // Save writes the green view's bytes as they are; a view hides nothing, so even a
    // lossy name is taken without a question.
    saveAnswer = sandbox.path(QStringLiteral("green.jpg"));
    click(page->saveButton());
    EXPECT_EQ(ReadAll(saveAnswer), ReadAll(ViewPath(1)));
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(notifier.messages.empty()) << messages();
}

TEST_F(Pages, SpectrumPageSaysWhyTheViewsCannotBeMade)
{
    Operations operations = standIns();
    operations.detect = [](const QString&, Notifier&) { return Detection(); };
    build(operations);
    const QString fake = sandbox.path(QStringLiteral("fake.png"));
    ASSERT_TRUE(WriteAll(fake, QByteArray("not a picture, only its name")));
    load(fake);
    ASSERT_TRUE(notifier.messages.empty()) << messages();

    click(panel()->decodeButton());
    EXPECT_EQ(panel()->innerPage(), InnerPage::Spectrum);
    EXPECT_TRUE(panel()->spectrumPage()->viewBox()->picture().isNull());
    EXPECT_TRUE(set->viewActions()->shownPath().isEmpty());
    ASSERT_EQ(notifier.messages.size(), 1u) << messages();
    EXPECT_EQ(notifier.messages[0].title, QStringLiteral("错误"));
    EXPECT_EQ(notifier.messages[0].text, MakeViews(fake).message());
    EXPECT_TRUE(notifier.messages[0].text.contains(fake));

    // A channel button makes the views again and says the same; save has nothing to write.
    click(panel()->spectrumPage()->greenButton());
    ASSERT_EQ(notifier.messages.size(), 2u) << messages();
    EXPECT_EQ(notifier.messages[1].text, notifier.messages[0].text);
    saveAnswer = sandbox.path(QStringLiteral("view.png"));
    click(panel()->spectrumPage()->saveButton());
    EXPECT_FALSE(QFileInfo::exists(saveAnswer));
}

// Both saves of a picture the application wrote (the write result and the watermark
// result) ask before taking a .jpg or .jpeg name; a "no" writes nothing, a "yes" and
// any other name copy the output unchanged.
TEST_F(Pages, SavingAWrittenPictureUnderALossyNameAsksFirst)
{
    const QString carrier = picture(QStringLiteral("s.png"), 160, 120);
    load(carrier);
    openAnswer = sandbox.path(QStringLiteral("n.txt"));
    ASSERT_TRUE(WriteAll(openAnswer, QByteArray("note")));
    click(panel()->encodePage()->fileButton());
    ASSERT_EQ(panel()->innerPage(), InnerPage::WriteResult) << messages();
    const QString fileOutput = panel()->writeResultPage()->output();
    load(carrier);
    click(panel()->encodePage()->markButton());
    openAnswer = QDir(sandbox.data().markDir()).filePath(QStringLiteral("Mark2.png"));
    click(panel()->markWritePage()->chooseButton());
    click(panel()->markWritePage()->writeButton());
    ASSERT_EQ(panel()->innerPage(), InnerPage::MarkResult) << messages();
    const QString markOutput = panel()->markResultPage()->output();

    struct Case {
        const char* name;
        bool answer;
        bool asked;
        bool written;
    };
    const Case cases[] = {
        {"copy.jpg", false, true, false},
        {"copy.JPEG", true, true, true},
        {"copy.png", false, false, true},
        {"copy.jpg.png", false, false, true},
    };
    const std::pair<QAbstractButton*, QString> saves[] = {
        {panel()->writeResultPage()->saveAsButton(), fileOutput},
        {panel()->markResultPage()->saveAsButton(), markOutput},
    };
    for (const auto& [button, output] : saves) {
        for (const Case& c : cases) {
            SCOPED_TRACE(QFileInfo(output).fileName().toStdString() + " as " + c.name);
            saveAnswer = QDir(sandbox.dir()).filePath(QStringLiteral("saved/") + QString::fromLatin1(c.name));
            QDir().mkpath(QFileInfo(saveAnswer).path());
            QFile::remove(saveAnswer);
            questions.clear();
            confirmAnswer = c.answer;
            click(button);
            ASSERT_EQ(questions.size(), c.asked ? 1u : 0u);
            if (c.asked)
                EXPECT_TRUE(questions[0].contains(QString::fromLatin1(c.name)));
            EXPECT_EQ(QFileInfo::exists(saveAnswer), c.written);
            if (c.written)
                EXPECT_EQ(ReadAll(saveAnswer), ReadAll(output));
        }
    }
    EXPECT_TRUE(notifier.messages.empty()) << messages();
}

}  // namespace
