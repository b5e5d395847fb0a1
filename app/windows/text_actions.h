#pragma once
// The text pages' actions: the write-text page and the found-text page.

#include "page_context.h"

#include <QObject>

namespace lumivex::windows {

class TextActions : public QObject {
    Q_OBJECT
public:
    explicit TextActions(PageContext& context, QObject* parent = nullptr);

    void openWriteTextPage();
    void showFoundText(const QString& text);

private:
    void copyFoundText();
    void editFoundText();

    PageContext& context_;
};

}  // namespace lumivex::windows
