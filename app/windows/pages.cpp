/*
 * Builds the operation panel's pages out of child widgets and turns clicks on their buttons and
 * links into signals, leaving the work itself to whoever is connected. The encode page and the
 * titled pages place their controls at fixed pixel positions, while the about page uses layouts.
 * Constructors create and connect the widgets; the show and set methods later fill in texts and
 * pictures, and some getters read the value straight back from the widget that displays it. The
 * encode page also runs a timer that slides its wide button strip sideways. Because little is laid
 * out automatically, a label whose text changes has to be resized, and in the capacity rows moved
 * again, by the method that changed it.
 */
#include "pages.h"

#include "core/paths.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace lumivex::windows {

namespace {

using skins::palette::Accent;
using skins::palette::Ink;
using skins::palette::Muted;

// These two fix the horizontal grid of the pages: controls set against the right margin end at x =
// 484 - 24 = 460, and a box spanning both margins is 484 - 48 = 436 wide.
constexpr int kPanelWidth = 484;
constexpr int kMargin = 24;

// A flat one-line read-only box.
QLineEdit* MakeLineBox(QWidget* parent, const QRect& geometry)
{
    auto* box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setFrame(false);
    box->setFont(skins::UiFont(12));
    box->setGeometry(geometry);
    box->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(245,247,249); color: rgb(70,82,94);"
                                      " border: 1px solid rgb(232,236,240); border-radius: 6px; padding: 0 8px; }"));
    return box;
}

QPlainTextEdit* MakeTextBox(QWidget* parent, const QRect& geometry, bool readOnly)
{
    auto* box = new QPlainTextEdit(parent);
    box->setReadOnly(readOnly);
    box->setFont(skins::UiFont(13));
    box->setGeometry(geometry);
    box->setFrameShape(QFrame::NoFrame);
    box->setStyleSheet(QStringLiteral("QPlainTextEdit { background: rgb(247,249,251); color: rgb(38,50,60);"
                                      " border: 1px solid rgb(226,230,234); border-radius: 8px; padding: 4px; }"));
    return box;
}

QLabel* MakeIcon(skins::Content kind, int side, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFixedSize(side, side);
    // The icon is requested for the parent's pixel ratio so that it suits the screen the page is
    // on. The parent is dereferenced here and so must not be null.
    label->setPixmap(skins::ContentIcon(kind, side, parent->devicePixelRatioF()));
    return label;
}

// Places labels side by side, centred on centreX, with a small gap.
void CentreRow(const QList<QWidget*>& widgets, int centreX, int y, int gap = 4)
{
    // The total width has to be known before anything is placed, hence two passes. With widths 40
    // and 60 and a gap of 4 the row is 104 wide, so the first widget starts at centreX - 52 and
    // the second at centreX - 8.
    int width = 0;
    for (QWidget* w : widgets) {
        // Labels are resized to their present text first, since setText alone leaves the old size
        // on a label outside a layout. Other widgets keep the size they came with.
        if (auto* label = qobject_cast<QLabel*>(w))
            label->adjustSize();
        width += w->width();
    }
    width += gap * (int(widgets.size()) - 1);
    int x = centreX - width / 2;
    for (QWidget* w : widgets) {
        // Each widget is centred vertically in an 18-pixel line, so one that is 16 high sits 1
        // pixel below y, and labels of different heights still line up.
        w->move(x, y + (18 - w->height()) / 2);
        x += w->width() + gap;
    }
}

QLabel* CapacityLabel(QWidget* parent, bool value)
{
    QLabel* label = MakeLabel(QString(), parent, 12, value, value ? Accent() : Muted());
    // These labels lie on top of the big buttons as siblings, not children. Letting mouse events
    // through keeps the whole button clickable, including the part under the text.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

}  // namespace

int PageHeight(InnerPage page)
{
    // The heights are listed in the order of InnerPage, because the enum value is the index:
    // FoundText is 1 and gives 260. A page inserted into the enum needs its height at the same
    // place here and a larger kInnerPageCount.
    static const int heights[kInnerPageCount] = {235, 260, 180, 210, 210, 205, 245, 250, 190};
    // A value outside the enum gives height 0 instead of reading past the table.
    const int index = int(page);
    return index >= 0 && index < kInnerPageCount ? heights[index] : 0;
}

