// The windows speak the user's language: under Chinese the texts exactly as written, under
// English the catalogue's, Qt's own buttons and the words drawn on the skinned buttons
// with them. In English, whose words are longer, every kind of page, the start window, the
// batch window and the text input window hold their texts: no label needs more room than
// it has, no button's words are wider than the button, nothing reaches past the height its
// page opens to, and no two texts lie on top of one another.

#include "window_set_fixture.h"

#include "windows/analysis_actions.h"
#include "windows/animation.h"
#include "windows/batch_window.h"
#include "windows/text_input_window.h"

#include "core/language.h"
#include "core/tr.h"
#include "workflows/capacity.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>
#include <functional>

using namespace lumivex;
using namespace lumivex::windows;
using lumivex::testing::WindowSetFixture;

namespace {

QRect InPage(const QWidget* widget, const QWidget* page)
{
    return QRect(widget->mapTo(page, QPoint(0, 0)), widget->size());
}

bool IsText(const QWidget* widget)
{
    return (qobject_cast<const QLabel*>(widget) && !qobject_cast<const QLabel*>(widget)->text().isEmpty()) ||
           qobject_cast<const TextButton*>(widget) || qobject_cast<const ChannelButton*>(widget) ||
           qobject_cast<const TickBox*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QPushButton*>(widget);
}

// Why a text of page cannot be read whole, one line each; empty when every text can.
// height: how much of the page shows (the height it opens to).
QStringList Unreadable(QWidget* page, int height)
{
    QStringList problems;
    const auto name = [](const QWidget* w) {
        const QLabel* label = qobject_cast<const QLabel*>(w);
        const auto* button = qobject_cast<const QAbstractButton*>(w);
        return QStringLiteral("\"%1\"").arg(label ? label->text() : button ? button->text() : w->objectName());
    };
    QList<QWidget*> texts;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(page) || !IsText(w))
            continue;
        texts.push_back(w);
        const QRect r = InPage(w, page);
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            const bool fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                                : label->sizeHint().width() <= label->width() &&
                                                      label->sizeHint().height() <= label->height();
            if (!fits)
                problems << name(w) + QStringLiteral(" needs more room than its %1 x %2").arg(w->width()).arg(w->height());
        } else if (qobject_cast<const TextButton*>(w) || qobject_cast<const ChannelButton*>(w)) {
            const bool channel = qobject_cast<const ChannelButton*>(w);
            const int words = QFontMetrics(skins::UiFont(channel ? 13 : 12, channel)).horizontalAdvance(
                qobject_cast<const QAbstractButton*>(w)->text());
            if (words + 16 > w->width())
                problems << name(w) + QStringLiteral(" is wider than its button (%1 of %2)").arg(words).arg(w->width());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            if (button->sizeHint().width() > button->width())
                problems << name(w) + QStringLiteral(" is wider than its button");
        }
        // A text on a picture button (the capacity lines on the write buttons) stays on it.
        const SkinButton* under = nullptr;
        for (const SkinButton* b : w->parentWidget()->findChildren<SkinButton*>(Qt::FindDirectChildrenOnly)) {
            if (b->isVisibleTo(page) && b->geometry().contains(w->geometry().center()))
                under = b;
        }
        if (under && !under->geometry().contains(w->geometry()))
            problems << name(w) + QStringLiteral(" runs off its button");
        // The write-buttons strip is wider than the page: what lies on it is checked above.
        const bool onStrip = w->parentWidget()->width() > page->width();
        if ((!onStrip && r.right() >= page->width()) || r.bottom() >= height)
            problems << name(w) + QStringLiteral(" reaches past the page (%1, %2 of %3 x %4)")
                                      .arg(r.right() + 1).arg(r.bottom() + 1).arg(page->width()).arg(height);
    }
    for (int i = 0; i < texts.size(); ++i) {
        for (int j = i + 1; j < texts.size(); ++j) {
            if (texts[i]->parentWidget() == texts[j]->parentWidget() &&
                texts[i]->geometry().intersects(texts[j]->geometry()))
                problems << name(texts[i]) + QStringLiteral(" lies on ") + name(texts[j]);
        }
    }
    return problems;
}

class English : public WindowSetFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseLanguage(Language::English));
        build();
    }
    void TearDown() override
    {
        set.reset();
        UseLanguage(Language::Chinese);
    }
};

