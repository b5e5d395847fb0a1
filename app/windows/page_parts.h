#pragma once
// What the operation panel's pages share: which pages there are and how high each opens,
// the frame of a titled page, and the small builders of their boxes, frames and rows.
// Each page lays its controls out from its top edge; the panel shows as much of it as its
// current height allows. Pages only show things and report the user's commands; the page
// actions decide what the commands do.

#include "skins.h"
#include "widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QWidget>

namespace lumivex::windows {

// The inner pages of the "操作" page, in their tab order, and the height each opens to.
enum class InnerPage {
    Encode,       // 235
    FoundText,    // 260
    TooLarge,     // 180
    WriteText,    // 210
    MarkWrite,    // 210
    WriteResult,  // 205
    MarkResult,   // 245
    Spectrum,     // 250
    FoundFile,    // 190
};
constexpr int kInnerPageCount = 9;
int PageHeight(InnerPage page);
constexpr int kAboutHeight = 500;
// Outer pages of the panel.
enum class OuterPage { Operations, About };
// What the write result page reports as written.
enum class ResultKind { File, Text };

constexpr int kPanelWidth = 484;
constexpr int kMargin = 24;

// A flat one-line read-only box; its frame shows the keyboard's focus in the accent colour.
QLineEdit* MakeLineBox(QWidget* parent, const QRect& geometry);
// A multi-line text box with a slim rounded scroll bar inside its rounded frame, which
// shows the keyboard's focus in the accent colour; Tab leaves it for the next control.
// Ctrl+A (Ctrl alone) selects the whole text and gives the box the focus.
QPlainTextEdit* MakeTextBox(QWidget* parent, const QRect& geometry, bool readOnly);
// Shows the text box's vertical scroll bar exactly when its text needs one
// (TextNeedsScrollBar).
void ApplyScrollBarRule(QPlainTextEdit* box);
QLabel* MakeIcon(skins::Content kind, int side, QWidget* parent);
// A light rounded frame for a picture box.
QWidget* MakeFrame(QWidget* parent, const QRect& geometry);
// The colour of a page's notes on what a write does to the picture ("图片已缩放为合适大小").
QColor NoteColour();
// A page's note that the picture's transparent parts are lost in every output, hidden
// until the loaded picture has such parts (OperationPanel::setTransparencyNotesVisible).
QLabel* MakeTransparencyNote(QWidget* parent);
// A text button's size: least, widened where its text needs more room (a longer language).
QSize ButtonSize(const QString& text, QSize least);
// Places widgets side by side, centred on centreX, with a small gap.
void CentreRow(const QList<QWidget*>& widgets, int centreX, int y, int gap = 4);
// Puts text into a one-line box, elided in the middle (or where mode says) with "…" when
// it is wider than the box; the whole text becomes the box's tooltip then.
void SetElidedText(QLineEdit* box, const QString& text, Qt::TextElideMode mode = Qt::ElideMiddle);
// Makes a link label report left clicks only.
void OnLeftClick(LinkLabel* link, QObject* receiver, const std::function<void()>& action);

// Common frame of the other inner pages: a title and, where the page has one, a back
// button (which returns to the encode page).
class TitledPage : public QWidget {
    Q_OBJECT
public:
    TitledPage(const QString& title, bool hasBack, int top, QWidget* parent = nullptr);
    QLabel* title() const { return title_; }
    SkinButton* backButton() const { return back_; }
    // The page's controls in the keyboard's order, which is its reading order: the back
    // button on the title row first, then a page's left column before its right one, each
    // from top to bottom, and a row from left to right.
    virtual QList<QWidget*> controls() const = 0;

signals:
    void backClicked();

protected:
    QLabel* title_;
    SkinButton* back_ = nullptr;
};

// A page that says where a write put its new picture: the lead text over the picture's
// path, the open and load links and the save-as button, and the commands they give.
class ResultPage : public TitledPage {
    Q_OBJECT
public:
    QString output() const { return output_; }
    QLabel* leadLabel() const { return lead_; }
    QLineEdit* pathBox() const { return path_; }
    LinkLabel* openLink() const { return openLink_; }
    LinkLabel* loadLink() const { return loadLink_; }
    TextButton* saveAsButton() const { return saveAs_; }
    // The back button, the path, the open and load links and the save-as button.
    QList<QWidget*> resultControls() const;

signals:
    void openClicked();
    void saveAsClicked();
    void loadClicked();

protected:
    // The rows from (left, top) to the panel's right margin.
    ResultPage(const QString& title, int left, int top, QWidget* parent);
    void showOutput(const QString& output);

private:
    QLabel* lead_;          // "处理后的图片在原图所在目录下："
    QLineEdit* path_;
    LinkLabel* openLink_;   // "打开"
    LinkLabel* loadLink_;   // "载入"
    TextButton* saveAs_;    // "另存为"
    QString output_;
};

}  // namespace lumivex::windows