// --- encode page -----------------------------------------------------------------------

EncodePage::EncodePage(QWidget* parent) : QWidget(parent)
{
    // The strip is wider than the panel; the navigation buttons scroll it by 445 pixels.
    strip_ = new QWidget(this);
    strip_->setObjectName(QStringLiteral("写入按钮滚动底部"));
    // The strip starts at x = -1, so the file button at 40 appears at 39 on the page, and the
    // watermark button at 481 starts beyond the 456 where the right navigation button stands.
    // Moved left by 445 pixels the strip is at -446, which brings the watermark button to 35.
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
    fileSuffix_->setText(QStringLiteral("的文件"));
    fileSuffix_->setObjectName(QStringLiteral("标签3"));
    // Unlike the capacity labels, the depth arrows are buttons of their own and take their clicks
    // instead of passing them to the file button beneath.
    depthUp_ = new SkinButton(skins::Skin::DepthUp, strip_);
    depthUp_->setObjectName(QStringLiteral("图形按钮15"));
    depthDown_ = new SkinButton(skins::Skin::DepthDown, strip_);
    depthDown_->setObjectName(QStringLiteral("图形按钮16"));
    connect(depthUp_, &QAbstractButton::clicked, this, &EncodePage::depthUpClicked);
    connect(depthDown_, &QAbstractButton::clicked, this, &EncodePage::depthDownClicked);

    textLead_ = CapacityLabel(strip_, false);
    textLead_->setText(QStringLiteral("写入最多"));
    textLead_->setObjectName(QStringLiteral("标签6"));
    textCapacity_ = CapacityLabel(strip_, true);
    textCapacity_->setObjectName(QStringLiteral("编辑框2"));
    textSuffix_ = CapacityLabel(strip_, false);
    textSuffix_->setText(QStringLiteral("的文本"));
    textSuffix_->setObjectName(QStringLiteral("标签4"));

    markLead_ = CapacityLabel(strip_, false);
    markLead_->setText(QStringLiteral("写入最大"));
    markLead_->setObjectName(QStringLiteral("标签5"));
    markSide_ = CapacityLabel(strip_, true);
    markSide_->setObjectName(QStringLiteral("编辑框4"));
    markSuffix_ = CapacityLabel(strip_, false);
    markSuffix_->setText(QStringLiteral("的隐藏水印"));
    markSuffix_->setObjectName(QStringLiteral("标签7"));

    // The navigation buttons are children of the page, not of the strip, so they stay in place
    // while it slides. Being created after the strip, they are also stacked above it.
    navRight_ = new SkinButton(skins::Skin::NavRight, this);
    navRight_->setObjectName(QStringLiteral("右导航按钮"));
    navRight_->move(456, 80);
    navLeft_ = new SkinButton(skins::Skin::NavLeft, this);
    navLeft_->setObjectName(QStringLiteral("右导航按钮1"));
    navLeft_->move(8, 80);
    // The strip begins at its left end, so there is nothing to scroll back to yet. From here on
    // the two scroll methods keep exactly one of the navigation buttons shown.
    navLeft_->hide();
    connect(navRight_, &QAbstractButton::clicked, this, &EncodePage::scrollStripLeft);
    connect(navLeft_, &QAbstractButton::clicked, this, &EncodePage::scrollStripRight);

    // The strip reaches down to y = 27 + 200 = 227 and overlaps this box, which starts at 209. The
    // box stays in front because it is created later.
    summary_ = MakeLineBox(this, QRect(14, 209, kPanelWidth - 28, 22));
    summary_->setObjectName(QStringLiteral("编辑框9"));

    stripTimer_.setInterval(AnimationClock().stripTickMs);
    connect(&stripTimer_, &QTimer::timeout, this, &EncodePage::stripTick);

    // Running the normal update once puts the fixed words and the depth arrows in their places.
    // The four figures are then cleared, so the page shows no zeros before a picture's capacity is
    // known. Clearing does not move anything; the next showCapacity call lays the rows out again.
    showCapacity(0, 0, 0, 0);
    depthLabel_->clear();
    fileCapacity_->clear();
    textCapacity_->clear();
    markSide_->clear();
}

