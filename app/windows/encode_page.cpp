#include "encode_page.h"

#include "core/paths.h"
#include "core/tr.h"

#include <QKeyEvent>
#include <QSignalBlocker>

namespace lumivex::windows {

namespace {

// The summary line at the page's foot.
constexpr int kSummaryLeft = 14;
constexpr int kSummaryTop = 209;
constexpr int kSummaryHeight = 22;

QLabel* CapacityLabel(QWidget* parent, bool value)
{
    QLabel* label = MakeLabel(QString(), parent, 12, value, value ? skins::palette::Accent() : skins::palette::Muted());
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

}  // namespace

EncodePage::EncodePage(QWidget* parent) : QWidget(parent)
{
    // The strip is wider than the panel; the navigation buttons scroll it by 445 pixels.
    strip_ = new QWidget(this);
    strip_->setObjectName(QStringLiteral("写入按钮滚动底部"));
    strip_->setGeometry(-1, 27, 792, 200);

    fileButton_ = new SkinButton(skins::Skin::BigFile, strip_);
    fileButton_->setObjectName(QStringLiteral("图形按钮3"));
    fileButton_->move(40, 8);
    textButton_ = new SkinButton(skins::Skin::BigText, strip_);
    textButton_->setObjectName(QStringLiteral("图形按钮4"));
    textButton_->move(258, 8);
    markButton_ = new SkinButton(skins::Skin::BigMark, strip_);
    markButton_->setObjectName(QStringLiteral("图形按钮6"));
    markButton_->move(481, 8);
    connect(fileButton_, &QAbstractButton::clicked, this, &EncodePage::writeFileClicked);
    connect(textButton_, &QAbstractButton::clicked, this, &EncodePage::writeTextClicked);
    connect(markButton_, &QAbstractButton::clicked, this, &EncodePage::writeMarkClicked);

    // The capacity figures sit in the lower part of each big button.
    depthLabel_ = CapacityLabel(strip_, false);
    depthLabel_->setObjectName(QStringLiteral("标签1"));
    fileCapacity_ = CapacityLabel(strip_, true);
    fileCapacity_->setObjectName(QStringLiteral("编辑框1"));
    fileSuffix_ = CapacityLabel(strip_, false);
    fileSuffix_->setText(Tr("的文件"));
    fileSuffix_->setObjectName(QStringLiteral("标签3"));
    depthUp_ = new SkinButton(skins::Skin::DepthUp, strip_);
    depthUp_->setObjectName(QStringLiteral("图形按钮15"));
    depthDown_ = new SkinButton(skins::Skin::DepthDown, strip_);
    depthDown_->setObjectName(QStringLiteral("图形按钮16"));
    connect(depthUp_, &QAbstractButton::clicked, this, &EncodePage::depthUpClicked);
    connect(depthDown_, &QAbstractButton::clicked, this, &EncodePage::depthDownClicked);

    textLead_ = CapacityLabel(strip_, false);
    textLead_->setText(Tr("写入最多"));
    textLead_->setObjectName(QStringLiteral("标签6"));
    textCapacity_ = CapacityLabel(strip_, true);
    textCapacity_->setObjectName(QStringLiteral("编辑框2"));
    textSuffix_ = CapacityLabel(strip_, false);
    textSuffix_->setText(Tr("的文本"));
    textSuffix_->setObjectName(QStringLiteral("标签4"));

    markLead_ = CapacityLabel(strip_, false);
    markLead_->setText(Tr("写入最大"));
    markLead_->setObjectName(QStringLiteral("标签5"));
    markSide_ = CapacityLabel(strip_, true);
    markSide_->setObjectName(QStringLiteral("编辑框4"));
    markSuffix_ = CapacityLabel(strip_, false);
    markSuffix_->setText(Tr("的隐藏水印"));
    markSuffix_->setObjectName(QStringLiteral("标签7"));

    navRight_ = new SkinButton(skins::Skin::NavRight, this);
    navRight_->setObjectName(QStringLiteral("右导航按钮"));
    navRight_->move(456, 80);
    navLeft_ = new SkinButton(skins::Skin::NavLeft, this);
    navLeft_->setObjectName(QStringLiteral("右导航按钮1"));
    navLeft_->move(8, 80);
    navLeft_->hide();
    connect(navRight_, &QAbstractButton::clicked, this, &EncodePage::scrollStripLeft);
    connect(navLeft_, &QAbstractButton::clicked, this, &EncodePage::scrollStripRight);
    // The keyboard scrolls the strip by the focus instead (eventFilter).
    navRight_->setFocusPolicy(Qt::NoFocus);
    navLeft_->setFocusPolicy(Qt::NoFocus);
    for (QWidget* onStrip : std::initializer_list<QWidget*>{fileButton_, depthUp_, depthDown_, textButton_, markButton_})
        onStrip->installEventFilter(this);

    summary_ = MakeLineBox(this, QRect(kSummaryLeft, kSummaryTop, kPanelWidth - 2 * kSummaryLeft, kSummaryHeight));
    summary_->setObjectName(QStringLiteral("编辑框9"));
    summary_->setAccessibleName(Tr("图片信息（按空格或回车查看隐藏的图片）"));
    summary_->installEventFilter(this);
    // The write-file button writes at once, so its note stands here, where it is chosen.
    transparencyNote_ = MakeTransparencyNote(summary_);
    transparencyNote_->move(summary_->width() - transparencyNote_->width() - 8,
                            (summary_->height() - transparencyNote_->height()) / 2);

    // Left of the summary line, under the file figures; shown only for a JPEG.
    jpegChoice_ = new TickBox(this);
    jpegChoice_->setObjectName(QStringLiteral("JPEG选择框"));
    jpegChoice_->setToolTip(Tr("写入后仍是同一张 JPEG 照片，大小几乎不变。嵌入的内容在文件被原样复制时保留，"
                               "重新压缩、缩放或编辑后丢失"));
    jpegChoice_->hide();
    connect(jpegChoice_, &QAbstractButton::toggled, this, &EncodePage::keepJpegToggled);

    stripTimer_.setInterval(AnimationClock().stripTickMs);
    connect(&stripTimer_, &QTimer::timeout, this, &EncodePage::stripTick);

    showCapacity(0, 0, 0, 0);
    depthLabel_->clear();
    fileCapacity_->clear();
    textCapacity_->clear();
    markSide_->clear();
}

void EncodePage::showFileCapacity(int depth, qint64 fileCapacity)
{
    depthLabel_->setText(Tr("写入最大 (深度:%1)").arg(depth));
    fileCapacity_->setText(FormatSize(fileCapacity));
    const int centre = fileButton_->x() + fileButton_->width() / 2;
    const int line1 = fileButton_->y() + 127;
    const int line2 = fileButton_->y() + 148;
    depthLabel_->adjustSize();
    // The depth arrows stand right of the depth text, one above the other.
    const int arrowsWidth = 16 + 4;
    const int x = centre - (depthLabel_->width() + arrowsWidth) / 2;
    depthLabel_->move(x, line1);
    depthUp_->move(x + depthLabel_->width() + 4, line1 + 1);
    depthDown_->move(x + depthLabel_->width() + 4, line1 + 10);
    CentreRow({fileCapacity_, fileSuffix_}, centre, line2);
}

void EncodePage::showCapacity(int depth, qint64 fileCapacity, int textCapacity, int markSide)
{
    showFileCapacity(depth, fileCapacity);
    textCapacity_->setText(Tr("%1字").arg(textCapacity));
    markSide_->setText(QStringLiteral("%1 x %1 px").arg(markSide));
    centreTextCapacity();
    const int line1 = markButton_->y() + 127;
    const int line2 = markButton_->y() + 148;
    const int markCentre = markButton_->x() + markButton_->width() / 2;
    CentreRow({markLead_}, markCentre, line1);
    CentreRow({markSide_, markSuffix_}, markCentre, line2);
}

void EncodePage::showJpegTextCapacity(qint64 bytes)
{
    textCapacity_->setText(FormatSize(qMax<qint64>(0, bytes)));
    centreTextCapacity();
}

void EncodePage::centreTextCapacity()
{
    const int textCentre = textButton_->x() + textButton_->width() / 2;
    CentreRow({textLead_}, textCentre, textButton_->y() + 127);
    CentreRow({textCapacity_, textSuffix_}, textCentre, textButton_->y() + 148);
}

void EncodePage::showJpegChoice(bool shown, bool kept, qint64 fileCapacity)
{
    {
        const QSignalBlocker quiet(jpegChoice_);
        jpegChoice_->setChecked(kept);
    }
    jpegChoice_->setParts(Tr("保持 JPEG"), FormatSize(qMax<qint64>(0, fileCapacity)), Tr("的文件"));
    jpegChoice_->move(kSummaryLeft, kSummaryTop + (kSummaryHeight - jpegChoice_->height()) / 2);
    jpegChoice_->setVisible(shown);
    const int left = shown ? kSummaryLeft + jpegChoice_->width() + 8 : kSummaryLeft;
    summary_->setGeometry(left, kSummaryTop, kPanelWidth - kSummaryLeft - left, kSummaryHeight);
    transparencyNote_->move(summary_->width() - transparencyNote_->width() - 8,
                            (summary_->height() - transparencyNote_->height()) / 2);
    // The figures that do not apply while the JPEG is kept stand back.
    const bool dimmed = shown && kept;
    for (QLabel* label : {depthLabel_, fileCapacity_, fileSuffix_}) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText,
                     dimmed ? skins::palette::Faint() : label == fileCapacity_ ? skins::palette::Accent() : skins::palette::Muted());
        label->setPalette(pal);
    }
}

