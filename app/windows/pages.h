#pragma once
// The pages of the operation panel. Each page lays its controls out from its top edge;
// the panel shows as much of it as its current height allows. Pages only show things and
// report the user's commands; the window set decides what the commands do.

#include "animation.h"
#include "widgets.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTimer>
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

// The encode page: the write-buttons strip with the capacity figures, and the summary line.
class EncodePage : public QWidget {
    Q_OBJECT
public:
    explicit EncodePage(QWidget* parent = nullptr);

    void showCapacity(int depth, qint64 fileCapacity, int textCapacity, int markSide);
    void showFileCapacity(int depth, qint64 fileCapacity);
    void setSummary(const QString& text);
    QString summary() const;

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

signals:
    void writeFileClicked();
    void writeTextClicked();
    void writeMarkClicked();
    void depthUpClicked();
    void depthDownClicked();

private:
    void stripTick();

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
    StripScroll scroll_;
    QTimer stripTimer_;
};

// Common frame of the other inner pages: a title and, where the page has one, a back
// button (which returns to the encode page).
class TitledPage : public QWidget {
    Q_OBJECT
public:
    TitledPage(const QString& title, bool hasBack, int top, QWidget* parent = nullptr);
    QLabel* title() const { return title_; }
    SkinButton* backButton() const { return back_; }

signals:
    void backClicked();

protected:
    QLabel* title_;
    SkinButton* back_ = nullptr;
};

class FoundTextPage : public TitledPage {
    Q_OBJECT
public:
    explicit FoundTextPage(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;
    QPlainTextEdit* textBox() const { return text_; }
    QLabel* copiedNote() const { return copied_; }
    TextButton* copyButton() const { return copy_; }
    TextButton* rewriteButton() const { return rewrite_; }
    LinkLabel* hiddenSpaceLink() const { return hiddenSpace_; }

signals:
    void copyClicked();
    void rewriteClicked();
    void hiddenSpaceClicked();

private:
    QPlainTextEdit* text_;     // 编辑框16
    QLabel* copied_;           // 编辑框17
    TextButton* copy_;         // 图形按钮22
    TextButton* rewrite_;      // 图形按钮23: edit and write again
    LinkLabel* hiddenSpace_;   // 超级链接框4
};

class TooLargePage : public TitledPage {
    Q_OBJECT
public:
    explicit TooLargePage(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;

private:
    QLabel* text_;  // 编辑框3
};

class WriteTextPage : public TitledPage {
    Q_OBJECT
public:
    explicit WriteTextPage(QWidget* parent = nullptr);
    QPlainTextEdit* textBox() const { return text_; }

private:
    QPlainTextEdit* text_;  // 编辑框5
};

// Shows where a write put its output, with open, save as, back and load.
class WriteResultPage : public TitledPage {
    Q_OBJECT
public:
    explicit WriteResultPage(QWidget* parent = nullptr);
    void showResult(const QString& output, ResultKind kind);
    QString output() const;
    LinkLabel* openLink() const { return openLink_; }
    LinkLabel* loadLink() const { return loadLink_; }
    TextButton* saveAsButton() const { return saveAs_; }

signals:
    void openClicked();
    void saveAsClicked();
    void loadClicked();

private:
    QLabel* icon_;         // 图片框2
    QLineEdit* path_;      // 编辑框11
    LinkLabel* openLink_;  // 超级链接框1
    LinkLabel* loadLink_;  // 超级链接框9
    TextButton* saveAs_;   // 图形按钮18
};

class SpectrumPage : public TitledPage {
    Q_OBJECT
public:
    explicit SpectrumPage(QWidget* parent = nullptr);
    void setNoteVisible(bool visible);
    bool noteVisible() const;

private:
    QLabel* note_;  // 标签12
};

class FoundFilePage : public TitledPage {
    Q_OBJECT
public:
    explicit FoundFilePage(QWidget* parent = nullptr);
    // picture: the extracted file when it is a picture (shown in the frame), else null
    // and typeText (".TXT") is shown over the generic file icon.
    void showFile(const QString& name, const QPixmap& picture, const QString& typeText);
    // A file locked with a password: the title says so, the name is not known yet, and
    // open and save ask for the password first.
    void showLocked();
    QString name() const;
    QLabel* typeLabel() const { return type_; }

signals:
    void openClicked();
    void saveClicked();
    void hiddenSpaceClicked();

private:
    PictureBox* picture_;  // 图片框9
    QLabel* type_;         // 标签18
    QLineEdit* name_;      // 编辑框18
};

// The about page ("关于"): what the tool does, on a background that drags the window set.
class AboutPage : public QWidget {
    Q_OBJECT
public:
    explicit AboutPage(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace lumivex::windows