void EncodePage::showFileCapacity(int depth, qint64 fileCapacity)
{
    depthLabel_->setText(QStringLiteral("写入最大 (深度:%1)").arg(depth));
    fileCapacity_->setText(FormatSize(fileCapacity));
    // Positions are derived from the file button, so the texts follow if it is moved within the
    // strip. With the button at y = 8 the two lines are at 135 and 156.
    const int centre = fileButton_->x() + fileButton_->width() / 2;
    const int line1 = fileButton_->y() + 127;
    const int line2 = fileButton_->y() + 148;
    // The label must take the size of its new text before its width is used below; otherwise the
    // arrows would be placed by the previous text.
    depthLabel_->adjustSize();
    // The depth arrows stand right of the depth text, one above the other.
    const int arrowsWidth = 16 + 4;
    // Text and arrows are centred as one block, counting 16 pixels for an arrow and 4 for the gap.
    // A text 100 wide makes a block of 120, so it starts at centre - 60 and the arrows stand at
    // centre + 44.
    const int x = centre - (depthLabel_->width() + arrowsWidth) / 2;
    depthLabel_->move(x, line1);
    depthUp_->move(x + depthLabel_->width() + 4, line1 + 1);
    depthDown_->move(x + depthLabel_->width() + 4, line1 + 10);
    CentreRow({fileCapacity_, fileSuffix_}, centre, line2);
}

void EncodePage::showCapacity(int depth, qint64 fileCapacity, int textCapacity, int markSide)
{
    // The file figures have their own method so that they can be updated alone, without touching
    // the text and watermark figures, which take no part in the depth.
    showFileCapacity(depth, fileCapacity);
    textCapacity_->setText(QString::number(textCapacity) + QStringLiteral("字"));
    markSide_->setText(QStringLiteral("%1 x %1 px").arg(markSide));
    // Both lines are measured from the text button and used for the watermark button too, which
    // works because the two share the same y.
    const int line1 = textButton_->y() + 127;
    const int line2 = textButton_->y() + 148;
    const int textCentre = textButton_->x() + textButton_->width() / 2;
    CentreRow({textLead_}, textCentre, line1);
    CentreRow({textCapacity_, textSuffix_}, textCentre, line2);
    const int markCentre = markButton_->x() + markButton_->width() / 2;
    CentreRow({markLead_}, markCentre, line1);
    CentreRow({markSide_, markSuffix_}, markCentre, line2);
}

void EncodePage::setSummary(const QString& text)
{
    summary_->setText(text);
    // setText leaves the cursor at the end, which would scroll a long summary to its tail. Moving
    // it to 0 shows the beginning.
    summary_->setCursorPosition(0);
}

QString EncodePage::summary() const
{
    return summary_->text();
}

void EncodePage::scrollStripLeft()
{
    // The buttons are swapped before the movement starts, so the same direction cannot be clicked
    // twice, while the opposite one is available at once. Clicking it midway reverses the slide
    // from where the strip is, since stripTick works from the strip's current position.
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
    // The next position is computed from where the strip really is, and the call also updates
    // scroll_. The running flag is therefore tested only after the move, so that the last step is
    // still applied before the timer stops.
    const int left = StripScrollTick(scroll_, strip_->x());
    strip_->move(left, strip_->y());
    if (!scroll_.running)
        stripTimer_.stop();
}

// --- titled pages -----------------------------------------------------------------------

TitledPage::TitledPage(const QString& title, bool hasBack, int top, QWidget* parent) : QWidget(parent)
{
    title_ = MakeLabel(title, this, 15, true);
    title_->move(kMargin, top);
    // back_ stays null on a page without a back button, so a derived constructor may use it only
    // if it passed true for hasBack. The button ends at the right margin and sits 2 pixels above
    // the title's top.
    if (hasBack) {
        back_ = new SkinButton(skins::Skin::Back, this);
        back_->move(kPanelWidth - kMargin - back_->width(), top - 2);
        connect(back_, &QAbstractButton::clicked, this, &TitledPage::backClicked);
    }
}

