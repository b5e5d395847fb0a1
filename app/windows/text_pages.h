#pragma once
// The text pages: the write-text page (a text to hide, its GBK byte counter against the
// picture's text capacity, the fit test's outcome and the write button) and the
// found-text page (the hidden text, copy, edit and write again, the hidden space).

#include "page_parts.h"

namespace lumivex::windows {

class WriteTextPage : public TitledPage {
    Q_OBJECT
public:
    explicit WriteTextPage(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void setCounter(const QString& counter);
    // The fit test's outcome: "可以写入" in green or "不可写入" in red.
    void setWritable(bool writable);
    bool writable() const { return writable_; }

    QPlainTextEdit* textBox() const { return text_; }
    QLabel* counterLabel() const { return counter_; }
    QLabel* statusLabel() const { return status_; }
    LinkLabel* checkLink() const { return check_; }
    TextButton* writeButton() const { return write_; }
    QLabel* transparencyNote() const { return transparencyNote_; }
    QList<QWidget*> controls() const override { return {back_, text_, check_, write_}; }

    static QColor WritableColour() { return QColor(140, 210, 159); }
    static QColor NotWritableColour() { return QColor(239, 143, 146); }

signals:
    void textChanged();
    void checkClicked();
    void writeClicked();

private:
    QPlainTextEdit* text_;  // 编辑框5
    QLabel* counter_;       // 编辑框6: "输入最多 n/c 个字:"
    QLabel* status_;        // 编辑框12
    LinkLabel* check_;      // 超级链接框2 "准确确认"
    TextButton* write_;     // 图形按钮7
    QLabel* transparencyNote_;
    bool writable_ = true;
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
    QList<QWidget*> controls() const override { return {text_, copy_, rewrite_, hiddenSpace_}; }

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

}  // namespace lumivex::windows
