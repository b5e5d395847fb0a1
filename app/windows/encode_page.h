#pragma once
// The encode page: the write-buttons strip with the capacity figures and the depth
// arrows, and the summary line.

#include "animation.h"
#include "page_parts.h"
#include "widgets.h"

#include <QLineEdit>
#include <QTimer>
#include <QWidget>

namespace lumivex::windows {

// The encode page: the write-buttons strip with the capacity figures, and the summary line.
class EncodePage : public QWidget {
    Q_OBJECT
public:
    explicit EncodePage(QWidget* parent = nullptr);

    void showCapacity(int depth, qint64 fileCapacity, int textCapacity, int markSide);
    void showFileCapacity(int depth, qint64 fileCapacity);
    // The JPEG choice, for a JPEG that can stay a JPEG: "保持 JPEG <size> 的文件" with the
    // JPEG mode's file capacity, at the summary line's left under the file figures, ticked
    // when kept; the figures of the pixels (depth and file) are dimmed while it is. Not
    // shown (shown false): the summary takes the whole line.
    void showJpegChoice(bool shown, bool kept, qint64 fileCapacity);
    // The text figure of the JPEG mode: the most UTF-8 bytes (in place of characters).
    void showJpegTextCapacity(qint64 bytes);
    void setSummary(const QString& text);
    QString summary() const;
    // The note at the summary's right end that the picture's transparency is lost.
    void setTransparencyNoteVisible(bool visible);
    QLabel* transparencyNote() const { return transparencyNote_; }

    // Strip scroll: a click on the right (left) navigation button.
    void scrollStripLeft();
    void scrollStripRight();
    int stripLeft() const;
    bool stripMoving() const { return stripTimer_.isActive(); }
    void setStripTickInterval(int ms) { stripTimer_.setInterval(ms); }

    SkinButton* fileButton() const { return fileButton_; }
    SkinButton* textButton() const { return textButton_; }
    SkinButton* markButton() const { return markButton_; }
    SkinButton* navRight() const { return navRight_; }
    SkinButton* navLeft() const { return navLeft_; }
    SkinButton* depthUpButton() const { return depthUp_; }
    SkinButton* depthDownButton() const { return depthDown_; }
    QLabel* depthLabel() const { return depthLabel_; }
    QLabel* fileCapacityLabel() const { return fileCapacity_; }
    QLabel* textCapacityLabel() const { return textCapacity_; }
    QLabel* markSideLabel() const { return markSide_; }
    QLineEdit* summaryBox() const { return summary_; }
    TickBox* jpegChoice() const { return jpegChoice_; }
    // The controls in the keyboard's order: along the strip from left to right (each write
    // button before what lies on it), then the line below. The strip scrolls to the write
    // button that takes the focus, so its two arrows are left to the mouse.
    QList<QWidget*> controls() const
    {
        return {fileButton_, depthUp_, depthDown_, textButton_, markButton_, jpegChoice_, summary_};
    }

signals:
    void writeFileClicked();
    void writeTextClicked();
    void writeMarkClicked();
    void depthUpClicked();
    void depthDownClicked();
    // A space or Enter typed in the summary line: the engine's view of the hidden plane.
    void planeViewRequested();
    // The strip's scroll has come to rest.
    void stripStopped();
    // The user ticked or cleared the JPEG choice.
    void keepJpegToggled(bool keep);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stripTick();
    void centreTextCapacity();

    QWidget* strip_;
    SkinButton* fileButton_;
    SkinButton* textButton_;
    SkinButton* markButton_;
    SkinButton* navRight_;
    SkinButton* navLeft_;
    SkinButton* depthUp_;
    SkinButton* depthDown_;
    QLabel* depthLabel_;       // "写入最大 (深度:n)"
    QLabel* fileCapacity_;     // FormatSize(file capacity)
    QLabel* textCapacity_;     // "<n>字"
    QLabel* markSide_;         // "v x v px"
    QLabel* fileSuffix_;       // "的文件"
    QLabel* textLead_;         // "写入最多"
    QLabel* textSuffix_;       // "的文本"
    QLabel* markLead_;         // "写入最大"
    QLabel* markSuffix_;       // "的隐藏水印"
    QLineEdit* summary_;
    TickBox* jpegChoice_;      // "保持 JPEG <size> 的文件"
    QLabel* transparencyNote_;
    StripScroll scroll_;
    QTimer stripTimer_;
};

}  // namespace lumivex::windows
