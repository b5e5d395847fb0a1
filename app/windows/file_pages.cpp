#include "file_pages.h"

#include "core/tr.h"

namespace lumivex::windows {

using skins::palette::Accent;
using skins::palette::Ink;
using skins::palette::Muted;

TooLargePage::TooLargePage(QWidget* parent) : TitledPage(Tr("文件太长无法写入图片"), true, 18, parent)
{
    back_->setObjectName(QStringLiteral("图形按钮5"));
    QPalette pal = title_->palette();
    pal.setColor(QPalette::WindowText, QColor(196, 70, 60));
    title_->setPalette(pal);
    MakeIcon(skins::Content::Warning, 56, this)->move(kMargin, 60);
    text_ = MakeLabel(QString(), this, 13, false, Ink());
    text_->setObjectName(QStringLiteral("编辑框3"));
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setGeometry(kMargin + 72, 62, kPanelWidth - 2 * kMargin - 72, 96);
}

void TooLargePage::setText(const QString& text)
{
    text_->setText(text);
}

QString TooLargePage::text() const
{
    return text_->text();
}

WriteResultPage::WriteResultPage(QWidget* parent) : ResultPage(QString(), kMargin + 90, 60, parent)
{
    back_->setObjectName(QStringLiteral("图形按钮19"));
    title_->setObjectName(QStringLiteral("标签8"));
    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("图片框2"));
    icon_->setGeometry(kMargin, 60, 72, 72);
    leadLabel()->setObjectName(QStringLiteral("编辑框10"));
    pathBox()->setObjectName(QStringLiteral("编辑框11"));
    openLink()->setObjectName(QStringLiteral("超级链接框1"));
    loadLink()->setObjectName(QStringLiteral("超级链接框9"));
    saveAsButton()->setObjectName(QStringLiteral("图形按钮18"));
}

void WriteResultPage::showResult(const QString& output, ResultKind kind)
{
    kind_ = kind;
    showOutput(output);
    const bool text = kind == ResultKind::Text;
    title_->setText(text ? Tr("成功把文本写入图片") : Tr("成功把文件写入图片"));
    title_->adjustSize();
    icon_->setPixmap(skins::ContentIcon(text ? skins::Content::Text : skins::Content::File, 72, devicePixelRatioF()));
}

FoundFilePage::FoundFilePage(QWidget* parent) : TitledPage(Tr("找到隐藏的文件"), false, 38, parent)
{
    title_->setObjectName(QStringLiteral("标签16"));
    QWidget* frame = MakeFrame(this, QRect(kPanelWidth - kMargin - 142, 36, 142, 142));
    picture_ = new PictureBox(frame);
    picture_->setObjectName(QStringLiteral("图片框9"));
    picture_->setAccessibleName(Tr("找到的文件，双击打开"));
    picture_->setGeometry(11, 11, 120, 120);
    type_ = MakeLabel(QString(), frame, 13, true, Accent());
    type_->setObjectName(QStringLiteral("标签18"));
    type_->setAlignment(Qt::AlignCenter);
    type_->setStyleSheet(QStringLiteral("background: transparent;"));
    type_->setGeometry(4, 106, 134, 24);
    nameBox_ = MakeLineBox(this, QRect(kMargin, 76, kPanelWidth - 3 * kMargin - 142 + 8, 26));
    nameBox_->setObjectName(QStringLiteral("编辑框18"));
    nameBox_->setAccessibleName(Tr("找到的文件名"));
    openLink_ = new LinkLabel(Tr("打开"), this, 13);
    openLink_->setObjectName(QStringLiteral("超级链接框5"));
    openLink_->move(kMargin + 2, 116);
    save_ = new TextButton(Tr("保存文件"), ButtonSize(Tr("保存文件"), QSize(88, 28)), true, this);
    save_->setObjectName(QStringLiteral("图形按钮27"));
    save_->setAccessibleName(Tr("保存找到的文件"));
    save_->move(kMargin + 2 + openLink_->width() + 18, 112);
    auto* check = MakeLabel(Tr("你还可以检查:"), this, 12, false, Muted());
    check->setObjectName(QStringLiteral("标签17"));
    check->move(kMargin, 156);
    hiddenSpace_ = new LinkLabel(Tr("隐藏空间"), this);
    hiddenSpace_->setObjectName(QStringLiteral("超级链接框6"));
    hiddenSpace_->move(kMargin + check->width() + 4, 156);
    OnLeftClick(openLink_, this, [this] { emit openClicked(); });
    connect(picture_, &PictureBox::doubleClicked, this, &FoundFilePage::openClicked);
    connect(save_, &QAbstractButton::clicked, this, &FoundFilePage::saveClicked);
    OnLeftClick(hiddenSpace_, this, [this] { emit hiddenSpaceClicked(); });
}

void FoundFilePage::showFile(const QString& name, const QPixmap& picture, const QString& typeText)
{
    title_->setText(Tr("找到隐藏的文件"));
    title_->adjustSize();
    name_ = name;
    SetElidedText(nameBox_, name);
    if (!picture.isNull()) {
        // A found picture fills the frame, scaled down to fit when larger.
        picture_->setGeometry(11, 11, 120, 120);
        QPixmap shown = picture;
        const QSizeF own = picture.deviceIndependentSize();
        const bool fits = own.width() <= picture_->width() && own.height() <= picture_->height();
        if (!fits) {
            const qreal dpr = devicePixelRatioF();
            shown = picture.scaled(picture_->size() * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            shown.setDevicePixelRatio(dpr);
        }
        picture_->setPicture(shown, false);
        type_->hide();
    } else {
        // The file icon in the upper part of the frame, its type written below the tile.
        picture_->setGeometry(11, 6, 120, 96);
        picture_->setPicture(skins::ContentIcon(skins::Content::File, 72, devicePixelRatioF()), false);
        type_->setText(type_->fontMetrics().elidedText(typeText, Qt::ElideRight, type_->width() - 4));
        type_->show();
    }
}

void FoundFilePage::showLocked()
{
    title_->setText(Tr("找到加密的文件"));
    title_->adjustSize();
    name_.clear();
    nameBox_->setText(Tr("文件名已加密，打开或保存时输入密码"));
    nameBox_->setCursorPosition(0);
    nameBox_->setToolTip(QString());
    picture_->setGeometry(11, 6, 120, 96);
    picture_->setPicture(skins::ContentIcon(skins::Content::File, 72, devicePixelRatioF()), false);
    type_->setText(Tr("已加密"));
    type_->show();
}

}  // namespace lumivex::windows