FoundTextPage::FoundTextPage(QWidget* parent) : TitledPage(QStringLiteral("找到隐藏的文本"), false, 38, parent)
{
    // The title starts at 38 here, and at 18 on the pages with a back button, because the panel
    // shows its top buttons over this page.
    text_ = MakeTextBox(this, QRect(kMargin, 68, kPanelWidth - 2 * kMargin, 130), true);
    text_->setObjectName(QStringLiteral("编辑框16"));
    copy_ = new TextButton(QStringLiteral("复制"), QSize(72, 28), true, this);
    copy_->setObjectName(QStringLiteral("图形按钮22"));
    copy_->move(kMargin, 210);
    rewrite_ = new TextButton(QStringLiteral("修改后写入"), QSize(96, 28), false, this);
    rewrite_->setObjectName(QStringLiteral("图形按钮23"));
    rewrite_->move(kMargin + 80, 210);
    copied_ = MakeLabel(QStringLiteral("已经复制到剪贴板"), this, 12, false, QColor(60, 160, 110));
    copied_->setObjectName(QStringLiteral("编辑框17"));
    copied_->move(kMargin + 186, 215);
    // The note that the text was copied starts hidden; its place right of the two buttons is kept
    // free for it, as they end at 24 + 80 + 96 = 200 and it begins at 210.
    copied_->hide();
    auto* check = MakeLabel(QStringLiteral("你还可以检查:"), this, 12, false, Muted());
    hiddenSpace_ = new LinkLabel(QStringLiteral("隐藏空间"), this);
    hiddenSpace_->setObjectName(QStringLiteral("超级链接框4"));
    // This pair is laid out from the right: the link ends at the margin and the lead text ends 4
    // pixels before it. Both widths are read here, so the texts must be set before this point.
    check->move(kPanelWidth - kMargin - check->width() - hiddenSpace_->width() - 4, 215);
    hiddenSpace_->move(kPanelWidth - kMargin - hiddenSpace_->width(), 215);
    connect(copy_, &QAbstractButton::clicked, this, &FoundTextPage::copyClicked);
    connect(rewrite_, &QAbstractButton::clicked, this, &FoundTextPage::rewriteClicked);
    connect(hiddenSpace_, &LinkLabel::clicked, this, [this](Qt::MouseButton b) {
        // The link reports which mouse button was used, and the other buttons are ignored here.
        if (b == Qt::LeftButton)
            emit hiddenSpaceClicked();
    });
}

void FoundTextPage::setText(const QString& text)
{
    text_->setPlainText(text);
}

QString FoundTextPage::text() const
{
    // This reads the box's contents, not a stored copy of what setText received. Qt separates the
    // lines with LF, so a text set with CR LF does not come back identical.
    return text_->toPlainText();
}

