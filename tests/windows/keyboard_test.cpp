// The window set by the keyboard alone, under the offscreen platform: the Tab order of the
// encode page and of every other page, where the focus goes when a page opens, Space and
// Enter on buttons, links and picture boxes, Escape, the start window and the shortcuts,
// and the ring that shows the focus.

#include "window_set_fixture.h"

#include "core/data_folder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>

using namespace lumivex;
using namespace lumivex::windows;
using lumivex::testing::WindowSetFixture;

namespace {

QWidget* Focused()
{
    return QApplication::focusWidget();
}

QString NameOf(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("(none)");
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    const auto* label = qobject_cast<const QLabel*>(widget);
    const QString words = button ? button->text() : label ? label->text() : QString();
    return QStringLiteral("%1 %2 \"%3\"").arg(widget->metaObject()->className(), widget->objectName(),
                                               words.isEmpty() ? widget->accessibleName() : words);
}

std::string Names(const QList<QWidget*>& widgets)
{
    QStringList names;
    for (const QWidget* w : widgets)
        names << NameOf(w);
    return names.join(QStringLiteral("\n  ")).toStdString();
}

class Keyboard : public WindowSetFixture {
protected:
    void SetUp() override { buildActive(); }
    void buildActive()
    {
        build();
        set->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(set.get()));
    }
    // A key on the focused control, then the window at rest.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        ASSERT_TRUE(Focused());
        QTest::keyClick(Focused(), Qt::Key(key), modifiers);
        settle();
    }
    // The desktop's keys for a standard command.
    void press(QKeySequence::StandardKey command)
    {
        ASSERT_TRUE(Focused());
        QTest::keySequence(Focused(), QKeySequence(command));
        settle();
    }
    // The controls Tab (or Shift+Tab) visits from the focused one until it is back there.
    QList<QWidget*> tabCycle(bool forward = true)
    {
        QWidget* start = Focused();
        QList<QWidget*> seen{start};
        for (int i = 0; i < 60; ++i) {
            press(Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            if (Focused() == start)
                return seen;
            seen.push_back(Focused());
        }
        ADD_FAILURE() << "Tab does not come back to where it started:\n  " << Names(seen);
        return seen;
    }
};

// The encode page, as the keyboard walks the whole window set from the top encode button:
// the top buttons, the write-buttons strip from left to right (which scrolls to the
// watermark button and back), the JPEG choice for a JPEG, the summary line, the main
// window's buttons and the picture area; Shift+Tab walks the same way back.
TEST_F(Keyboard, EncodePageTabOrder)
{
    struct Stop {
        const char* name;
        std::function<QWidget*(WindowSet&)> widget;
        bool jpegOnly;
        int stripLeft;  // where the strip rests while the control has the focus; 0: anywhere
    };
    const Stop stops[] = {
        {"top encode button", [](WindowSet& s) { return s.panel()->encodeButton(); }, false, 0},
        {"top decode button", [](WindowSet& s) { return s.panel()->decodeButton(); }, false, 0},
        {"write a file", [](WindowSet& s) { return s.panel()->encodePage()->fileButton(); }, false, -1},
        {"depth up", [](WindowSet& s) { return s.panel()->encodePage()->depthUpButton(); }, false, -1},
        {"depth down", [](WindowSet& s) { return s.panel()->encodePage()->depthDownButton(); }, false, -1},
        {"write a text", [](WindowSet& s) { return s.panel()->encodePage()->textButton(); }, false, -1},
        {"write a watermark", [](WindowSet& s) { return s.panel()->encodePage()->markButton(); }, false, -446},
        {"keep the JPEG", [](WindowSet& s) { return s.panel()->encodePage()->jpegChoice(); }, true, 0},
        {"summary line", [](WindowSet& s) { return s.panel()->encodePage()->summaryBox(); }, false, 0},
        {"minimize", [](WindowSet& s) { return s.mainArea()->minimizeButton(); }, false, 0},
        {"close", [](WindowSet& s) { return s.mainArea()->closeButton(); }, false, 0},
        {"picture area", [](WindowSet& s) { return s.mainArea()->loadingBox(); }, false, 0},
    };
    for (const bool jpeg : {false, true}) {
        SCOPED_TRACE(jpeg ? "JPEG" : "PNG");
        load(picture(jpeg ? QStringLiteral("photo.jpg") : QStringLiteral("plain.png"), 320, 240));
        ASSERT_EQ(panel()->innerPage(), InnerPage::Encode);
        // Both depth arrows can act at depth 2.
        panel()->encodePage()->depthUpButton()->click();
        QList<QWidget*> expected;
        for (const Stop& stop : stops) {
            if (!stop.jpegOnly || jpeg)
                expected.push_back(stop.widget(*set));
        }
        panel()->encodeButton()->setFocus(Qt::TabFocusReason);
        QWidget* start = Focused();
        QList<QWidget*> seen{start};
        for (int i = 0; i < 30; ++i) {
            press(Qt::Key_Tab);
            if (Focused() == start)
                break;
            seen.push_back(Focused());
            for (const Stop& stop : stops) {
                if (stop.widget(*set) == Focused() && stop.stripLeft != 0)
                    EXPECT_EQ(panel()->encodePage()->stripLeft(), stop.stripLeft) << stop.name;
            }
        }
        EXPECT_EQ(seen, expected) << "Tab went:\n  " << Names(seen);
        QList<QWidget*> back = tabCycle(false);
        std::reverse(back.begin() + 1, back.end());
        EXPECT_EQ(back, expected) << "Shift+Tab went (reversed):\n  " << Names(back);
    }
}

