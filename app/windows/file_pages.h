#pragma once
// The file pages: the too-large page, the write result page (for a file or a text) and
// the found-file page.

#include "page_parts.h"

namespace lumivex::windows {

class TooLargePage : public TitledPage {
    Q_OBJECT
public:
    explicit TooLargePage(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;
    QList<QWidget*> controls() const override { return {back_}; }

private:
    QLabel* text_;  // 编辑框3
};

// Shows where a write of a file or a text put its output, with open, save as, back and
// load.
class WriteResultPage : public ResultPage {
    Q_OBJECT
public:
    explicit WriteResultPage(QWidget* parent = nullptr);
    void showResult(const QString& output, ResultKind kind);
    ResultKind kind() const { return kind_; }
    QList<QWidget*> controls() const override { return resultControls(); }

private:
    QLabel* icon_;  // 图片框2
    ResultKind kind_ = ResultKind::File;
};

class FoundFilePage : public TitledPage {
    Q_OBJECT
public:
    explicit FoundFilePage(QWidget* parent = nullptr);
    // picture: the extracted file when it is a picture (shown in the frame), else null
    // and typeText (".TXT") is shown under the generic file icon.
    void showFile(const QString& name, const QPixmap& picture, const QString& typeText);
    // A file locked with a password: the title says so, the name is not known yet, and
    // open and save ask for the password first.
    void showLocked();
    // The whole found name (the box may show it elided).
    QString name() const { return name_; }
    QLabel* typeLabel() const { return type_; }
    QLineEdit* nameBox() const { return nameBox_; }
    PictureBox* pictureBox() const { return picture_; }
    LinkLabel* openLink() const { return openLink_; }
    TextButton* saveButton() const { return save_; }
    LinkLabel* hiddenSpaceLink() const { return hiddenSpace_; }
    // The name, open, save and the hidden space on the left; the picture on the right.
    QList<QWidget*> controls() const override { return {nameBox_, openLink_, save_, hiddenSpace_, picture_}; }

signals:
    void openClicked();
    void saveClicked();
    void hiddenSpaceClicked();

private:
    PictureBox* picture_;     // 图片框9
    QLabel* type_;            // 标签18
    QLineEdit* nameBox_;      // 编辑框18
    LinkLabel* openLink_;     // 超级链接框5
    TextButton* save_;        // 图形按钮27
    LinkLabel* hiddenSpace_;  // 超级链接框6
    QString name_;
};

}  // namespace lumivex::windows