TooLargePage::TooLargePage(QWidget* parent) : TitledPage(QStringLiteral("文件太长无法写入图片"), true, 18, parent)
{
    back_->setObjectName(QStringLiteral("图形按钮5"));
    // Only the text colour is replaced in a copy of the title's own palette, which leaves its
    // other colours as they were.
    title_->setPalette([&] {
        QPalette pal = title_->palette();
        pal.setColor(QPalette::WindowText, QColor(196, 70, 60));
        return pal;
    }());
    MakeIcon(skins::Content::Warning, 56, this)->move(kMargin, 60);
    text_ = MakeLabel(QString(), this, 13, false, Ink());
    text_->setObjectName(QStringLiteral("编辑框3"));
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The message has a fixed area of 364 by 96 beside the icon. It wraps within that width, but
    // the label does not grow, so a text needing more than 96 pixels of height is cut off.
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

WriteTextPage::WriteTextPage(QWidget* parent) : TitledPage(QStringLiteral("写入文本"), true, 18, parent)
{
    back_->setObjectName(QStringLiteral("图形按钮8"));
    // The box is the editable counterpart of the one on the found-text page. It runs from x = 34
    // to 450, 10 pixels inside each margin.
    text_ = MakeTextBox(this, QRect(kMargin + 10, 58, 416, 88), false);
    text_->setObjectName(QStringLiteral("编辑框5"));
}

WriteResultPage::WriteResultPage(QWidget* parent) : TitledPage(QString(), true, 18, parent)
{
    back_->setObjectName(QStringLiteral("图形按钮19"));
    title_->setObjectName(QStringLiteral("标签8"));
    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("图片框2"));
    icon_->setGeometry(kMargin, 60, 72, 72);
    auto* lead = MakeLabel(QStringLiteral("处理后的图片在原图所在目录下："), this, 12, false, Muted());
    lead->setObjectName(QStringLiteral("编辑框10"));
    lead->move(kMargin + 90, 60);
    path_ = MakeLineBox(this, QRect(kMargin + 90, 84, kPanelWidth - 2 * kMargin - 90, 26));
    path_->setObjectName(QStringLiteral("编辑框11"));
    openLink_ = new LinkLabel(QStringLiteral("打开"), this, 13);
    openLink_->setObjectName(QStringLiteral("超级链接框1"));
    openLink_->move(kMargin + 92, 124);
    loadLink_ = new LinkLabel(QStringLiteral("载入"), this, 13);
    loadLink_->setObjectName(QStringLiteral("超级链接框9"));
    loadLink_->move(kMargin + 92 + openLink_->width() + 18, 124);
    saveAs_ = new TextButton(QStringLiteral("另存为"), QSize(84, 28), true, this);
    saveAs_->setObjectName(QStringLiteral("图形按钮18"));
    saveAs_->move(kPanelWidth - kMargin - 84, 120);
    connect(openLink_, &LinkLabel::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton)
            emit openClicked();
    });
    connect(loadLink_, &LinkLabel::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton)
            emit loadClicked();
    });
    connect(saveAs_, &QAbstractButton::clicked, this, &WriteResultPage::saveAsClicked);
}

void WriteResultPage::showResult(const QString& output, ResultKind kind)
{
    path_->setText(output);
    path_->setCursorPosition(0);
    const bool text = kind == ResultKind::Text;
    // The title is created empty because its wording depends on what was written. It needs
    // adjustSize afterwards, or it would keep the size of the empty label.
    title_->setText(text ? QStringLiteral("成功把文本写入图片") : QStringLiteral("成功把文件写入图片"));
    title_->adjustSize();
    icon_->setPixmap(skins::ContentIcon(text ? skins::Content::Text : skins::Content::File, 72, devicePixelRatioF()));
}

QString WriteResultPage::output() const
{
    // The path box is the page's only record of the output path, so whatever is put into it is
    // also what callers get as the output.
    return path_->text();
}

SpectrumPage::SpectrumPage(QWidget* parent) : TitledPage(QStringLiteral("查看图片隐藏空间"), false, 38, parent)
{
    note_ = MakeLabel(QStringLiteral("(未检测到图片中有嵌入文件或文本)"), this, 12, false, Muted());
    note_->setObjectName(QStringLiteral("标签12"));
    // The note follows the title on the same line, so its position depends on the title's width at
    // construction.
    note_->move(kMargin + title_->width() + 10, 42);
    note_->hide();
    auto* frame = new QLabel(this);
    frame->setGeometry((kPanelWidth - 160) / 2, 72, 160, 160);
    frame->setPixmap(skins::ContentIcon(skins::Content::Picture, 160, devicePixelRatioF()));
}

void SpectrumPage::setNoteVisible(bool visible)
{
    note_->setVisible(visible);
}

bool SpectrumPage::noteVisible() const
{
    // isHidden tells whether the note itself was hidden. isVisible would also be false whenever
    // the page is not on screen, even with the note switched on.
    return !note_->isHidden();
}

