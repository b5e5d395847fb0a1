#include "window_decoration.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace lumivex::windows {

DecorationWidget::DecorationWidget(QPixmap (*picture)(qreal), QWidget* parent) : QWidget(parent), picture_(picture)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DecorationWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_(devicePixelRatioF()));
}

WindowDragger::WindowDragger(QWidget* window) : QObject(window), window_(window) {}

void WindowDragger::watch(QWidget* surface, bool backgroundOnly)
{
    surface->installEventFilter(this);
    if (backgroundOnly)
        backgroundOnly_.append(surface);
}

bool WindowDragger::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* surface = qobject_cast<QWidget*>(watched);
        const bool onChild = surface && surface->childAt(mouse->position().toPoint()) != nullptr;
        if (mouse->button() == Qt::LeftButton && !(onChild && backgroundOnly_.contains(surface))) {
            pressed_ = true;
            manual_ = false;
            pressGlobal_ = mouse->globalPosition().toPoint();
            windowAtPress_ = window_->pos();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!pressed_ || !(mouse->buttons() & Qt::LeftButton))
            break;
        const QPoint offset = mouse->globalPosition().toPoint() - pressGlobal_;
        if (manual_) {
            window_->move(windowAtPress_ + offset);
            return true;
        }
        if (offset.manhattanLength() >= QApplication::startDragDistance() / 2 + 1) {
            QWindow* handle = window_->windowHandle();
            if (handle && handle->startSystemMove()) {
                pressed_ = false;
            } else {
                manual_ = true;
                window_->move(windowAtPress_ + offset);
            }
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        pressed_ = false;
        manual_ = false;
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace lumivex::windows
