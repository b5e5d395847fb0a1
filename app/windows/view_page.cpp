#include "view_page.h"

#include "mark_pages.h"

#include "core/tr.h"

namespace lumivex::windows {

using skins::palette::Muted;

namespace {
// The analysis block's top, below the view's hint.
constexpr int kAnalysisTop = 248;
}  // namespace

SpectrumPage::SpectrumPage(QWidget* parent) : TitledPage(Tr("查看图片隐藏空间"), false, 38, parent)
{
    note_ = MakeLabel(Tr("(未检测到图片中有嵌入文件或文本)"), this, 12, false, Muted());
    note_->setObjectName(QStringLiteral("标签12"));
    note_->move(kMargin, 64);
    note_->hide();

    QWidget* frame = MakeFrame(this, QRect(kPanelWidth - kMargin - 194, 32, 194, 194));
    view_ = new PictureBox(frame);
    view_->setAccessibleName(Tr("隐藏空间视图，双击查看大图"));
    view_->setGeometry(2, 2, 190, 190);
    auto* hint = MakeLabel(Tr("双击查看大图"), this, 12, false, Muted());
    hint->move(frame->x() + (frame->width() - hint->width()) / 2, 228);

    MakeLabel(Tr("色彩通道:"), this, 12, false, Muted())->move(kMargin, 98);
    all_ = new TextButton(Tr("全部"), ButtonSize(Tr("全部"), QSize(56, 28)), false, this);
    all_->setAccessibleName(Tr("查看全部通道"));
    all_->move(kMargin, 120);
    red_ = new ChannelButton(Tr("红", "a channel toggle"), QColor(222, 82, 82), QSize(40, 28), this);
    green_ = new ChannelButton(Tr("绿", "a channel toggle"), QColor(64, 168, 96), QSize(40, 28), this);
    blue_ = new ChannelButton(Tr("蓝", "a channel toggle"), QColor(56, 120, 210), QSize(40, 28), this);
    red_->setAccessibleName(Tr("查看红色通道"));
    green_->setAccessibleName(Tr("查看绿色通道"));
    blue_->setAccessibleName(Tr("查看蓝色通道"));
    int x = all_->x() + all_->width() + 8;
    for (ChannelButton* button : {red_, green_, blue_}) {
        button->setChecked(true);
        button->move(x, 120);
        x += 46;
    }

    MakeLabel(Tr("保存当前图像隐藏空间为图片："), this, 12, false, Muted())->move(kMargin, 166);
    save_ = new TextButton(Tr("保存"), ButtonSize(Tr("保存"), QSize(72, 28)), true, this);
    save_->setObjectName(QStringLiteral("图形按钮21"));
    save_->setAccessibleName(Tr("保存当前隐藏空间视图"));
    save_->move(kMargin, 190);

    // The analysis block, below the view's hint.
    analysis_ = MakeLabel(QString(), this, 12, false, NoteColour());
    analysis_->setObjectName(QStringLiteral("分析"));
    analysis_->setWordWrap(true);
    analysis_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    analysis_->setGeometry(kMargin, kAnalysisTop, kPanelWidth - 2 * kMargin, 20);
    analysis_->hide();
    // The save button keeps its words whole; the box takes the rest of the row.
    const QSize saveFindSize = ButtonSize(Tr("保存内容"), QSize(76, 28));
    find_ = MakeLineBox(this, QRect(kMargin, kAnalysisTop + 26, kPanelWidth - 2 * kMargin - saveFindSize.width() - 8, 28));
    find_->setAccessibleName(Tr("其他程序藏的内容"));
    find_->hide();
    saveFind_ = new TextButton(Tr("保存内容"), saveFindSize, true, this);
    saveFind_->setAccessibleName(Tr("保存其他程序藏的内容"));
    saveFind_->move(kPanelWidth - kMargin - saveFindSize.width(), kAnalysisTop + 26);
    saveFind_->hide();

    connect(all_, &QAbstractButton::clicked, this, [this] { emit viewChosen(3); });
    // A channel toggle always turns its own channel on, even when clicked while on.
    connect(red_, &QAbstractButton::clicked, this, [this] { emit viewChosen(2); });
    connect(green_, &QAbstractButton::clicked, this, [this] { emit viewChosen(1); });
    connect(blue_, &QAbstractButton::clicked, this, [this] { emit viewChosen(0); });
    connect(save_, &QAbstractButton::clicked, this, &SpectrumPage::saveClicked);
    connect(view_, &PictureBox::doubleClicked, this, &SpectrumPage::viewDoubleClicked);
    connect(saveFind_, &QAbstractButton::clicked, this, &SpectrumPage::saveFindClicked);
}

void SpectrumPage::showAnalysis(const QString& summary, const QString& preview)
{
    analysis_->setText(summary);
    analysis_->setVisible(!summary.isEmpty());
    // A summary longer than the row wraps, and the row of the find moves down with it.
    analysis_->setFixedHeight(qMax(20, analysis_->heightForWidth(analysis_->width())));
    const int findTop = kAnalysisTop + analysis_->height() + 6;
    find_->move(find_->x(), findTop);
    saveFind_->move(saveFind_->x(), findTop);
    const bool found = !summary.isEmpty() && !preview.isEmpty();
    // A text is read from its start: cut at its end.
    SetElidedText(find_, found ? preview : QString(), Qt::ElideRight);
    find_->setVisible(found);
    saveFind_->setVisible(found);
}

int SpectrumPage::analysisHeight() const
{
    if (analysis_->isHidden())
        return 0;
    return analysis_->height() + (find_->isHidden() ? 14 : 48);
}

void SpectrumPage::setNoteVisible(bool visible)
{
    note_->setVisible(visible);
}

bool SpectrumPage::noteVisible() const
{
    return !note_->isHidden();
}

void SpectrumPage::showView(const QPixmap& view)
{
    ShowFitted(view_, view);
}

void SpectrumPage::setChannelsOn(bool red, bool green, bool blue)
{
    red_->setChecked(red);
    green_->setChecked(green);
    blue_->setChecked(blue);
}

}  // namespace lumivex::windows
