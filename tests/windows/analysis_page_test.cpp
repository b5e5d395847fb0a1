// The decode button's nothing-found page with the analysis of other programs' hiding,
// through the real engine: a suspect picture with a readable text shows the estimate and
// the text's preview, and its save button writes the whole text where the user chose; the
// views opened from a found page and a clean picture show neither, at the page's height.

#include "window_set_fixture.h"

#include "analysis_fixtures.h"

#include "qrtext/text_write.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace lumivex;
using namespace lumivex::windows;
using lumivex::testing::Cover;
using lumivex::testing::ReadAll;
using lumivex::testing::ReplaceLowBits;
using lumivex::testing::SavePicture;
using lumivex::testing::WindowSetFixture;
using lumivex::testing::WithLength;
using lumivex::testing::WriteAll;
using lumivex::testing::WriteRgbMsb;

namespace {

class AnalysisPage : public WindowSetFixture {
protected:
    void SetUp() override { build(); }
};

TEST_F(AnalysisPage, NothingFoundPageShowsWhatTheAnalysisSuspectsAndSavesWhatItRead)
{
    const QByteArray message = QByteArray("Meet me at the old bridge at nine, and bring the papers. ").repeated(30);
    QImage suspect = Cover(320, 240, 11);
    ReplaceLowBits(suspect, 0.5, 12);
    WriteRgbMsb(suspect, WithLength(message));
    const QString picture = SavePicture(suspect, sandbox.path(QStringLiteral("suspect.png")));
    load(picture);
    click(panel()->decodeButton());
    ASSERT_EQ(panel()->innerPage(), InnerPage::Spectrum) << messages();
    SpectrumPage* page = panel()->spectrumPage();
    EXPECT_TRUE(page->noteVisible());
    ASSERT_TRUE(page->analysisLabel()->isVisible());
    EXPECT_TRUE(page->analysisLabel()->text().startsWith(QStringLiteral("分析：其他程序可能在图片低位藏了内容，约占样本的 ")))
        << page->analysisLabel()->text().toStdString();
    ASSERT_TRUE(page->findBox()->isVisible());
    EXPECT_TRUE(page->findBox()->text().startsWith(QStringLiteral("文本（lsb:RGB:msb+len32be）：Meet me at the old")));
    EXPECT_TRUE(page->saveFindButton()->isVisible());
    EXPECT_EQ(set->panelHeight(), PageHeight(InnerPage::Spectrum) + page->analysisHeight());
    EXPECT_GT(page->analysisHeight(), 0);

    // Cancelled, nothing is written; chosen, the whole text replaces what was there.
    saveAnswer.clear();
    click(page->saveFindButton());
    saveAnswer = sandbox.path(QStringLiteral("message.txt"));
    ASSERT_TRUE(WriteAll(saveAnswer, "old"));
    click(page->saveFindButton());
    EXPECT_EQ(ReadAll(saveAnswer), message);
    EXPECT_TRUE(notifier.messages.empty()) << messages();

    // The same picture with this program's text: the found-text page's "隐藏空间" opens the
    // views without the note and without the analysis.
    const Expected<QString> withText = WriteText(picture, QStringLiteral("本程序的文本"));
    ASSERT_TRUE(withText.ok());
    load(*withText);
    ASSERT_EQ(panel()->innerPage(), InnerPage::FoundText);
    click(panel()->foundTextPage()->hiddenSpaceLink());
    ASSERT_EQ(panel()->innerPage(), InnerPage::Spectrum);
    EXPECT_FALSE(page->noteVisible());
    EXPECT_FALSE(page->analysisLabel()->isVisible());
    EXPECT_EQ(set->panelHeight(), PageHeight(InnerPage::Spectrum));

    // A clean picture: the note alone, at the page's own height.
    load(SavePicture(Cover(320, 240, 13), sandbox.path(QStringLiteral("clean.png"))));
    click(panel()->decodeButton());
    ASSERT_EQ(panel()->innerPage(), InnerPage::Spectrum);
    EXPECT_TRUE(page->noteVisible());
    EXPECT_FALSE(page->analysisLabel()->isVisible());
    EXPECT_FALSE(page->findBox()->isVisible());
    EXPECT_EQ(set->panelHeight(), PageHeight(InnerPage::Spectrum));
}

}  // namespace
