#pragma once
// The watermark pages' actions: choosing the watermark (fitted to the current picture),
// writing it into the chosen channels, and the watermark result page with the written
// picture's all-channel spectrum view.

#include "page_context.h"

#include <QObject>

namespace lumivex::windows {

class MarkActions : public QObject {
    Q_OBJECT
public:
    explicit MarkActions(PageContext& context, QObject* parent = nullptr);

    void openWritePage();
    // The choose button: the open dialog (starting at "openmark", else the "Mark" folder),
    // then the fit to the current picture.
    void chooseWatermark();
    // Takes chosen as the watermark: remembered in "openmark", fitted, shown.
    void useWatermark(const QString& chosen);
    // The write button; on success the result page with the output's spectrum view.
    void writeWatermark();

    // The watermark in use (the chosen file or its fitted copy); "" until one is chosen.
    const QString& watermark() const { return watermark_; }
    // The last picture written; the result page's commands work on it.
    const QString& lastResult() const { return lastResult_; }

signals:
    // "载入" on the result page.
    void loadRequested(const QString& path);

private:
    void showResult(const QString& output, const QString& notice);
    void saveResultAs();
    void open(const QString& path);

    PageContext& context_;
    QString watermark_;
    QString lastResult_;
};

}  // namespace lumivex::windows
