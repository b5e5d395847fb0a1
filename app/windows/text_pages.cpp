#include "text_pages.h"

#include "core/tr.h"

namespace lumivex::windows {

using skins::palette::Muted;

WriteTextPage::WriteTextPage(QWidget* parent) : TitledPage(Tr("写入文本"), true, 18, parent)
{
    back_->setObjectName(QStringLiteral("图形按钮8"));
    counter_ = MakeLabel(QString(), this, 12, false, Muted());
    counter_->setObjectName(QStringLiteral("编辑框6"));
    counter_->move(title_->x() + title_->width() + 14, 22);

    const int boxLeft = (kPanelWidth - 416) / 2;
    text_ = MakeTextBox(this, QRect(boxLeft, 50, 416, 88), false);
    text_->setObjectName(QStringLiteral("编辑框5"));
    text_->setAccessibleName(Tr("要写入的文本"));

    status_ = MakeLabel(QString(), this, 13, true);
    status_->setObjectName(QStringLiteral("编辑框12"));
    status_->move(boxLeft + 2, 156);
    setWritable(true);
    check_ = new LinkLabel(Tr("准确确认"), this, 12);
    check_->setObjectName(QStringLiteral("超级链接框2"));
    check_->setToolTip(Tr("检查文本的二维码能否写入这张图片"));
    // The link stands clear of the status in either of its words.
    const QFontMetrics statusFont(status_->font());
    const int statusRoom = qMax(statusFont.horizontalAdvance(Tr("可以写入")), statusFont.horizontalAdvance(Tr("不可写入"))) + 16;
    check_->move(boxLeft + 2 + qMax(80, statusRoom), 158);
    write_ = new TextButton(Tr("写入"), ButtonSize(Tr("写入"), QSize(96, 30)), true, this);
    write_->setObjectName(QStringLiteral("图形按钮7"));
    write_->setAccessibleName(Tr("写入文本"));
    write_->move(boxLeft + 416 - write_->width(), 150);
    transparencyNote_ = MakeTransparencyNote(this);
    transparencyNote_->move(check_->x() + check_->width() + 16, 158);

    connect(text_, &QPlainTextEdit::textChanged, this, &WriteTextPage::textChanged);
    OnLeftClick(check_, this, [this] { emit checkClicked(); });
    connect(write_, &QAbstractButton::clicked, this, &WriteTextPage::writeClicked);
}

QString WriteTextPage::text() const
{
    return text_->toPlainText();
}

void WriteTextPage::setText(const QString& text)
{
    text_->setPlainText(text);
}

void WriteTextPage::setCounter(const QString& counter)
{
    counter_->setText(counter);
    counter_->adjustSize();
}

void WriteTextPage::setWritable(bool writable)
{
    writable_ = writable;
    status_->setText(writable ? Tr("可以写入") : Tr("不可写入"));
    QPalette pal = status_->palette();
    pal.setColor(QPalette::WindowText, writable ? WritableColour() : NotWritableColour());
    status_->setPalette(pal);
    status_->adjustSize();
}

FoundTextPage::FoundTextPage(QWidget* parent) : TitledPage(Tr("找到隐藏的文本"), false, 38, parent)
{
    text_ = MakeTextBox(this, QRect(kMargin, 68, kPanelWidth - 2 * kMargin, 130), true);
    text_->setObjectName(QStringLiteral("编辑框16"));
    text_->setAccessibleName(Tr("找到的文本"));
    copy_ = new TextButton(Tr("复制"), ButtonSize(Tr("复制"), QSize(72, 28)), true, this);
    copy_->setObjectName(QStringLiteral("图形按钮22"));
    copy_->setAccessibleName(Tr("复制文本到剪贴板"));
    copy_->move(kMargin, 210);
    rewrite_ = new TextButton(Tr("修改后写入"), ButtonSize(Tr("修改后写入"), QSize(96, 28)), false, this);
    rewrite_->setObjectName(QStringLiteral("图形按钮23"));
    rewrite_->setAccessibleName(Tr("修改文本后重新写入"));
    rewrite_->move(copy_->x() + copy_->width() + 8, 210);
    copied_ = MakeLabel(Tr("已经复制到剪贴板"), this, 12, false, QColor(60, 160, 110));
    copied_->setObjectName(QStringLiteral("编辑框17"));
    copied_->move(rewrite_->x() + rewrite_->width() + 10, 215);
    copied_->hide();
    auto* check = MakeLabel(Tr("你还可以检查:"), this, 12, false, Muted());
    hiddenSpace_ = new LinkLabel(Tr("隐藏空间"), this);
    hiddenSpace_->setObjectName(QStringLiteral("超级链接框4"));
    check->move(kPanelWidth - kMargin - check->width() - hiddenSpace_->width() - 4, 215);
    hiddenSpace_->move(kPanelWidth - kMargin - hiddenSpace_->width(), 215);
    connect(copy_, &QAbstractButton::clicked, this, &FoundTextPage::copyClicked);
    connect(rewrite_, &QAbstractButton::clicked, this, &FoundTextPage::rewriteClicked);
    OnLeftClick(hiddenSpace_, this, [this] { emit hiddenSpaceClicked(); });
    connect(text_, &QPlainTextEdit::textChanged, this, [this] { ApplyScrollBarRule(text_); });
}

void FoundTextPage::setText(const QString& text)
{
    text_->setPlainText(text);
}

QString FoundTextPage::text() const
{
    return text_->toPlainText();
}

}  // namespace lumivex::windows
