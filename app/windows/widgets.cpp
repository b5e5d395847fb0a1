#include "widgets.h"

#include "core/tr.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace lumivex::windows {

namespace {
qint64 NowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Space, Enter or Return without Ctrl, Alt or Shift (the keypad's Enter included), pressed
// anew rather than repeated while held.
bool IsActivationKey(const QKeyEvent* event, bool space)
{
    const int key = event->key();
    const bool activation = key == Qt::Key_Return || key == Qt::Key_Enter || (space && key == Qt::Key_Space);
    return activation && !event->isAutoRepeat() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

class EnterClicks : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && IsActivationKey(static_cast<QKeyEvent*>(event), false)) {
            auto* button = static_cast<QAbstractButton*>(watched);
            if (button->isEnabled()) {
                button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void ClickOnEnter(QAbstractButton* button)
{
    button->installEventFilter(new EnterClicks(button));
}

bool IsMenuShortcut(const QKeyEvent* event)
{
#ifdef Q_OS_WIN
    Q_UNUSED(event);
    return false;
#else
    return event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier && !event->isAutoRepeat();
#endif
}

void ChainTabOrder(const QList<QWidget*>& widgets)
{
    // setTabOrder passes over widgets that take no focus: those lend a policy meanwhile.
    QList<QWidget*> lent;
    for (QWidget* widget : widgets) {
        if (widget->focusPolicy() == Qt::NoFocus) {
            widget->setFocusPolicy(Qt::TabFocus);
            lent.push_back(widget);
        }
    }
    for (int i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets[i - 1], widgets[i]);
    for (QWidget* widget : lent)
        widget->setFocusPolicy(Qt::NoFocus);
}

HoverButton::HoverButton(QSize size, QWidget* parent) : QAbstractButton(parent), size_(size)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    ClickOnEnter(this);
    resize(size);
}

bool HoverButton::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave: update(); break;
    default: break;
    }
    return QAbstractButton::event(event);
}

SkinButton::SkinButton(skins::Skin skin, QWidget* parent) : HoverButton(skins::SkinSize(skin), parent), skin_(skin)
{
    setAccessibleName(skins::SkinAction(skin));
}

void SkinButton::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

skins::Look SkinButton::look() const
{
    if (selected_ || isDown())
        return skins::Look::Pressed;
    if (underMouse() && isEnabled())
        return skins::Look::Hover;
    return skins::Look::Normal;
}

void SkinButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!isEnabled())
        painter.setOpacity(0.45);
    painter.drawPixmap(0, 0, skins::Picture(skin_, look(), devicePixelRatioF()));
}

TextButton::TextButton(const QString& text, QSize size, bool primary, QWidget* parent)
    : HoverButton(size, parent), primary_(primary)
{
    setText(text);
}

void TextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!isEnabled())
        painter.setOpacity(0.45);
    const skins::Look look = isDown() ? skins::Look::Pressed : (underMouse() ? skins::Look::Hover : skins::Look::Normal);
    painter.drawPixmap(0, 0, skins::TextButton(text(), sizeHint(), look, devicePixelRatioF(), primary_));
}

ChannelButton::ChannelButton(const QString& text, const QColor& colour, QSize size, QWidget* parent)
    : HoverButton(size, parent), colour_(colour)
{
    setText(text);
    setCheckable(true);
}

void ChannelButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool hover = underMouse() && isEnabled();
    QColor fill = isChecked() ? colour_ : skins::palette::Panel();
    if (hover)
        fill = isChecked() ? colour_.darker(110) : QColor(244, 247, 250);
    painter.setPen(QPen(isChecked() ? colour_.darker(115) : skins::palette::Line(), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(r, 7, 7);
    painter.setFont(skins::UiFont(13, isChecked()));
    painter.setPen(isChecked() ? QColor(Qt::white) : skins::palette::Muted());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

namespace {
constexpr int kTickSide = 14;
constexpr int kTickGap = 6;   // between the box and the words
constexpr int kPartGap = 4;   // between the parts of the words
}  // namespace

TickBox::TickBox(QWidget* parent) : HoverButton(QSize(), parent)
{
    setCheckable(true);
}

void TickBox::setParts(const QString& lead, const QString& figure, const QString& suffix)
{
    lead_ = lead;
    figure_ = figure;
    suffix_ = suffix;
    setText(lead + QLatin1Char(' ') + figure + QLatin1Char(' ') + suffix);
    setAccessibleName(text());
    resize(sizeHint());
    update();
}

QSize TickBox::sizeHint() const
{
    const QFontMetrics plain(skins::UiFont(12)), bold(skins::UiFont(12, true));
    const int width = kTickSide + 2 + kTickGap + plain.horizontalAdvance(lead_) + kPartGap +
                      bold.horizontalAdvance(figure_) + kPartGap + plain.horizontalAdvance(suffix_) + 2;
    return QSize(width, qMax(kTickSide, bold.height()) + 4);
}

void TickBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(2.5, (height() - kTickSide) / 2.0 + 0.5, kTickSide - 1, kTickSide - 1);
    const bool hover = underMouse() && isEnabled();
    const QColor accent = skins::palette::Accent();
    painter.setPen(QPen(isChecked() || hover ? accent : skins::palette::Faint(), 1));
    painter.setBrush(isChecked() ? (hover ? skins::palette::AccentDark() : accent) : skins::palette::Panel());
    painter.drawRoundedRect(box, 3, 3);
    if (isChecked()) {
        QPen tick(Qt::white, 1.8);
        tick.setCapStyle(Qt::RoundCap);
        tick.setJoinStyle(Qt::RoundJoin);
        painter.setPen(tick);
        const QPointF o = box.topLeft();
        painter.drawPolyline(QPolygonF{o + QPointF(3, 6.8), o + QPointF(5.6, 9.4), o + QPointF(10.2, 3.8)});
    }
    int x = kTickSide + 2 + kTickGap;
    const auto part = [&](const QString& words, bool strong, const QColor& colour) {
        const QFont font = skins::UiFont(12, strong);
        painter.setFont(font);
        painter.setPen(colour);
        const int width = QFontMetrics(font).horizontalAdvance(words);
        painter.drawText(QRect(x, 0, width + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, words);
        x += width + kPartGap;
    };
    part(lead_, false, skins::palette::Ink());
    part(figure_, true, isChecked() ? accent : skins::palette::Muted());
    part(suffix_, false, skins::palette::Muted());
}

LinkLabel::LinkLabel(const QString& text, QWidget* parent, int pixelSize) : QLabel(text, parent)
{
    setFont(skins::UiFont(pixelSize));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, skins::palette::Accent());
    setPalette(pal);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    adjustSize();
}

void LinkLabel::keyPressEvent(QKeyEvent* event)
{
    const bool left = IsActivationKey(event, true);
    if (left || IsMenuShortcut(event)) {
        event->accept();
        emit clicked(left ? Qt::LeftButton : Qt::RightButton);
        return;
    }
    QLabel::keyPressEvent(event);
}

void LinkLabel::contextMenuEvent(QContextMenuEvent* event)
{
    // The mouse's right button is reported on its release; the keyboard's menu key is a
    // right click.
    event->accept();
    if (event->reason() == QContextMenuEvent::Keyboard)
        emit clicked(Qt::RightButton);
}

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button();
    event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    const bool inside = rect().contains(event->position().toPoint());
    const bool matches = button == pressed_;
    pressed_ = Qt::NoButton;
    event->accept();
    if (inside && matches)
        emit clicked(button);
}

void LinkLabel::enterEvent(QEnterEvent* event)
{
    setUnderline(true);
    QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent* event)
{
    setUnderline(false);
    QLabel::leaveEvent(event);
}

void LinkLabel::setUnderline(bool on)
{
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
}

PictureBox::PictureBox(QWidget* parent) : QWidget(parent)
{
    updateFocusPolicy();
}

void PictureBox::setPicture(const QPixmap& pixmap, bool stretched)
{
    pixmap_ = pixmap;
    stretched_ = stretched;
    updateFocusPolicy();
    update();
}

void PictureBox::clear()
{
    pixmap_ = QPixmap();
    updateFocusPolicy();
    update();
}

void PictureBox::setFocusable(bool focusable)
{
    focusable_ = focusable;
    updateFocusPolicy();
}

