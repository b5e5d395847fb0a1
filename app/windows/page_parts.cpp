#include "page_parts.h"

#include "qrtext/text_write.h"

#include "core/tr.h"

#include <QKeyEvent>
#include <QScrollBar>

namespace lumivex::windows {

namespace {

// Ctrl+A with Ctrl as the only modifier selects the whole text of a text box.
class SelectAllKey : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_A && key->modifiers() == Qt::ControlModifier) {
                if (auto* box = qobject_cast<QPlainTextEdit*>(watched)) {
                    box->setFocus();
                    box->selectAll();
                    return true;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

int PageHeight(InnerPage page)
{
    static const int heights[kInnerPageCount] = {235, 260, 180, 210, 210, 205, 245, 250, 190};
    const int index = int(page);
    return index >= 0 && index < kInnerPageCount ? heights[index] : 0;
}

QLineEdit* MakeLineBox(QWidget* parent, const QRect& geometry)
{
    auto* box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setFrame(false);
    box->setFont(skins::UiFont(12));
    box->setGeometry(geometry);
    // The frame turns to the accent colour while the box has the keyboard's focus.
    box->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(245,247,249); color: rgb(70,82,94);"
                                      " border: 1px solid rgb(232,236,240); border-radius: 6px; padding: 0 8px; }"
                                      "QLineEdit:focus { border-color: rgb(32,126,196); }"));
    return box;
}

QPlainTextEdit* MakeTextBox(QWidget* parent, const QRect& geometry, bool readOnly)
{
    auto* box = new QPlainTextEdit(parent);
    box->setReadOnly(readOnly);
    if (readOnly)
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setFont(skins::UiFont(13));
    box->setGeometry(geometry);
    box->setFrameShape(QFrame::NoFrame);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes on to the next control, as everywhere else on the pages.
    box->setTabChangesFocus(true);
    // The scroll bar stays inside the rounded frame: slim, rounded, without arrows. The
    // frame turns to the accent colour while the box has the keyboard's focus.
    box->setStyleSheet(QStringLiteral(
        "QPlainTextEdit { background: rgb(247,249,251); color: rgb(38,50,60);"
        " border: 1px solid rgb(226,230,234); border-radius: 8px; padding: 4px; }"
        "QPlainTextEdit:focus { border-color: rgb(32,126,196); }"
        "QScrollBar:vertical { background: transparent; width: 10px; margin: 6px 3px 6px 0; }"
        "QScrollBar::handle:vertical { background: rgb(200,207,215); border-radius: 3px; min-height: 24px; }"
        "QScrollBar::handle:vertical:hover { background: rgb(168,176,186); }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    box->installEventFilter(new SelectAllKey(box));
    return box;
}

void ApplyScrollBarRule(QPlainTextEdit* box)
{
    box->setVerticalScrollBarPolicy(TextNeedsScrollBar(box->toPlainText()) ? Qt::ScrollBarAlwaysOn
                                                                           : Qt::ScrollBarAlwaysOff);
}

QLabel* MakeIcon(skins::Content kind, int side, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFixedSize(side, side);
    label->setPixmap(skins::ContentIcon(kind, side, parent->devicePixelRatioF()));
    return label;
}

QWidget* MakeFrame(QWidget* parent, const QRect& geometry)
{
    auto* frame = new QWidget(parent);
    frame->setGeometry(geometry);
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setStyleSheet(QStringLiteral("#frame { background: rgb(245,247,249); border: 1px solid rgb(232,236,240);"
                                        " border-radius: 10px; }"));
    return frame;
}

QColor NoteColour()
{
    return QColor(176, 104, 24);
}

QLabel* MakeTransparencyNote(QWidget* parent)
{
    QLabel* note = MakeLabel(Tr("注意：写出的图片不再透明"), parent, 12, false, NoteColour());
    note->setObjectName(QStringLiteral("透明提示"));
    // Inside a styled box (the encode page's summary) the palette alone would not hold.
    note->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(NoteColour().name()));
    note->setToolTip(Tr("图片有透明部分，写出的图片不再透明"));
    note->hide();
    return note;
}

QSize ButtonSize(const QString& text, QSize least)
{
    // The words in the buttons' font, with room for their rounded ends.
    const int needed = QFontMetrics(skins::UiFont(12)).horizontalAdvance(text) + 28;
    return QSize(qMax(least.width(), needed), least.height());
}

void CentreRow(const QList<QWidget*>& widgets, int centreX, int y, int gap)
{
    int width = 0;
    for (QWidget* w : widgets) {
        if (auto* label = qobject_cast<QLabel*>(w))
            label->adjustSize();
        width += w->width();
    }
    width += gap * (int(widgets.size()) - 1);
    int x = centreX - width / 2;
    for (QWidget* w : widgets) {
        w->move(x, y + (18 - w->height()) / 2);
        x += w->width() + gap;
    }
}

void SetElidedText(QLineEdit* box, const QString& text, Qt::TextElideMode mode)
{
    // The box's padding (8 each side) and frame.
    const int room = box->width() - 20;
    const QString shown = box->fontMetrics().elidedText(text, mode, room);
    box->setText(shown);
    box->setCursorPosition(0);
    box->setToolTip(shown == text ? QString() : text);
}

void OnLeftClick(LinkLabel* link, QObject* receiver, const std::function<void()>& action)
{
    QObject::connect(link, &LinkLabel::clicked, receiver, [action](Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            action();
    });
}

TitledPage::TitledPage(const QString& title, bool hasBack, int top, QWidget* parent) : QWidget(parent)
{
    title_ = MakeLabel(title, this, 15, true);
    title_->move(kMargin, top);
    if (hasBack) {
        back_ = new SkinButton(skins::Skin::Back, this);
        back_->move(kPanelWidth - kMargin - back_->width(), top - 2);
        connect(back_, &QAbstractButton::clicked, this, &TitledPage::backClicked);
    }
}

ResultPage::ResultPage(const QString& title, int left, int top, QWidget* parent) : TitledPage(title, true, 18, parent)
{
    lead_ = MakeLabel(Tr("处理后的图片在原图所在目录下："), this, 12, false, skins::palette::Muted());
    lead_->move(left, top);
    path_ = MakeLineBox(this, QRect(left, top + 24, kPanelWidth - kMargin - left, 26));
    path_->setAccessibleName(Tr("处理后的图片"));
    openLink_ = new LinkLabel(Tr("打开"), this, 13);
    openLink_->move(left + 2, top + 64);
    loadLink_ = new LinkLabel(Tr("载入"), this, 13);
    loadLink_->move(left + 2 + openLink_->width() + 18, top + 64);
    saveAs_ = new TextButton(Tr("另存为"), ButtonSize(Tr("另存为"), QSize(84, 28)), true, this);
    saveAs_->setAccessibleName(Tr("把处理后的图片另存为"));
    saveAs_->move(kPanelWidth - kMargin - saveAs_->width(), top + 60);
    OnLeftClick(openLink_, this, [this] { emit openClicked(); });
    OnLeftClick(loadLink_, this, [this] { emit loadClicked(); });
    connect(saveAs_, &QAbstractButton::clicked, this, &ResultPage::saveAsClicked);
}

QList<QWidget*> ResultPage::resultControls() const
{
    return {back_, path_, openLink_, loadLink_, saveAs_};
}

void ResultPage::showOutput(const QString& output)
{
    output_ = output;
    path_->setText(output);
    // A path longer than the box shows its end, where the new picture's name is.
    path_->setCursorPosition(int(output.size()));
    path_->setToolTip(output);
}

}  // namespace lumivex::windows
