#pragma once
// The start window: 375 wide, 0 to 110 high, with the entry links. It grows upward from a
// fixed bottom edge and fades between opacity 0 and 200 of 255.

#include "widgets.h"

#include <QWidget>

class QGraphicsOpacityEffect;

namespace lumivex::windows {

class StartWindow : public QWidget {
    Q_OBJECT
public:
    explicit StartWindow(QWidget* parent = nullptr);

    static constexpr int kWidth = 375;
    // opacity 0..255
    void setOpacityLevel(int opacity);
    int opacityLevel() const { return opacity_; }
    // The links in the keyboard's order (their reading order).
    const QList<QWidget*>& links() const { return links_; }

signals:
    void openClicked();                          // "打开文件"
    void clipboardClicked(Qt::MouseButton button);  // "从剪贴板": left clipboard, right screen
    void batchClicked();                         // "批量"
    void helpClicked();                          // "帮助"
    void quitClicked();                          // "退出"
    // Escape while a link has the keyboard's focus.
    void escapePressed();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QGraphicsOpacityEffect* effect_;
    int opacity_ = 200;
    QList<QWidget*> links_;
};

}  // namespace lumivex::windows
