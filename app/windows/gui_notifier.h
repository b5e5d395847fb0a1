#pragma once
// Tells the user through a message box with the given title and text and an OK button.

#include "core/notifier.h"

#include <QPointer>
#include <QWidget>

namespace lumivex::windows {

// text as a sentence of a window: the English messages are written as the command line
// prints them ("cannot write the file: ..."), and a box or a note starts them with a
// capital. Only a first word of lower-case letters alone is touched: a path or a file name
// with its extension that starts the text ("notes.txt is 3KB, ...") stays as it is.
QString AsSentence(const QString& text);

class MessageBoxNotifier : public Notifier {
public:
    void setParentWidget(QWidget* parent) { parent_ = parent; }
    void error(const QString& title, const QString& text) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace lumivex::windows
