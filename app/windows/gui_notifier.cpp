#include "gui_notifier.h"

#include <QMessageBox>
#include <QRegularExpression>

namespace lumivex::windows {

QString AsSentence(const QString& text)
{
    static const QRegularExpression firstWord(QStringLiteral("^[a-z]+(?=[\\s,:;]|$)"));
    if (!firstWord.match(text).hasMatch())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

void MessageBoxNotifier::error(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, AsSentence(text), QMessageBox::Ok, parent_.data());
    box.exec();
}

}  // namespace lumivex::windows
