#pragma once
// The operation panel: 484 pixels wide, slid up from the main window's bottom edge. It
// holds the outer pages "操作" (the top buttons over the nine inner pages) and "关于".
// Its content is laid out from its top edge at full size; the panel's current height
// decides how much of it shows.

#include "pages.h"

#include <QStackedWidget>
#include <QWidget>

namespace lumivex::windows {

enum class TopSelection { None, Encode, Decode };

class OperationPanel : public QWidget {
    Q_OBJECT
public:
    explicit OperationPanel(QWidget* parent = nullptr);

    static constexpr int kWidth = 484;
    // Tallest the pages are laid out; a higher panel shows white below them.
    static constexpr int kContentHeight = 520;

    OuterPage outerPage() const;
    void setOuterPage(OuterPage page);
    InnerPage innerPage() const;
    // Switches the inner page and shows the top buttons only on the encode, found-text,
    // spectrum view and found-file pages.
    void setInnerPage(InnerPage page);
    // The height an inner page opens to: its own (PageHeight), and the spectrum view page's
    // analysis block when it shows one.
    int pageHeight(InnerPage page) const;
    void setTopSelection(TopSelection selection);
    TopSelection topSelection() const;
    // Shows or hides, on every page a write starts from (encode, write-text, watermark
    // write), the note that the picture's transparency is lost.
    void setTransparencyNotesVisible(bool visible);

    // The keyboard: an inner page's controls in their order, the panel's whole order (the
    // top buttons, then every page's controls; only the page shown is reachable), and the
    // focus to a page's first control, the back button aside (unless it is the only one),
    // when the page opens.
    QList<QWidget*> pageControls(InnerPage page) const;
    QList<QWidget*> tabOrder() const;
    void focusFirstControl(InnerPage page);
    // Escape, wherever the focus is in the window set: on a page with a back button it does
    // what that button does, on the about page it is aboutEscaped; false elsewhere.
    bool escape();

    SkinButton* encodeButton() const { return encodeButton_; }
    SkinButton* decodeButton() const { return decodeButton_; }
    EncodePage* encodePage() const { return encode_; }
    FoundTextPage* foundTextPage() const { return foundText_; }
    TooLargePage* tooLargePage() const { return tooLarge_; }
    WriteTextPage* writeTextPage() const { return writeText_; }
    MarkWritePage* markWritePage() const { return markWrite_; }
    WriteResultPage* writeResultPage() const { return writeResult_; }
    MarkResultPage* markResultPage() const { return markResult_; }
    SpectrumPage* spectrumPage() const { return spectrum_; }
    FoundFilePage* foundFilePage() const { return foundFile_; }
    AboutPage* aboutPage() const { return about_; }

signals:
    void wheelNotches(int notches);
    void backClicked();
    void aboutEscaped();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QStackedWidget* outer_;
    QStackedWidget* inner_;
    SkinButton* encodeButton_;
    SkinButton* decodeButton_;
    EncodePage* encode_;
    FoundTextPage* foundText_;
    TooLargePage* tooLarge_;
    WriteTextPage* writeText_;
    MarkWritePage* markWrite_;
    WriteResultPage* writeResult_;
    MarkResultPage* markResult_;
    SpectrumPage* spectrum_;
    FoundFilePage* foundFile_;
    AboutPage* about_;
    int wheelAccumulated_ = 0;
};

// Turns wheel movement into whole notches (120 units each), keeping the remainder, so
// fine-grained touchpads and ordinary wheels move the panel alike.
int TakeWheelNotches(int& accumulated, int angleDeltaY);

}  // namespace lumivex::windows
