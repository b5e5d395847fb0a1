#pragma once
// The text input window "输入文本": a modal window over the batch window for a text
// template or an engine script. It shows the text's length in GBK bytes as it is typed
// and lists the template variables. Confirm hands the typed text back; cancel and
// closing the window hand back the empty text, which the callers take as "do nothing".

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace lumivex::windows {

class TextInputWindow : public QDialog {
    Q_OBJECT
public:
    explicit TextInputWindow(QWidget* parent = nullptr);

    static constexpr int kWidth = 462;
    static constexpr int kHeight = 314;

    // Shows a new window modally over parent, with an empty text box, and returns the
    // typed text, or "" when the user cancels or closes it.
    static QString Ask(QWidget* parent);

    // The text handed back: the typed text after confirm, "" otherwise.
    QString result() const { return result_; }

    QPlainTextEdit* textBox() const { return text_; }
    QLabel* lengthBox() const { return length_; }
    QPlainTextEdit* variableHint() const { return hint_; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }

    // "长度：<n> 字节", n the text's length in GBK bytes.
    static QString LengthText(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool selectAllKey(QKeyEvent* event);

    QLabel* length_;
    QPlainTextEdit* text_;
    QPlainTextEdit* hint_;
    QPushButton* confirm_;
    QPushButton* cancel_;
    QString result_;
};

}  // namespace lumivex::windows
