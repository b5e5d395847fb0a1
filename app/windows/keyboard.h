#pragma once
// The keyboard in the skinned windows: which keys activate a control, Enter on buttons that
// take only Space, the other key for a context menu, the focus order, and the ring round the
// control that has the focus.

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

class QKeyEvent;

namespace lumivex::windows {

// Space (when space), Enter or Return without Ctrl, Alt or Shift (the keypad's Enter
// included), pressed anew rather than repeated while held.
bool IsActivationKey(const QKeyEvent* event, bool space);

// The ring round the skinned control that has the keyboard's focus (a button, a link, a
// picture box): 2 pixels in the accent colour, a little outside the control and drawn
// over its neighbours, so it moves and cuts nothing; where the control's parent leaves
// no room outside (a control at its parent's edge), the ring runs just inside that edge.
// As is usual on the desktop it shows while the keyboard is in use: from any key press
// until the next mouse press. One ring serves the window it is made for; it ignores
// controls of other kinds, which show their focus themselves (the text boxes' frames
// turn to the accent colour).
class FocusRing : public QWidget {
    Q_OBJECT
public:
    explicit FocusRing(QWidget* window);
    // The control the ring is round (null for none), whether it shows now.
    QWidget* target() const { return target_; }
    bool keyboardInUse() const { return keyboard_; }
    // Whether a control of this kind gets the ring.
    static bool Rings(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    void follow(QWidget* focus);
    void setKeyboardInUse(bool on);
    void place();
    // The ring's line (the pen's middle) in the ring widget's coordinates.
    QRectF ringLine() const;

    QWidget* window_;
    QPointer<QWidget> target_;
    bool keyboard_ = false;
};

// Enter or Return (without Ctrl, Alt or Shift) clicks button as Space does.
void ClickOnEnter(QAbstractButton* button);
// Whether a key press is Shift+F10, the desktop's other key for the focused control's
// context menu, where the system does not turn it into a context-menu event of the
// keyboard itself (as it does the context-menu key everywhere, and Shift+F10 on Windows).
bool IsMenuShortcut(const QKeyEvent* event);
// Puts widgets into the keyboard's focus order one after another, in the order given; a
// widget that takes no focus for now (an empty picture box) gets its place for when it does.
void ChainTabOrder(const QList<QWidget*>& widgets);

}  // namespace lumivex::windows
