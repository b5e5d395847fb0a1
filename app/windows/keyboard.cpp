#include "keyboard.h"

#include "skins.h"
#include "widgets.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

namespace lumivex::windows {

bool IsActivationKey(const QKeyEvent* event, bool space)
{
    const int key = event->key();
    const bool activation = key == Qt::Key_Return || key == Qt::Key_Enter || (space && key == Qt::Key_Space);
    return activation && !event->isAutoRepeat() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

namespace {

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

}  // namespace lumivex::windows
