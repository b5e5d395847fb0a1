#include "widgets.h"

#include "core/tr.h"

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

}  // namespace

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