// Each kind of page with the longest texts it shows: the largest figures, a long name and
// path, the notes that appear for some pictures. fill returns the page and how much of it
// shows.
struct PageCase {
    const char* name;
    std::function<std::pair<QWidget*, int>(WindowSet&)> fill;
};

std::pair<QWidget*, int> Shown(QWidget* page, int height)
{
    return {page, height};
}

const QString kLongPath = QStringLiteral("/home/someone/Pictures/2027 holiday/a picture with a long name_LXfile12.png");

Analysis SuspectAnalysis()
{
    Analysis analysis;
    analysis.verdict = AnalysisVerdict::Suspect;
    analysis.rate = 0.41;
    AnalysisFind find;
    find.kind = AnalysisFind::Kind::Text;
    find.layout = QStringLiteral("stopbit:RGB");
    find.preview = QStringLiteral("Meet me at the old bridge at nine, bring the signed papers and the map.");
    analysis.found.push_back(find);
    return analysis;
}

void PrintTo(const PageCase& c, std::ostream* os)
{
    *os << c.name;
}

const PageCase kPages[] = {
    {"encode",
     [](WindowSet& set) {
         OperationPanel* panel = set.panel();
         EncodePage* page = panel->encodePage();
         page->showCapacity(8, FileCapacityFor(QSize(9000, 9000), 8), 1000, 3150);
         page->showJpegChoice(true, true, 123456789);
         page->setSummary(QStringLiteral("a picture with a long name.png   9000x9000   231.75MB"));
         panel->setTransparencyNotesVisible(true);
         return Shown(page, panel->pageHeight(InnerPage::Encode));
     }},
    {"found_text",
     [](WindowSet& set) {
         OperationPanel* panel = set.panel();
         FoundTextPage* page = panel->foundTextPage();
         page->setText(QStringLiteral("A text hidden in the picture."));
         page->copiedNote()->show();
         return Shown(page, panel->pageHeight(InnerPage::FoundText));
     }},
    {"too_large",
     [](WindowSet& set) {
         OperationPanel* panel = set.panel();
         TooLargePage* page = panel->tooLargePage();
         page->setText(TooLargeText(kLongPath, 987654321, 123456789));
         return Shown(page, panel->pageHeight(InnerPage::TooLarge));
     }},
    {"write_text",
     [](WindowSet& set) {
         OperationPanel* panel = set.panel();
         WriteTextPage* page = panel->writeTextPage();
         page->setCounter(Tr("输入最多 %1/%2 个字:").arg(12345).arg(1000));
         page->setWritable(false);
         panel->setTransparencyNotesVisible(true);
         return Shown(page, panel->pageHeight(InnerPage::WriteText));
     }},
    {"mark_write",
     [](WindowSet& set) {
         OperationPanel* panel = set.panel();
         MarkWritePage* page = panel->markWritePage();
         page->setResizedNoteVisible(true);
         panel->setTransparencyNotesVisible(true);
         return Shown(page, panel->pageHeight(InnerPage::MarkWrite));
     }},
    {"write_result",
     [](WindowSet& set) {
         OperationPanel* panel = set.panel();
         WriteResultPage* page = panel->writeResultPage();
         page->showResult(kLongPath, ResultKind::Text);
         return Shown(page, panel->pageHeight(InnerPage::WriteResult));
     }},
    {"mark_result",
     [](WindowSet& set) {
         OperationPanel* panel = set.panel();
         MarkResultPage* page = panel->markResultPage();
         page->showResult(kLongPath, QPixmap(),
                          Tr("注意：写出的图片与原图有明显差别（PSNR %1 dB），因为每个写入的通道都被拉伸到 0..255").arg(14.8));
         return Shown(page, panel->pageHeight(InnerPage::MarkResult));
     }},
    {"spectrum",
     [](WindowSet& set) {
         OperationPanel* panel = set.panel();
         SpectrumPage* page = panel->spectrumPage();
         page->setNoteVisible(true);
         const Analysis analysis = SuspectAnalysis();
         page->showAnalysis(AnalysisSummary(analysis), FindPreview(analysis.found.front()));
         return Shown(page, panel->pageHeight(InnerPage::Spectrum));
     }},
    {"found_file",
     [](WindowSet& set) {
         OperationPanel* panel = set.panel();
         FoundFilePage* page = panel->foundFilePage();
         page->showFile(QStringLiteral("a long name of a found file, the final version.txt"), QPixmap(),
                        QStringLiteral(".TXT"));
         return Shown(page, panel->pageHeight(InnerPage::FoundFile));
     }},
    {"found_locked",
     [](WindowSet& set) {
         OperationPanel* panel = set.panel();
         FoundFilePage* page = panel->foundFilePage();
         page->showLocked();
         return Shown(page, panel->pageHeight(InnerPage::FoundFile));
     }},
    {"about",
     [](WindowSet& set) {
         OperationPanel* panel = set.panel();
         set.openHelp();
         set.settle(60000);
         return Shown(panel->aboutPage(), set.panelHeight());
     }},
    {"start_window",
     [](WindowSet& set) {
         StartWindow* start = set.startWindow();
         start->resize(StartWindow::kWidth, kStartWindowHeight);
         return Shown(start, kStartWindowHeight);
     }},
};

