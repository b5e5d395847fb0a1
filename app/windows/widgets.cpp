#include "widgets.h"

#include <QDateTime>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

namespace lumivex::windows {

namespace {
qint64 NowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}
}  // namespace

HoverButton::HoverButton(QSize size, QWidget* parent) : QAbstractButton(parent), size_(size)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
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

LinkLabel::LinkLabel(const QString& text, QWidget* parent, int pixelSize) : QLabel(text, parent)
{
    setFont(skins::UiFont(pixelSize));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, skins::palette::Accent());
    setPalette(pal);
    setCursor(Qt::PointingHandCursor);
    adjustSize();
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

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::setPicture(const QPixmap& pixmap, bool stretched)
{
    pixmap_ = pixmap;
    stretched_ = stretched;
    update();
}

void PictureBox::clear()
{
    pixmap_ = QPixmap();
    update();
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

LoadingBox::LoadingBox(QWidget* parent) : QWidget(parent)
{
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
                     QStringLiteral("处理中…"));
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
