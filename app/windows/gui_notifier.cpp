#include "gui_notifier.h"

#include <QMessageBox>

namespace lumivex::windows {

void MessageBoxNotifier::error(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent_.data());
    box.exec();
}

}  // namespace lumivex::windows