class EnglishPage : public English, public ::testing::WithParamInterface<PageCase> {};

TEST_P(EnglishPage, HoldsItsTexts)
{
    const auto [page, height] = GetParam().fill(*set);
    page->resize(page->width(), qMax(page->height(), height));
    if (page->layout())
        page->layout()->activate();
    const QStringList problems = Unreadable(page, height);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryKind, EnglishPage, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// The batch window while a run goes on (its bar and count shown) and the text input window.
TEST_F(English, BatchAndTextInputWindowsHoldTheirTexts)
{
    QPointer<BatchWindow> slot;
    BatchWindow* batch = ShowBatchWindow(slot, model, BatchHost(), notifier, set.get());
    batch->showRunning(true);
    batch->showProgress(998, 999);
    auto* toolbar = batch->findChild<QToolBar*>();
    ASSERT_TRUE(toolbar);
    // A toolbar too narrow for its actions hides the last ones behind an extension button.
    EXPECT_LE(toolbar->sizeHint().width(), toolbar->width());
    auto* hint = batch->findChild<QLabel*>(QStringLiteral("提示"));
    ASSERT_TRUE(hint);
    EXPECT_GT(hint->x(), toolbar->geometry().right());
    EXPECT_LE(hint->sizeHint().width(), hint->width());
    delete batch;

    TextInputWindow input(set.get());
    input.show();
    const QStringList problems = Unreadable(&input, input.height());
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    auto* variables = input.findChild<QPlainTextEdit*>(QStringLiteral("变量提示"));
    ASSERT_TRUE(variables);
    // The variables' note shows whole: it has nothing to scroll.
    EXPECT_EQ(variables->verticalScrollBar()->maximum(), 0);
}

// The same page in both languages: the Chinese texts exactly as written, the English ones
// the catalogue's; Qt's own buttons and the words drawn on the skinned buttons follow.
TEST(Language, PagesSpeakTheLanguageInUse)
{
    struct Said {
        QString title, link, topButton, cancel;
        QImage bigFile;
    };
    const auto said = [] {
        AppModel model;
        RecordingNotifier notifier;
        WindowSet set(model, Operations::Real(), notifier);
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        return Said{set.panel()->foundFilePage()->title()->text(),
                    set.startWindow()->findChild<LinkLabel*>(QStringLiteral("打开文件"))->text(),
                    set.panel()->encodeButton()->accessibleName(), buttons.button(QDialogButtonBox::Cancel)->text(),
                    skins::Picture(skins::Skin::BigFile, skins::Look::Normal, 1).toImage()};
    };
    ASSERT_TRUE(UseLanguage(Language::Chinese));
    const Said chinese = said();
    EXPECT_EQ(chinese.title, QStringLiteral("找到隐藏的文件"));
    EXPECT_EQ(chinese.link, QStringLiteral("打开文件"));
    EXPECT_EQ(chinese.topButton, QStringLiteral("编码"));
    EXPECT_EQ(chinese.cancel, QStringLiteral("取消"));

    ASSERT_TRUE(UseLanguage(Language::English));
    const Said english = said();
    UseLanguage(Language::Chinese);
    EXPECT_EQ(english.title, QStringLiteral("Hidden file found"));
    EXPECT_EQ(english.link, QStringLiteral("Open a file"));
    EXPECT_EQ(english.topButton, QStringLiteral("Hide"));
    EXPECT_EQ(QString(english.cancel).remove(QLatin1Char('&')), QStringLiteral("Cancel"));
    EXPECT_NE(english.bigFile, chinese.bigFile);
}

}  // namespace
