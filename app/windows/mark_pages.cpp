#include "mark_pages.h"

#include "gui_notifier.h"

#include "core/tr.h"

namespace lumivex::windows {

using skins::palette::Muted;

void ShowFitted(PictureBox* box, const QPixmap& picture)
{
    if (picture.isNull()) {
        box->clear();
        return;
    }
    const qreal dpr = box->devicePixelRatioF();
    const QSizeF own = picture.deviceIndependentSize();
    if (own.width() <= box->width() && own.height() <= box->height()) {
        box->setPicture(picture, false);
        return;
    }
    QPixmap shown = picture.scaled(box->size() * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    shown.setDevicePixelRatio(dpr);
    box->setPicture(shown, false);
}

MarkWritePage::MarkWritePage(QWidget* parent) : TitledPage(Tr("写入隐藏水印"), true, 18, parent)
{
    back_->setObjectName(QStringLiteral("图形按钮10"));
    QWidget* frame = MakeFrame(this, QRect(kMargin, 46, 140, 140));
    preview_ = new PictureBox(frame);
    preview_->setObjectName(QStringLiteral("水印预览"));
    preview_->setAccessibleName(Tr("水印预览，双击打开水印图片"));
    preview_->setGeometry(10, 10, 120, 120);
    resized_ = MakeLabel(Tr("图片已缩放为合适大小", "a note on the page"), this, 12, false, NoteColour());
    resized_->move(kMargin, 189);
    resized_->hide();

    const int column = kMargin + 140 + 20;
    MakeLabel(Tr("打开一个最大 120x120 的图片做水印:"), this, 12, false, Muted())->move(column, 50);
    choose_ = new TextButton(Tr("选择图片"), ButtonSize(Tr("选择图片"), QSize(96, 28)), false, this);
    choose_->setAccessibleName(Tr("选择水印图片"));
    choose_->move(column, 72);
    MakeLabel(Tr("要打水印的色彩通道:"), this, 12, false, Muted())->move(column, 114);
    red_ = new ChannelButton(Tr("红", "a channel toggle"), QColor(222, 82, 82), QSize(44, 28), this);
    green_ = new ChannelButton(Tr("绿", "a channel toggle"), QColor(64, 168, 96), QSize(44, 28), this);
    blue_ = new ChannelButton(Tr("蓝", "a channel toggle"), QColor(56, 120, 210), QSize(44, 28), this);
    const QString names[] = {Tr("红色通道"), Tr("绿色通道"), Tr("蓝色通道")};
    int x = column;
    int i = 0;
    for (ChannelButton* button : {red_, green_, blue_}) {
        button->setChecked(true);
        button->setAccessibleName(names[i++]);
        button->move(x, 136);
        x += 50;
        // On the state change, not the click: a key, an assistive technology's toggle
        // action and code turn a toggle off as well.
        connect(button, &QAbstractButton::toggled, this, [this, button](bool on) {
            if (!on)
                keepOneOn(button);
        });
    }
    write_ = new TextButton(Tr("写入水印"), ButtonSize(Tr("写入水印"), QSize(96, 30)), true, this);
    write_->setAccessibleName(Tr("写入水印"));
    write_->move(kPanelWidth - kMargin - write_->width(), 164);
    transparencyNote_ = MakeTransparencyNote(this);
    transparencyNote_->move(column, 172);

    connect(choose_, &QAbstractButton::clicked, this, &MarkWritePage::chooseClicked);
    connect(write_, &QAbstractButton::clicked, this, &MarkWritePage::writeClicked);
    connect(preview_, &PictureBox::doubleClicked, this, &MarkWritePage::previewDoubleClicked);
}

void MarkWritePage::keepOneOn(ChannelButton* turnedOff)
{
    if (!red_->isChecked() && !green_->isChecked() && !blue_->isChecked())
        turnedOff->setChecked(true);
}

void MarkWritePage::showWatermark(const QPixmap& picture)
{
    ShowFitted(preview_, picture);
}

void MarkWritePage::setResizedNoteVisible(bool visible)
{
    resized_->setVisible(visible);
}

bool MarkWritePage::resizedNoteVisible() const
{
    return !resized_->isHidden();
}

Channels MarkWritePage::channels() const
{
    Channels channels;
    channels.red = red_->isChecked();
    channels.green = green_->isChecked();
    channels.blue = blue_->isChecked();
    return channels;
}

MarkResultPage::MarkResultPage(QWidget* parent)
    : ResultPage(Tr("成功把水印写入图片"), kMargin + 194 + 16, 52, parent)
{
    back_->setObjectName(QStringLiteral("图形按钮20"));
    QWidget* frame = MakeFrame(this, QRect(kMargin, 46, 194, 194));
    view_ = new PictureBox(frame);
    view_->setAccessibleName(Tr("水印图片的隐藏空间，双击查看大图"));
    view_->setGeometry(2, 2, 190, 190);
    openLink()->setObjectName(QStringLiteral("超级链接框3"));
    loadLink()->setObjectName(QStringLiteral("超级链接框10"));
    saveAsButton()->setObjectName(QStringLiteral("图形按钮17"));

    const int column = leadLabel()->x();
    notice_ = MakeLabel(QString(), this, 12, false, NoteColour());
    notice_->setObjectName(QStringLiteral("差别提示"));
    notice_->setWordWrap(true);
    notice_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    notice_->setGeometry(column, 152, kPanelWidth - kMargin - column, 60);
    notice_->hide();
    MakeLabel(Tr("双击查看大图"), this, 12, false, Muted())->move(column, 218);
    connect(view_, &PictureBox::doubleClicked, this, &MarkResultPage::viewDoubleClicked);
}

QList<QWidget*> MarkResultPage::controls() const
{
    QList<QWidget*> controls = resultControls();
    controls.insert(1, view_);
    return controls;
}

void MarkResultPage::showResult(const QString& output, const QPixmap& view, const QString& notice)
{
    notice_->setText(AsSentence(notice));
    notice_->setVisible(!notice.isEmpty());
    showOutput(output);
    ShowFitted(view_, view);
}

}  // namespace lumivex::windows
