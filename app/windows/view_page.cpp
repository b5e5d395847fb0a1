#include "view_page.h"

#include "mark_pages.h"

namespace lumivex::windows {

using skins::palette::Muted;

namespace {
// The analysis block's top, below the view's hint.
constexpr int kAnalysisTop = 248;
}  // namespace

SpectrumPage::SpectrumPage(QWidget* parent) : TitledPage(QStringLiteral("查看图片隐藏空间"), false, 38, parent)
{
    note_ = MakeLabel(QStringLiteral("(未检测到图片中有嵌入文件或文本)"), this, 12, false, Muted());
    note_->setObjectName(QStringLiteral("标签12"));
    note_->move(kMargin, 64);
    note_->hide();

    QWidget* frame = MakeFrame(this, QRect(kPanelWidth - kMargin - 194, 32, 194, 194));
    view_ = new PictureBox(frame);
    view_->setAccessibleName(QStringLiteral("隐藏空间视图，双击查看大图"));
    view_->setGeometry(2, 2, 190, 190);
    auto* hint = MakeLabel(QStringLiteral("双击查看大图"), this, 12, false, Muted());
    hint->move(frame->x() + (frame->width() - hint->width()) / 2, 228);

    MakeLabel(QStringLiteral("色彩通道:"), this, 12, false, Muted())->move(kMargin, 98);
    all_ = new TextButton(QStringLiteral("全部"), QSize(56, 28), false, this);
    all_->setAccessibleName(QStringLiteral("查看全部通道"));
    all_->move(kMargin, 120);
    red_ = new ChannelButton(QStringLiteral("红"), QColor(222, 82, 82), QSize(40, 28), this);
    green_ = new ChannelButton(QStringLiteral("绿"), QColor(64, 168, 96), QSize(40, 28), this);
    blue_ = new ChannelButton(QStringLiteral("蓝"), QColor(56, 120, 210), QSize(40, 28), this);
    red_->setAccessibleName(QStringLiteral("查看红色通道"));
    green_->setAccessibleName(QStringLiteral("查看绿色通道"));
    blue_->setAccessibleName(QStringLiteral("查看蓝色通道"));
    int x = kMargin + 64;
    for (ChannelButton* button : {red_, green_, blue_}) {
        button->setChecked(true);
        button->move(x, 120);
        x += 46;
    }

    MakeLabel(QStringLiteral("保存当前图像隐藏空间为图片："), this, 12, false, Muted())->move(kMargin, 166);
    save_ = new TextButton(QStringLiteral("保存"), QSize(72, 28), true, this);
    save_->setObjectName(QStringLiteral("图形按钮21"));
    save_->setAccessibleName(QStringLiteral("保存当前隐藏空间视图"));
    save_->move(kMargin, 190);

    // The analysis block, below the view's hint.
    analysis_ = MakeLabel(QString(), this, 12, false, NoteColour());
    analysis_->setObjectName(QStringLiteral("分析"));
    analysis_->setGeometry(kMargin, kAnalysisTop, kPanelWidth - 2 * kMargin, 20);
    analysis_->hide();
    find_ = MakeLineBox(this, QRect(kMargin, kAnalysisTop + 26, kPanelWidth - 2 * kMargin - 84, 28));
    find_->setAccessibleName(QStringLiteral("其他程序藏的内容"));
    find_->hide();
    saveFind_ = new TextButton(QStringLiteral("保存内容"), QSize(76, 28), true, this);
    saveFind_->setAccessibleName(QStringLiteral("保存其他程序藏的内容"));
    saveFind_->move(kPanelWidth - kMargin - 76, kAnalysisTop + 26);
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
    return find_->isHidden() ? 34 : 68;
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