FoundFilePage::FoundFilePage(QWidget* parent) : TitledPage(QStringLiteral("找到隐藏的文件"), false, 38, parent)
{
    title_->setObjectName(QStringLiteral("标签16"));
    auto* frame = new QWidget(this);
    frame->setGeometry(kPanelWidth - kMargin - 142, 36, 142, 142);
    // A style sheet without a selector also applies to the child widgets. That is why the type
    // label, which lies over the lower part of the picture, sets a transparent background of its
    // own; otherwise it would cover the icon with a grey bar.
    frame->setStyleSheet(QStringLiteral("background: rgb(245,247,249); border-radius: 10px;"));
    picture_ = new PictureBox(frame);
    picture_->setObjectName(QStringLiteral("图片框9"));
    picture_->setGeometry(11, 11, 120, 120);
    type_ = MakeLabel(QString(), frame, 13, true, Accent());
    type_->setObjectName(QStringLiteral("标签18"));
    type_->setAlignment(Qt::AlignCenter);
    type_->setStyleSheet(QStringLiteral("background: transparent;"));
    type_->setGeometry(0, 104, 142, 24);
    // The width is 484 - 72 - 142 + 8 = 278, so the box ends at x = 302 and leaves 16 pixels
    // before the picture frame at 318.
    name_ = MakeLineBox(this, QRect(kMargin, 76, kPanelWidth - 3 * kMargin - 142 + 8, 26));
    name_->setObjectName(QStringLiteral("编辑框18"));
    auto* open = new LinkLabel(QStringLiteral("打开"), this, 13);
    open->setObjectName(QStringLiteral("超级链接框5"));
    open->move(kMargin + 2, 116);
    auto* save = new TextButton(QStringLiteral("保存文件"), QSize(88, 28), true, this);
    save->setObjectName(QStringLiteral("图形按钮27"));
    save->move(kMargin + 2 + open->width() + 18, 112);
    auto* check = MakeLabel(QStringLiteral("你还可以检查:"), this, 12, false, Muted());
    check->setObjectName(QStringLiteral("标签17"));
    check->move(kMargin, 156);
    auto* space = new LinkLabel(QStringLiteral("隐藏空间"), this);
    space->setObjectName(QStringLiteral("超级链接框6"));
    space->move(kMargin + check->width() + 4, 156);
    connect(open, &LinkLabel::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton)
            emit openClicked();
    });
    // Double-clicking the picture gives the same command as the open link.
    connect(picture_, &PictureBox::doubleClicked, this, &FoundFilePage::openClicked);
    connect(save, &QAbstractButton::clicked, this, &FoundFilePage::saveClicked);
    connect(space, &LinkLabel::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton)
            emit hiddenSpaceClicked();
    });
}