void EncodePage::setSummary(const QString& text)
{
    summary_->setText(text);
    summary_->setCursorPosition(0);
}

void EncodePage::setTransparencyNoteVisible(bool visible)
{
    transparencyNote_->setVisible(visible);
    // The summary's text ends before the note.
    summary_->setTextMargins(0, 0, visible ? transparencyNote_->width() + 12 : 0, 0);
}

QString EncodePage::summary() const
{
    return summary_->text();
}

void EncodePage::scrollStripLeft()
{
    navRight_->hide();
    navLeft_->show();
    StartStripScroll(scroll_, true);
    stripTimer_.start();
}

void EncodePage::scrollStripRight()
{
    navLeft_->hide();
    navRight_->show();
    StartStripScroll(scroll_, false);
    stripTimer_.start();
}

int EncodePage::stripLeft() const
{
    return strip_->x();
}

void EncodePage::stripTick()
{
    const int left = StripScrollTick(scroll_, strip_->x());
    strip_->move(left, strip_->y());
    if (!scroll_.running) {
        stripTimer_.stop();
        emit stripStopped();
    }
}

bool EncodePage::eventFilter(QObject* watched, QEvent* event)
{
    // A write button taking the keyboard's focus is scrolled into view: the watermark
    // button shows at the strip's right end, the file and text buttons at its left end.
    if (event->type() == QEvent::FocusIn && watched->parent() == strip_) {
        if (watched == markButton_ && !navRight_->isHidden())
            scrollStripLeft();
        else if (watched != markButton_ && !navLeft_->isHidden())
            scrollStripRight();
    }
    if (watched == summary_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit planeViewRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace lumivex::windows
