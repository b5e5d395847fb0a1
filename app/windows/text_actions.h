#pragma once
// The text pages' actions: the write-text page (counter, fit test, write), the found-text
// page (copy, edit and write again) and the summary line's view of the hidden plane.

#include "page_context.h"

#include <QObject>

namespace lumivex::windows {

class TextActions : public QObject {
    Q_OBJECT
public:
    explicit TextActions(PageContext& context, QObject* parent = nullptr);

    // Opens the write-text page and refreshes its counter.
    void openWriteTextPage();
    void showFoundText(const QString& text);
    // The counter against the current picture's text capacity, and the scroll-bar rule.
    void refreshCounter();
    // "准确确认": the fit test only; the status shows its outcome.
    bool checkFit();
    // The write button: the fit test, then the write and the result page.
    void writeText();
    // The summary line's shortcut: read_mig on the current picture.
    void showHiddenPlane();

signals:
    // A text was written: the write result page follows.
    void written(const QString& output);

private:
    void copyFoundText();
    void editFoundText();

    PageContext& context_;
};

}  // namespace lumivex::windows
