#pragma once
// Small widgets of the skinned windows: picture buttons with their three looks, text
// links that tell the left from the right mouse button, a picture box, the busy
// indicator, and the ring that shows which of them has the keyboard's focus.

#include "keyboard.h"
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

// A read-only text that the user can select, for the pages' fixed texts.
QLabel* MakeLabel(const QString& text, QWidget* parent, int pixelSize = 12, bool bold = false,
                  const QColor& color = skins::palette::Ink());

}  // namespace lumivex::windows