// Every other page: the control that has the focus once it opens, and the page's controls
// as Tab reaches them, each once, in reading order (the other stops of the window set
// between them are the top buttons, the main window's and the picture area).
TEST_F(Keyboard, PagesFocusTheirFirstControlAndTabReachesEachOnce)
{
    const QString plain = picture(QStringLiteral("p.png"), 160, 120);
    load(plain);
    const DataFolder* data = CurrentDataFolder();
    ASSERT_TRUE(data);
    const QString mark = data->markDir() + QStringLiteral("/Mark1.png");
    struct Case {
        const char* name;
        InnerPage page;
        std::function<void(WindowSet&)> open;
        std::function<QList<QWidget*>(OperationPanel&)> controls;  // in reading order, the first to focus first
    };
    const Case cases[] = {
        {"found text", InnerPage::FoundText,
         [](WindowSet& s) {
             s.panel()->foundTextPage()->setText(QStringLiteral("找到的字"));
             s.navigator()->openPage(InnerPage::FoundText, 2, 300, TopSelection::Decode);
         },
         [](OperationPanel& p) {
             FoundTextPage* f = p.foundTextPage();
             return QList<QWidget*>{f->textBox(), f->copyButton(), f->rewriteButton(), f->hiddenSpaceLink()};
         }},
        {"too large (its back button alone)", InnerPage::TooLarge,
         [](WindowSet& s) { s.navigator()->openPage(InnerPage::TooLarge); },
         [](OperationPanel& p) { return QList<QWidget*>{p.tooLargePage()->backButton()}; }},
        {"write a text", InnerPage::WriteText, [](WindowSet& s) { s.textActions()->openWriteTextPage(); },
         [](OperationPanel& p) {
             WriteTextPage* w = p.writeTextPage();
             return QList<QWidget*>{w->textBox(), w->checkLink(), w->writeButton(), w->backButton()};
         }},
        {"watermark, none chosen (the empty preview takes no focus)", InnerPage::MarkWrite,
         [](WindowSet& s) { s.markActions()->openWritePage(); },
         [](OperationPanel& p) {
             MarkWritePage* m = p.markWritePage();
             return QList<QWidget*>{m->chooseButton(), m->redButton(), m->greenButton(), m->blueButton(),
                                    m->writeButton(), m->backButton()};
         }},
        {"watermark chosen", InnerPage::MarkWrite,
         [mark](WindowSet& s) {
             s.markActions()->useWatermark(mark);
             s.markActions()->openWritePage();
         },
         [](OperationPanel& p) {
             MarkWritePage* m = p.markWritePage();
             return QList<QWidget*>{m->preview(), m->chooseButton(), m->redButton(), m->greenButton(),
                                    m->blueButton(), m->writeButton(), m->backButton()};
         }},
        {"write result", InnerPage::WriteResult,
         [plain](WindowSet& s) { s.fileActions()->showWriteResult(plain, ResultKind::File); },
         [](OperationPanel& p) {
             WriteResultPage* r = p.writeResultPage();
             return QList<QWidget*>{r->pathBox(), r->openLink(), r->loadLink(), r->saveAsButton(), r->backButton()};
         }},
        {"watermark result", InnerPage::MarkResult,
         [plain](WindowSet& s) {
             s.panel()->markResultPage()->showResult(plain, QPixmap(plain));
             s.navigator()->openPage(InnerPage::MarkResult, 2, 200);
         },
         [](OperationPanel& p) {
             MarkResultPage* r = p.markResultPage();
             return QList<QWidget*>{r->viewBox(), r->pathBox(), r->openLink(), r->loadLink(), r->saveAsButton(),
                                    r->backButton()};
         }},
        {"spectrum views", InnerPage::Spectrum, [](WindowSet& s) { s.viewActions()->openSpectrumPage(false); },
         [](OperationPanel& p) {
             SpectrumPage* v = p.spectrumPage();
             return QList<QWidget*>{v->allButton(), v->redButton(), v->greenButton(), v->blueButton(),
                                    v->saveButton(), v->viewBox()};
         }},
        {"found file", InnerPage::FoundFile,
         [](WindowSet& s) {
             s.panel()->foundFilePage()->showFile(QStringLiteral("笔记.txt"), QPixmap(), QStringLiteral(".TXT"));
             s.navigator()->openPage(InnerPage::FoundFile, 2, 300, TopSelection::Decode);
         },
         [](OperationPanel& p) {
             FoundFilePage* f = p.foundFilePage();
             return QList<QWidget*>{f->nameBox(), f->openLink(), f->saveButton(), f->hiddenSpaceLink(), f->pictureBox()};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open(*set);
        settle();
        ASSERT_EQ(panel()->innerPage(), c.page);
        const QList<QWidget*> controls = c.controls(*panel());
        EXPECT_EQ(Focused(), controls.front()) << NameOf(Focused()).toStdString();
        QList<QWidget*> onPage;
        for (QWidget* w : tabCycle()) {
            if (panel()->isAncestorOf(w) && w != panel()->encodeButton() && w != panel()->decodeButton())
                onPage.push_back(w);
        }
        EXPECT_EQ(onPage, controls) << "Tab reached:\n  " << Names(onPage);
    }
    EXPECT_TRUE(notifier.messages.empty()) << messages();
}

// Space and Enter do on a focused button, link or picture what the mouse's click does
// there (the picture area: Space a click, Enter a double click); the context-menu key is
// the right button.
TEST_F(Keyboard, SpaceAndEnterActivate)
{
    const QString plain = picture(QStringLiteral("p.png"), 160, 120);
    load(plain);
    struct Case {
        const char* name;
        std::function<QWidget*()> focus;  // the control, once its page is open
        int key;                          // 0: the context-menu key
        std::function<bool()> done;
    };
    StartWindow* start = set->startWindow();
    LinkLabel* clipboard = start->findChild<LinkLabel*>(QStringLiteral("从剪贴板"));
    ASSERT_TRUE(clipboard);
    const Case cases[] = {
        {"Space on the write-text button opens its page", [&] { return panel()->encodePage()->textButton(); },
         Qt::Key_Space, [&] { return panel()->innerPage() == InnerPage::WriteText; }},
        {"Enter on its back button returns", [&] { return panel()->writeTextPage()->backButton(); }, Qt::Key_Return,
         [&] { return panel()->innerPage() == InnerPage::Encode; }},
        {"the keypad's Enter on the decode button shows the views",
         [&] { return panel()->decodeButton(); }, Qt::Key_Enter,
         [&] { return panel()->innerPage() == InnerPage::Spectrum; }},
        {"Space on a channel button shows its view", [&] { return panel()->spectrumPage()->greenButton(); },
         Qt::Key_Space,
         [&] {
             SpectrumPage* v = panel()->spectrumPage();
             return v->greenButton()->isChecked() && !v->redButton()->isChecked() && !v->blueButton()->isChecked();
         }},
        {"Enter on the view opens it", [&] { return panel()->spectrumPage()->viewBox(); }, Qt::Key_Return,
         [&] { return opened.size() == 1; }},
        {"Space on the picture area brings the start window, its first link focused",
         [&] { return set->mainArea()->loadingBox(); }, Qt::Key_Space,
         [&] { return start->isVisible() && Focused() == start->links().front(); }},
        {"Enter on a link is its left click: open a picture",
         [&] {
             openAnswer = picture(QStringLiteral("second.png"), 120, 90);
             return start->links().front();
         },
         Qt::Key_Return, [&] { return model.currentPicture() == openAnswer && !start->isVisible(); }},
        {"Enter on the picture area opens the picture", [&] { return set->mainArea()->loadingBox(); },
         Qt::Key_Return, [&] { return opened.size() == 2 && opened.back() == openAnswer; }},
        {"the context-menu key on the clipboard link takes the whole screen",
         [&] {
             set->startControl()->bringIn();
             settle();
             return clipboard;
         },
         0, [&] { return model.currentPicture().endsWith(QStringLiteral("cp.bmp")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* control = c.focus();
        ASSERT_TRUE(control->isVisible());
        control->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(Focused(), control);
        if (c.key) {
            press(c.key);
        } else {
            // As the platform delivers the key: a context-menu event of the keyboard.
            const QPoint middle(control->width() / 2, control->height() / 2);
            QContextMenuEvent event(QContextMenuEvent::Keyboard, middle, control->mapToGlobal(middle));
            QApplication::sendEvent(control, &event);
            settle();
        }
        EXPECT_TRUE(c.done());
    }
    EXPECT_TRUE(notifier.messages.empty()) << messages();
}

// A link's keys: Space, Enter and the keypad's Enter are its left click, the context-menu
// key and Shift+F10 its right click; a held key clicks once, other keys not at all.
TEST_F(Keyboard, LinkKeys)
{
    LinkLabel link(QStringLiteral("链接"));
    std::vector<Qt::MouseButton> clicks;
    QObject::connect(&link, &LinkLabel::clicked, [&clicks](Qt::MouseButton b) { clicks.push_back(b); });
    struct Key {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool repeat;
        std::vector<Qt::MouseButton> clicks;
    };
    const Key keys[] = {
        {Qt::Key_Space, Qt::NoModifier, false, {Qt::LeftButton}},
        {Qt::Key_Return, Qt::NoModifier, false, {Qt::LeftButton}},
        {Qt::Key_Enter, Qt::KeypadModifier, false, {Qt::LeftButton}},
        {Qt::Key_Space, Qt::NoModifier, true, {}},
        {Qt::Key_Return, Qt::ControlModifier, false, {}},
        {Qt::Key_F10, Qt::ShiftModifier, false, {Qt::RightButton}},
        {Qt::Key_F10, Qt::NoModifier, false, {}},
        {Qt::Key_A, Qt::NoModifier, false, {}},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.key);
        clicks.clear();
        QKeyEvent event(QEvent::KeyPress, k.key, k.modifiers, QString(), k.repeat);
        QApplication::sendEvent(&link, &event);
        EXPECT_EQ(clicks, k.clicks);
    }
    clicks.clear();
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(1, 1), QPoint(1, 1));
    QApplication::sendEvent(&link, &menuKey);
    QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(1, 1));
    QApplication::sendEvent(&link, &mouse);  // the mouse's right click comes on its release
    EXPECT_EQ(clicks, std::vector<Qt::MouseButton>{Qt::RightButton});
}

// Escape does what the page's back button does, wherever the focus is in the window set;
// it changes nothing on a page without one; on the about page it goes back to the encode
// page once a picture is loaded.
TEST_F(Keyboard, EscapeGoesBackWhereThePageHasABackButton)
{
    const QString plain = picture(QStringLiteral("p.png"), 160, 120);
    load(plain);
    struct Case {
        const char* name;
        std::function<void()> open;
        bool back;
    };
    const Case cases[] = {
        {"too large", [&] { set->navigator()->openPage(InnerPage::TooLarge); }, true},
        {"write a text", [&] { set->textActions()->openWriteTextPage(); }, true},
        {"watermark", [&] { set->markActions()->openWritePage(); }, true},
        {"write result", [&] { set->fileActions()->showWriteResult(plain, ResultKind::Text); }, true},
        {"watermark result", [&] { set->navigator()->openPage(InnerPage::MarkResult, 2, 200); }, true},
        {"found text", [&] { set->navigator()->openPage(InnerPage::FoundText, 2, 300, TopSelection::Decode); }, false},
        {"spectrum views", [&] { set->viewActions()->openSpectrumPage(false); }, false},
        {"about", [&] { set->openHelp(); }, true},
    };
    for (const Case& c : cases) {
        for (const bool onMainWindow : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (onMainWindow ? ", focus on the minimize button" : ""));
            c.open();
            settle();
            const InnerPage shown = panel()->innerPage();
            if (onMainWindow)
                set->mainArea()->minimizeButton()->setFocus(Qt::TabFocusReason);
            press(Qt::Key_Escape);
            EXPECT_EQ(panel()->outerPage(), OuterPage::Operations);
            EXPECT_EQ(panel()->innerPage(), c.back ? InnerPage::Encode : shown);
            if (c.back) {
                EXPECT_EQ(panel()->topSelection(), TopSelection::Encode);
                EXPECT_EQ(set->panelHeight(), PageHeight(InnerPage::Encode));
            }
        }
    }
    EXPECT_TRUE(notifier.messages.empty()) << messages();
}

// Before any picture the start window is the keyboard's way in: the focus starts on the
// picture area, Tab brings the start window in and goes through its links, which keep it
// there whatever the mouse does meanwhile; Escape sends it away. Escape on the about page
// then closes the panel and brings it back. The shortcuts do what its links do.
TEST_F(Keyboard, StartWindowAndShortcutsWithoutAPicture)
{
    StartWindow* start = set->startWindow();
    StartWindowControl* control = set->startControl();
    const QPointF outside = set->mainRectOnScreen().topLeft() - QPointF(20, 20);
    EXPECT_EQ(Focused(), set->mainArea()->loadingBox());
    EXPECT_FALSE(start->isVisible());
    press(Qt::Key_Tab);
    ASSERT_TRUE(start->isVisible());
    EXPECT_EQ(Focused(), start->links().front());
    // The ring came with the link, and grew with the window round it.
    EXPECT_TRUE(set->focusRing()->isVisible());
    EXPECT_TRUE(set->focusRing()->geometry().contains(Focused()->geometry()));
    control->hoverCheck(outside, true);
    settle();
    EXPECT_TRUE(start->isVisible());
    QList<QWidget*> links{Focused()};
    for (int i = 0; i < 4; ++i) {
        press(Qt::Key_Tab);
        links.push_back(Focused());
    }
    EXPECT_EQ(links, start->links()) << Names(links);
    press(Qt::Key_Tab);
    EXPECT_EQ(Focused(), set->mainArea()->minimizeButton());
    control->hoverCheck(outside, true);
    settle();
    EXPECT_FALSE(start->isVisible());

    // Back into the start window, then out by Escape.
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    ASSERT_EQ(Focused(), set->mainArea()->loadingBox());
    press(Qt::Key_Tab);
    ASSERT_TRUE(start->isVisible());
    press(Qt::Key_Escape);
    EXPECT_FALSE(start->isVisible());
    EXPECT_EQ(Focused(), set->mainArea()->loadingBox());

    // F1 is the help link; Escape there closes the panel and brings the start window.
    press(QKeySequence::HelpContents);
    EXPECT_EQ(panel()->outerPage(), OuterPage::About);
    EXPECT_GT(set->panelHeight(), 0);
    press(Qt::Key_Escape);
    EXPECT_EQ(set->panelHeight(), 0);
    EXPECT_TRUE(start->isVisible());
    EXPECT_EQ(Focused(), start->links().front());

    // Ctrl+O is the open link; a cancelled dialog changes nothing.
    openAnswer.clear();
    press(QKeySequence::Open);
    EXPECT_TRUE(model.currentPicture().isEmpty());
    openAnswer = picture(QStringLiteral("p.png"), 160, 120);
    press(QKeySequence::Open);
    EXPECT_EQ(model.currentPicture(), openAnswer);
    EXPECT_EQ(panel()->innerPage(), InnerPage::Encode);
    EXPECT_EQ(Focused(), panel()->encodePage()->fileButton());

    // Ctrl+Q is the quit link, where the desktop has a key for quitting.
    if (!QKeySequence(QKeySequence::Quit).isEmpty()) {
        press(QKeySequence::Quit);
        EXPECT_FALSE(set->isVisible());
    }
    EXPECT_TRUE(notifier.messages.empty()) << messages();
}

// The ring follows the keyboard's focus from control to control, a little outside each
// (just inside where the control stands at its parent's edge), leaving the control where
// it was; a mouse press hides it until the next key, and the text boxes show their focus
// in their own frame.
TEST_F(Keyboard, FocusRingShowsWhereTheKeyboardIs)
{
    load(picture(QStringLiteral("p.png"), 160, 120));
    FocusRing* ring = set->focusRing();
    ASSERT_TRUE(ring);
    EncodePage* encode = panel()->encodePage();
    QWidget* text = encode->textButton();
    const QRect textPlace = text->geometry();
    text->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab, Qt::ShiftModifier);  // to the depth arrow before it
    press(Qt::Key_Tab);
    ASSERT_EQ(Focused(), text);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->target(), text);
    EXPECT_EQ(ring->parentWidget(), text->parentWidget());
    EXPECT_TRUE(ring->geometry().contains(text->geometry().adjusted(-2, -2, 2, 2)));
    EXPECT_EQ(text->geometry(), textPlace);
    // Drawn in the accent colour between the button and the ring's edge.
    const QImage drawn = ring->grab().toImage();
    const QColor accent = skins::palette::Accent();
    int accentPixels = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            if (c.alpha() > 200 && qAbs(c.red() - accent.red()) < 12 && qAbs(c.blue() - accent.blue()) < 12)
                ++accentPixels;
        }
    }
    EXPECT_GT(accentPixels, 2 * (text->width() + text->height()));

    // The top buttons stand at their parent's top edge: the ring stays within it. (The
    // depth down arrow does nothing at depth 1, and takes no focus.)
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(Focused(), panel()->decodeButton());
    EXPECT_EQ(ring->target(), panel()->decodeButton());
    EXPECT_GE(ring->geometry().top(), 0);
    EXPECT_TRUE(ring->isVisible());

    QTest::mousePress(set->mainArea(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 200));
    QTest::mouseRelease(set->mainArea(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 200));
    EXPECT_FALSE(ring->isVisible());
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->target(), panel()->encodeButton());

    encode->summaryBox()->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(ring->isVisible());
    EXPECT_EQ(ring->target(), nullptr);
}

}  // namespace