void PictureBox::updateFocusPolicy()
{
    setFocusPolicy(focusable_ && !pixmap_.isNull() ? Qt::TabFocus : Qt::NoFocus);
}

void PictureBox::paintEvent(QPaintEvent*)
{
    if (pixmap_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (stretched_) {
        painter.drawPixmap(rect(), pixmap_);
        return;
    }
    const QSizeF own = pixmap_.deviceIndependentSize();
    const QPointF at((width() - own.width()) / 2.0, (height() - own.height()) / 2.0);
    painter.drawPixmap(QRectF(at, own), pixmap_, QRectF(pixmap_.rect()));
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint()))
        emit clicked(event->button());
    event->accept();
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
    event->accept();
}

void PictureBox::keyPressEvent(QKeyEvent* event)
{
    if (!IsActivationKey(event, true))
        return QWidget::keyPressEvent(event);
    event->accept();
    emit doubleClicked();
}

LoadingBox::LoadingBox(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void LoadingBox::setAnimating(bool on)
{
    if (on) {
        startedMs_ = NowMs();
        timer_.start();
    } else {
        timer_.stop();
    }
    update();
}

void LoadingBox::setBackdrop(bool on)
{
    backdrop_ = on;
    update();
}

void LoadingBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (timer_.isActive()) {
        // One sweep every 0.8 s.
        const double phase = double((NowMs() - startedMs_) % 800) / 800.0;
        skins::PaintLoadingFrame(painter, rect(), phase);
    } else {
        painter.drawPixmap(0, 0, backdrop_ ? skins::PictureBackdrop(devicePixelRatioF())
                                           : skins::LoadingBackground(devicePixelRatioF()));
    }
}

void LoadingBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton && rect().contains(event->position().toPoint()))
        emit rightClicked();
    event->accept();
}

void LoadingBox::keyPressEvent(QKeyEvent* event)
{
    if (!IsActivationKey(event, true))
        return QWidget::keyPressEvent(event);
    event->accept();
    if (event->key() == Qt::Key_Space)
        emit keyClicked();
    else
        emit keyDoubleClicked();
}

BusyIndicator::BusyIndicator(QWidget* parent) : QWidget(parent)
{
    resize(112, 36);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    hide();
}

void BusyIndicator::start()
{
    startedMs_ = NowMs();
    timer_.start();
    raise();
    show();
}

void BusyIndicator::stop()
{
    timer_.stop();
    hide();
}

void BusyIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(38, 50, 60, 215));
    painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    const double phase = double((NowMs() - startedMs_) % 900) / 900.0;
    skins::PaintSpinner(painter, QRectF(10, (height() - 20) / 2.0, 20, 20), phase, Qt::white);
    painter.setFont(skins::UiFont(12));
    painter.setPen(Qt::white);
    painter.drawText(QRectF(38, 0, width() - 44, height() - 1), Qt::AlignVCenter | Qt::AlignLeft,
                     Tr("处理中…"));
}

// --- the focus ring -----------------------------------------------------------------------------

