#include "main_area.h"

#include "intake.h"
#include "panel.h"

#include "core/tr.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace lumivex::windows {

MainArea::MainArea(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("主窗口"));
    resize(kSide, kSide);
    minimize_ = new SkinButton(skins::Skin::Minimize, this);
    minimize_->setObjectName(QStringLiteral("图形按钮2"));
    minimize_->move(408, 0);
    minimize_->setToolTip(Tr("最小化"));
    close_ = new SkinButton(skins::Skin::Close, this);
    close_->setObjectName(QStringLiteral("图形按钮1"));
    close_->move(448, 0);
    close_->setToolTip(Tr("关闭"));

    container_ = new QWidget(this);
    container_->setObjectName(QStringLiteral("主图片容器"));
    container_->setGeometry(kPictureLeft, kPictureTop, kPictureSide, kPictureSide);
    loading_ = new LoadingBox(container_);
    loading_->setObjectName(QStringLiteral("载入动画框"));
    loading_->setGeometry(0, 0, kPictureSide, kPictureSide);
    zoom_ = new QWidget(loading_);
    zoom_->setObjectName(QStringLiteral("图片缩放容器"));
    zoom_->setGeometry(0, 0, kPictureSide, kPictureSide);
    zoom_->hide();
    picture_ = new PictureBox(zoom_);
    picture_->setObjectName(QStringLiteral("图片框1"));
    picture_->setGeometry(0, 0, kPictureSide, kPictureSide);
    // The loading box under it holds the keyboard's focus for the whole picture area.
    picture_->setFocusable(false);
    loading_->setAccessibleName(Tr("当前图片"));
    loading_->setAccessibleDescription(Tr("空格键显示启动窗口，回车键用默认程序打开图片"));
}

void MainArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), skins::palette::Background());
}

void MainArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && childAt(event->position().toPoint()) == nullptr)
        emit backgroundDoubleClicked();
    event->accept();
}

void MainArea::wheelEvent(QWheelEvent* event)
{
    const int notches = TakeWheelNotches(wheelAccumulated_, event->angleDelta().y());
    if (notches != 0)
        emit wheelNotches(notches);
    event->accept();
}

}  // namespace lumivex::windows
