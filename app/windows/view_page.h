#pragma once
// The spectrum view page ("查看图片隐藏空间"): one of the picture's four spectrum views at
// a time, the buttons that pick it, and saving the view that is shown. Below them, when
// the analysis of what other programs hid has something to say, a line saying it and,
// when a plain layout reads, a preview of what it read with a save button; the page is
// then taller (analysisHeight()).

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
    // The analysis block: summary "" hides it; preview "" hides the preview and its save
    // button (the preview's whole text is its tooltip when it is cut).
    void showAnalysis(const QString& summary, const QString& preview);
    // How much taller than its own height the page opens for the analysis block.
    int analysisHeight() const;

    PictureBox* viewBox() const { return view_; }
    QLabel* note() const { return note_; }
    TextButton* allButton() const { return all_; }
    ChannelButton* redButton() const { return red_; }
    ChannelButton* greenButton() const { return green_; }
    ChannelButton* blueButton() const { return blue_; }
    TextButton* saveButton() const { return save_; }
    QLabel* analysisLabel() const { return analysis_; }
    QLineEdit* findBox() const { return find_; }
    TextButton* saveFindButton() const { return saveFind_; }
    // The view buttons and save on the left, the view on the right, the analysis's row below.
    QList<QWidget*> controls() const override { return {all_, red_, green_, blue_, save_, view_, find_, saveFind_}; }

signals:
    // The view picked: 0 blue, 1 green, 2 red, 3 all three.
    void viewChosen(int code);
    void saveClicked();
    void viewDoubleClicked();
    void saveFindClicked();

private:
    QLabel* note_;   // 标签12
    PictureBox* view_;
    TextButton* all_;
    ChannelButton* red_;
    ChannelButton* green_;
    ChannelButton* blue_;
    TextButton* save_;  // 图形按钮21
    QLabel* analysis_;
    QLineEdit* find_;
    TextButton* saveFind_;
};

}  // namespace lumivex::windows
