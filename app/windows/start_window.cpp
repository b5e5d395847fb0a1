#include "start_window.h"

#include "animation.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>

namespace lumivex::windows {

StartWindow::StartWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("启动窗口"));
    resize(kWidth, 0);
    effect_ = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(effect_);
    setOpacityLevel(kStartWindowOpacity);

    auto* title = MakeLabel(QStringLiteral("Lumivex 岚纹 Beta"), this, 14, true);
    title->setObjectName(QStringLiteral("标签2"));
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(0, 6, kWidth, 20);
    auto* hint = MakeLabel(QStringLiteral("请拖放图片文件到窗口中或者:"), this, 12, false, skins::palette::Muted());
    hint->setObjectName(QStringLiteral("标签1"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setGeometry(0, 25, kWidth, 17);

    struct Link {
        const char* name;
        QString text;
        int x, y;
    };
    const Link links[] = {
        {"打开文件", QStringLiteral("打开文件"), 151, 44}, {"从剪贴板", QStringLiteral("从剪贴板"), 159, 65},
        {"批量", QStringLiteral("批量"), 129, 85},         {"帮助", QStringLiteral("帮助"), 169, 85},
        {"退出", QStringLiteral("退出"), 210, 85},
    };
    for (const Link& link : links) {
        auto* label = new LinkLabel(link.text, this, 13);
        label->setObjectName(QString::fromUtf8(link.name));
        label->move(link.x, link.y);
        const QString name = label->objectName();
        connect(label, &LinkLabel::clicked, this, [this, name](Qt::MouseButton button) {
            if (name == QStringLiteral("从剪贴板")) {
                emit clipboardClicked(button);
                return;
            }
            if (button != Qt::LeftButton)
                return;
            if (name == QStringLiteral("打开文件"))
                emit openClicked();
            else if (name == QStringLiteral("批量"))
                emit batchClicked();
            else if (name == QStringLiteral("帮助"))
                emit helpClicked();
            else if (name == QStringLiteral("退出"))
                emit quitClicked();
        });
    }
}

void StartWindow::setOpacityLevel(int opacity)
{
    opacity_ = qBound(0, opacity, 255);
    effect_->setOpacity(opacity_ / 255.0);
}

void StartWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    skins::PaintStartWindowBackground(painter, QRectF(0, 0, kWidth, kStartWindowHeight));
}

void StartWindow::mousePressEvent(QMouseEvent* event)
{
    // Presses on the start window stay with it; they neither drag nor reach the picture.
    event->accept();
}

}  // namespace lumivex::windows
