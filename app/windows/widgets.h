#pragma once
// Small widgets of the skinned windows: picture buttons with their three looks, text
// links that tell the left from the right mouse button, a picture box, the busy
// indicator, and the ring that shows which of them has the keyboard's focus.

#include "skins.h"

#include <QAbstractButton>
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QKeyEvent;

namespace lumivex::windows {

// The buttons of the skinned windows: a fixed size (their size hint), the hand cursor, the
// keyboard's focus by Tab only (a click leaves the focus where it was), Space or Enter
// as a click, and repainted as the mouse comes and goes (their hover look).
class HoverButton : public QAbstractButton {
    Q_OBJECT
public:
    HoverButton(QSize size, QWidget* parent);
    QSize sizeHint() const override { return size_; }

protected:
    bool event(QEvent* event) override;

private:
    QSize size_;
};

// A button drawn from a skin picture: normal, hover (mouse over) and pressed (mouse
// down, or selected: the top buttons keep the pressed look while their page is shown).
class SkinButton : public HoverButton {
    Q_OBJECT
public:
    SkinButton(skins::Skin skin, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool selected() const { return selected_; }
    skins::Look look() const;
    skins::Skin skin() const { return skin_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    skins::Skin skin_;
    bool selected_ = false;
};

// A rounded text button of a fixed size.
class TextButton : public HoverButton {
    Q_OBJECT
public:
    TextButton(const QString& text, QSize size, bool primary, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool primary_;
};

// A checkable channel toggle ("红", "绿", "蓝"): filled with its channel's colour while
// on, outlined while off.
class ChannelButton : public HoverButton {
    Q_OBJECT
public:
    ChannelButton(const QString& text, const QColor& colour, QSize size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor colour_;
};

// A tick box with its words in three parts, as the capacity figures are written: the lead
// ("保持 JPEG"), a figure in the accent colour and what the figure counts ("的文件"). The
// whole of it toggles, by the mouse or by Space or Enter when it has the focus.
class TickBox : public HoverButton {
    Q_OBJECT
public:
    explicit TickBox(QWidget* parent = nullptr);
    void setParts(const QString& lead, const QString& figure, const QString& suffix);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString lead_, figure_, suffix_;
};

// A text link: accent colour, underlined under the mouse, hand cursor. clicked tells
// which mouse button was released over it. It takes the keyboard's focus by Tab; Space or
// Enter is a left click there, the context-menu key or Shift+F10 a right click.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr, int pixelSize = 12);

signals:
    void clicked(Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setUnderline(bool on);
    Qt::MouseButton pressed_ = Qt::NoButton;
};

// Shows a picture either stretched to the whole box or at its own size, centred.
// Reports clicks and double clicks. While it shows a picture it takes the keyboard's focus
// by Tab, where Space or Enter is a double click (what its picture opens); an empty box,
// or one set not focusable, takes none.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);
    void setPicture(const QPixmap& pixmap, bool stretched);
    void clear();
    void setFocusable(bool focusable);
    const QPixmap& picture() const { return pixmap_; }
    bool stretched() const { return stretched_; }

signals:
    void clicked(Qt::MouseButton button);
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateFocusPolicy();

    QPixmap pixmap_;
    bool stretched_ = false;
    bool focusable_ = true;
};

// The picture area's loading box: its static background, or for a moment the loading
// animation. Reports right clicks. It holds the keyboard's focus for the whole picture
// area (the picture shown in it takes none): Space there is a click on the picture, Enter
// a double click.
class LoadingBox : public QWidget {
    Q_OBJECT
public:
    explicit LoadingBox(QWidget* parent = nullptr);
    void setAnimating(bool on);
    bool animating() const { return timer_.isActive(); }
    // Before the first picture the box invites a drop; afterwards it is the picture's backdrop.
    void setBackdrop(bool on);

signals:
    void rightClicked();
    void keyClicked();        // Space
    void keyDoubleClicked();  // Enter

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTimer timer_;
    qint64 startedMs_ = 0;
    bool backdrop_ = false;
};

// A small "处理中" pill with a spinner, shown while a long engine run is going on.
class BusyIndicator : public QWidget {
    Q_OBJECT
public:
    explicit BusyIndicator(QWidget* parent = nullptr);
    void start();
    void stop();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QTimer timer_;
    qint64 startedMs_ = 0;
};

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

// A read-only text that the user can select, for the pages' fixed texts.
QLabel* MakeLabel(const QString& text, QWidget* parent, int pixelSize = 12, bool bold = false,
                  const QColor& color = skins::palette::Ink());

}  // namespace lumivex::windows
