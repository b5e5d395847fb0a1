#pragma once
// The spectrum view page's actions ("隐藏空间"): the four views of the current picture,
// the buttons that pick one, saving the view shown, and opening it large.

#include "analysis_actions.h"
#include "page_context.h"

#include <QByteArray>
#include <QObject>

namespace lumivex::windows {

class ViewActions : public QObject {
    Q_OBJECT
public:
    explicit ViewActions(PageContext& context, QObject* parent = nullptr);

    // Opens the spectrum view page for the current picture: its views made anew, all
    // three channel toggles on, the all-channel view shown; withNote shows that the
    // detection found nothing, and below the views what the analysis of other programs'
    // hiding suspects or read (AnalysisActions). When the views cannot be made the page
    // shows an empty box and the failure says why.
    void openSpectrumPage(bool withNote);
    // Shows view code (0 blue, 1 green, 2 red, 3 all) with only its channels' toggles on;
    // a missing view file makes the views of the current picture first (a failure is
    // shown with its reason and leaves the box empty).
    void showView(int code);

    // The view file shown last and its bytes as loaded.
    const QString& shownPath() const { return shownPath_; }
    const QByteArray& shownBytes() const { return shownBytes_; }
    AnalysisActions* analysis() const { return analysis_; }

private:
    // Puts the view file at path ("" for none) into the page's box, as its bytes were read.
    void present(const QString& path);
    void saveShownView();

    PageContext& context_;
    AnalysisActions* analysis_;
    QString shownPath_;
    QByteArray shownBytes_;
};

}  // namespace lumivex::windows
