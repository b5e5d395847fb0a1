#pragma once
// The spectrum view page ("查看图片隐藏空间"): one of the picture's four spectrum views at
// a time, the buttons that pick it, and saving the view that is shown.

#include "page_parts.h"

namespace lumivex::windows {

class SpectrumPage : public TitledPage {
    Q_OBJECT
public:
    explicit SpectrumPage(QWidget* parent = nullptr);
    void setNoteVisible(bool visible);
    bool noteVisible() const;
    void showView(const QPixmap& view);
    // The red, green and blue toggles' states.
    void setChannelsOn(bool red, bool green, bool blue);

    PictureBox* viewBox() const { return view_; }
    QLabel* note() const { return note_; }
    TextButton* allButton() const { return all_; }
    ChannelButton* redButton() const { return red_; }
    ChannelButton* greenButton() const { return green_; }
    ChannelButton* blueButton() const { return blue_; }
    TextButton* saveButton() const { return save_; }

signals:
    // The view picked: 0 blue, 1 green, 2 red, 3 all three.
    void viewChosen(int code);
    void saveClicked();
    void viewDoubleClicked();

private:
    QLabel* note_;   // 标签12
    PictureBox* view_;
    TextButton* all_;
    ChannelButton* red_;
    ChannelButton* green_;
    ChannelButton* blue_;
    TextButton* save_;  // 图形按钮21
};

}  // namespace lumivex::windows
