#include "start_window.h"

#include "animation.h"

#include "core/tr.h"

#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <functional>

namespace lumivex::windows {

StartWindow::StartWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("启动窗口"));
    resize(kWidth, 0);
    effect_ = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(effect_);
    setOpacityLevel(kStartWindowOpacity);

    auto* title = MakeLabel(Tr("Lumivex 岚纹 Beta"), this, 14, true);
    title->setObjectName(QStringLiteral("标签2"));
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(0, 5, kWidth, 21);
    auto* hint = MakeLabel(Tr("请拖放图片文件到窗口中或者:"), this, 12, false, skins::palette::Muted());
    hint->setObjectName(QStringLiteral("标签1"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setGeometry(0, 26, kWidth, 18);

    // The form places the links' Chinese texts; in any language a link keeps that centre.
    // Its object's name is its Chinese text.
    const auto leftOnly = [this](void (StartWindow::*signal)()) {
        return [this, signal](Qt::MouseButton button) {
            if (button == Qt::LeftButton)
                emit(this->*signal)();
        };
    };
    struct Link {
        const char* text;
        int x, y;
        std::function<void(Qt::MouseButton)> clicked;
        QString tip;  // with the shortcut, when the window set has one
    };
    // (A desktop without the key, such as Windows for Quit, shows the tip alone.)
    const auto withKey = [](const QString& tip, QKeySequence::StandardKey key) {
        const QString keys = QKeySequence(key).toString(QKeySequence::NativeText);
        return keys.isEmpty() ? tip : tip + QStringLiteral(" (") + keys + QLatin1Char(')');
    };
    const Link links[] = {
        {QT_TRANSLATE_NOOP("lumivex", "打开文件"), 151, 44, leftOnly(&StartWindow::openClicked),
         withKey(Tr("选择一个图片打开"), QKeySequence::Open)},
        {QT_TRANSLATE_NOOP("lumivex", "从剪贴板"), 159, 65, [this](Qt::MouseButton button) { emit clipboardClicked(button); },
         withKey(Tr("载入剪贴板里的图片；右键（或菜单键）载入整个屏幕"), QKeySequence::Paste)},
        {QT_TRANSLATE_NOOP("lumivex", "批量"), 129, 85, leftOnly(&StartWindow::batchClicked), Tr("打开批量处理窗口")},
        {QT_TRANSLATE_NOOP("lumivex", "帮助"), 169, 85, leftOnly(&StartWindow::helpClicked),
         withKey(Tr("关于 Lumivex"), QKeySequence::HelpContents)},
        {QT_TRANSLATE_NOOP("lumivex", "退出"), 210, 85, leftOnly(&StartWindow::quitClicked),
         withKey(Tr("退出 Lumivex"), QKeySequence::Quit)},
    };
    for (const Link& link : links) {
        auto* label = new LinkLabel(QString::fromUtf8(link.text), this, 13);
        label->setObjectName(label->text());
        const int centre = link.x + label->width() / 2;
        label->setText(Tr(link.text));
        label->setToolTip(link.tip);
        label->adjustSize();
        label->move(centre - label->width() / 2, link.y);
        connect(label, &LinkLabel::clicked, this, link.clicked);
        links_.push_back(label);
    }
}

void StartWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        emit escapePressed();
        return;
    }
    QWidget::keyPressEvent(event);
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