void FoundFilePage::showFile(const QString& name, const QPixmap& picture, const QString& typeText)
{
    // The title is set again each time because showLocked may have replaced it.
    title_->setText(QStringLiteral("找到隐藏的文件"));
    name_->setText(name);
    name_->setCursorPosition(0);
    if (!picture.isNull()) {
        // A found picture fills the frame, scaled down to fit when larger.
        QPixmap shown = picture;
        const QSizeF own = picture.deviceIndependentSize();
        // Sizes are compared in device-independent pixels, the unit of the widget's own size. A
        // picture that fits is passed on unscaled.
        const bool fits = own.width() <= picture_->width() && own.height() <= picture_->height();
        if (!fits) {
            const qreal dpr = devicePixelRatioF();
            // Scaling goes to physical pixels, and the ratio is then recorded on the result so
            // that it displays at the intended size. A 400 by 200 picture in the 120 by 120 box
            // becomes 240 by 120 pixels at ratio 2, shown as 120 by 60.
            shown = picture.scaled(picture_->size() * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            shown.setDevicePixelRatio(dpr);
        }
        picture_->setPicture(shown, false);
        type_->hide();
    } else {
        picture_->setPicture(skins::ContentIcon(skins::Content::File, 84, devicePixelRatioF()), false);
        // Without a preview the file icon takes the picture's place and the type text is laid over
        // it. A null picture is thus the normal way to show a file that has none.
        type_->setText(typeText);
        type_->show();
    }
}

void FoundFilePage::showLocked()
{
    title_->setText(QStringLiteral("找到加密的文件"));
    // This notice goes into the same box as a real name, so name() returns it while the locked
    // state is shown and must not be taken for a file name then.
    name_->setText(QStringLiteral("文件名已加密，打开或保存时输入密码"));
    name_->setCursorPosition(0);
    picture_->setPicture(skins::ContentIcon(skins::Content::File, 84, devicePixelRatioF()), false);
    type_->setText(QStringLiteral("已加密"));
    // An earlier showFile with a picture may have hidden the label, so it has to be shown again
    // here.
    type_->show();
}

QString FoundFilePage::name() const
{
    return name_->text();
}

// --- about page ---------------------------------------------------------------------------

AboutPage::AboutPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("拖动窗口用底图8"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, 22, kMargin, 0);
    column->setSpacing(12);
    column->setAlignment(Qt::AlignTop);

    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    auto* logo = new QLabel(this);
    // The logo is rendered at physical size and then marked with the ratio, so at 1.5 it has 78
    // pixels a side but still fills the 52-pixel label sharply.
    QPixmap logoPicture = QPixmap::fromImage(skins::AppIconImage(qRound(52 * devicePixelRatioF())));
    logoPicture.setDevicePixelRatio(devicePixelRatioF());
    logo->setPixmap(logoPicture);
    logo->setFixedSize(52, 52);
    header->addWidget(logo);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(MakeLabel(QStringLiteral("Lumivex 岚纹"), this, 20, true));
    names->addWidget(MakeLabel(QStringLiteral("Beta · 把文件、文本和水印藏进图片"), this, 12, false, Muted()));
    header->addLayout(names);
    header->addStretch();
    column->addLayout(header);

    auto text = [this](const QString& name, const QString& content, const QColor& color = Ink()) {
        // The texts keep their CR LF line breaks; a label breaks at LF.
        QString shown = content;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QLabel* label = MakeLabel(shown, this, 12, false, color);
        label->setObjectName(name);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setCursor(Qt::IBeamCursor);
        return label;
    };
    column->addWidget(text(QStringLiteral("编辑框19"),
                           QStringLiteral("你可以通过这个工具在图片中嵌入文本、文件、隐藏水印这种嵌入是基于图像本身的而不是基于文件的"
                                          "所以即使截图或者转换格式(无损图像格式间的转换例如PNG、BMP、PSD、TIFF)嵌入信息依然存在"
                                          "\r\n嵌入信息会使图片内容改变，但人眼无法察觉")));

    auto row = [&](skins::Content kind, QLabel* label) {
        auto* line = new QHBoxLayout;
        line->setSpacing(12);
        QLabel* icon = MakeIcon(kind, 30, this);
        // The icon keeps to the top of its row, beside the first line of a text that wraps over
        // several; the label's stretch of 1 gives it the remaining width.
        line->addWidget(icon, 0, Qt::AlignTop);
        line->addWidget(label, 1);
        column->addLayout(line);
    };
    row(skins::Content::File,
        text(QStringLiteral("编辑框21"),
             QStringLiteral("嵌入文件大小取决于图片分辨率和写入深度，写入深度越大对图像的可见影响越大，深度8的嵌入将使图像原来的内容完全丢失。")));
    row(skins::Content::Text,
        text(QStringLiteral("编辑框22"),
             QStringLiteral("嵌入文本的大小也取决于图片分辨率，但有上限，256x256以上的图片就达到了最大容量。嵌入文本具有一定容错性："
                            "在图片上添加新内容、小幅度剪裁或者把图片贴到其他图片上信息依然可以识别")));
    row(skins::Content::Watermark,
        text(QStringLiteral("编辑框23"),
             QStringLiteral("嵌入的隐藏水印是嵌入在图像DTF频域上，对图片的再编辑将使水印改变甚至消失，所以可以用来做图像的验证")));
    row(skins::Content::Warning,
        text(QStringLiteral("编辑框24"), QStringLiteral("嵌入信息后的图片被转换成jpeg这种有损压缩格式将使嵌入内容丢失"),
             QColor(176, 104, 24)));
}

void AboutPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), skins::palette::Panel());
    // A soft tint behind the header.
    QLinearGradient tint(0, 0, 0, 96);
    tint.setColorAt(0, skins::palette::AccentSoft());
    // The gradient ends in the same colour as the background filled before it, so no edge shows at
    // y = 96.
    tint.setColorAt(1, skins::palette::Panel());
    painter.fillRect(QRect(0, 0, width(), 96), tint);
}

}  // namespace lumivex::windows