namespace {

// Where the ring goes round a control: the room between the control and the ring's line
// across and down, the corners' radius (the control's own plus that room) and the line's
// width, in pixels.
struct RingShape {
    qreal gapX = 2;
    qreal gapY = 2;
    qreal radius = 6;
    qreal pen = 2;
};

RingShape ShapeFor(const QWidget* widget)
{
    const qreal pill = widget->height() / 2.0 + 2;
    if (const auto* button = qobject_cast<const SkinButton*>(widget)) {
        switch (button->skin()) {
        case skins::Skin::BigFile:
        case skins::Skin::BigText:
        // Close round them, clear of the summary line under the strip.
        case skins::Skin::BigMark: return {0, 0, 11, 2};
        case skins::Skin::Back: return {2, 2, pill, 2};
        // At their parent's top edge: the ring runs just inside them there.
        case skins::Skin::TopEncode:
        case skins::Skin::TopDecode: return {0, 0, 7, 2};
        case skins::Skin::Minimize:
        case skins::Skin::Close: return {0, 0, 3, 2};
        case skins::Skin::NavLeft:
        case skins::Skin::NavRight: return {2, 2, 7, 2};
        // The two arrows stand one pixel apart: a fine ring close round each.
        case skins::Skin::DepthUp:
        case skins::Skin::DepthDown: return {0, 0, 3, 1.5};
        }
    }
    if (qobject_cast<const TextButton*>(widget))
        return {2, 2, pill, 2};
    if (qobject_cast<const ChannelButton*>(widget))
        return {2, 2, 9, 2};
    // The picture area's own frame is rounded so.
    if (qobject_cast<const LoadingBox*>(widget))
        return {0, 0, 12, 2};
    // A link's words reach its left and right edges, its line's height leaves room above
    // and below them.
    if (qobject_cast<const LinkLabel*>(widget))
        return {3, 0, 5, 2};
    if (qobject_cast<const TickBox*>(widget))
        return {1, 1, 5, 2};
    return {2, 2, 6, 2};
}

// The ring's line (the pen's middle) round target, in its parent's coordinates.
QRectF LineAround(const QWidget* target, const RingShape& shape)
{
    const qreal outX = shape.gapX + shape.pen / 2, outY = shape.gapY + shape.pen / 2;
    return QRectF(target->geometry()).adjusted(-outX, -outY, outX, outY);
}

}  // namespace

FocusRing::FocusRing(QWidget* window) : QWidget(window), window_(window)
{
    setObjectName(QStringLiteral("焦点环"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
    qApp->installEventFilter(this);
    follow(QApplication::focusWidget());
}

bool FocusRing::Rings(const QWidget* widget)
{
    return qobject_cast<const HoverButton*>(widget) || qobject_cast<const LinkLabel*>(widget) ||
           qobject_cast<const PictureBox*>(widget) || qobject_cast<const LoadingBox*>(widget);
}

void FocusRing::follow(QWidget* focus)
{
    target_ = focus && focus->window() == window_ && Rings(focus) ? focus : nullptr;
    place();
}

void FocusRing::setKeyboardInUse(bool on)
{
    if (keyboard_ == on)
        return;
    keyboard_ = on;
    place();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: setKeyboardInUse(true); break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: setKeyboardInUse(false); break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::EnabledChange:
        // The control's own changes, and its parent's size, which the ring keeps within
        // (the start window grows as it comes in).
        if (target_ && (watched == target_ || (event->type() == QEvent::Resize && watched == target_->parentWidget())))
            place();
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::place()
{
    QWidget* target = target_;
    if (!target || !keyboard_ || !target->isVisible() || !target->isEnabled() || !target->parentWidget()) {
        hide();
        return;
    }
    QWidget* parent = target->parentWidget();
    if (parentWidget() != parent)
        setParent(parent);
    const RingShape shape = ShapeFor(target);
    const QRectF line = LineAround(target, shape);
    const QRect area = line.adjusted(-shape.pen, -shape.pen, shape.pen, shape.pen).toAlignedRect() & parent->rect();
    setGeometry(area);
    raise();
    show();
    update();
}

QRectF FocusRing::ringLine() const
{
    const QWidget* target = target_;
    if (!target)
        return QRectF();
    const RingShape shape = ShapeFor(target);
    // In the ring's own coordinates; a line that would leave the ring (the parent's edge)
    // runs just inside it.
    const QRectF line = LineAround(target, shape).translated(-pos());
    const qreal half = shape.pen / 2;
    return line & QRectF(rect()).adjusted(half, half, -half, -half);
}

void FocusRing::paintEvent(QPaintEvent*)
{
    const QWidget* target = target_;
    if (!target)
        return;
    const RingShape shape = ShapeFor(target);
    const QRectF line = ringLine();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(skins::palette::Accent(), shape.pen));
    painter.setBrush(Qt::NoBrush);
    const qreal radius = qMin(shape.radius, qMin(line.width(), line.height()) / 2);
    painter.drawRoundedRect(line, radius, radius);
}

QLabel* MakeLabel(const QString& text, QWidget* parent, int pixelSize, bool bold, const QColor& color)
{
    auto* label = new QLabel(text, parent);
    label->setFont(skins::UiFont(pixelSize, bold));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    label->adjustSize();
    return label;
}

}  // namespace lumivex::windows
