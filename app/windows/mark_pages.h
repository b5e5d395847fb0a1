#pragma once
// The watermark pages: the write page (the chosen watermark's preview, the channel
// toggles and the write button) and the result page (the written picture's all-channel
// spectrum view, where the mark shows).

#include "page_parts.h"

#include "workflows/watermark.h"

namespace lumivex::windows {

// Shows a picture scaled down to fit a picture box (never enlarged), centred.
void ShowFitted(PictureBox* box, const QPixmap& picture);

class MarkWritePage : public TitledPage {
    Q_OBJECT
public:
    explicit MarkWritePage(QWidget* parent = nullptr);

    void showWatermark(const QPixmap& picture);
    void setResizedNoteVisible(bool visible);
    bool resizedNoteVisible() const;
    // The toggles' states; at least one is always on.
    Channels channels() const;

    PictureBox* preview() const { return preview_; }
    TextButton* chooseButton() const { return choose_; }
    ChannelButton* redButton() const { return red_; }
    ChannelButton* greenButton() const { return green_; }
    ChannelButton* blueButton() const { return blue_; }
    TextButton* writeButton() const { return write_; }
    QLabel* transparencyNote() const { return transparencyNote_; }
    // The preview on the left; the choice, the channels and the write on the right.
    QList<QWidget*> controls() const override { return {back_, preview_, choose_, red_, green_, blue_, write_}; }

signals:
    void chooseClicked();
    void writeClicked();
    void previewDoubleClicked();

private:
    // Turning off the last toggle that is on, in any way, leaves it on.
    void keepOneOn(ChannelButton* turnedOff);

    PictureBox* preview_;
    QLabel* resized_;  // "图片已缩放为合适大小"
    TextButton* choose_;
    ChannelButton* red_;
    ChannelButton* green_;
    ChannelButton* blue_;
    TextButton* write_;
    QLabel* transparencyNote_;
};

class MarkResultPage : public ResultPage {
    Q_OBJECT
public:
    explicit MarkResultPage(QWidget* parent = nullptr);

    // notice: "" or WrittenWatermark::notice, shown under the commands.
    void showResult(const QString& output, const QPixmap& view, const QString& notice = QString());

    PictureBox* viewBox() const { return view_; }
    QLabel* noticeLabel() const { return notice_; }
    // The view on the left before the result's rows on the right.
    QList<QWidget*> controls() const override;

signals:
    void viewDoubleClicked();

private:
    PictureBox* view_;
    QLabel* notice_;
};

}  // namespace lumivex::windows
