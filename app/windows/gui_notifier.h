#pragma once
// Tells the user through a message box with the given title and text and an OK button.

#include "core/notifier.h"

#include <QPointer>
#include <QWidget>

namespace lumivex::windows {

class MessageBoxNotifier : public Notifier {
public:
    void setParentWidget(QWidget* parent) { parent_ = parent; }
    void error(const QString& title, const QString& text) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace lumivex::windows
