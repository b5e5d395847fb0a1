#pragma once
// What the spectrum view page says when the detection found nothing of this program's: the
// analysis of what other programs hid (workflows/analysis.h), run through the engine
// session right after the detection (the picture decoded once), and saving what a plain
// layout read.

#include "page_context.h"

#include "workflows/analysis.h"

#include <QObject>
#include <optional>

namespace lumivex::windows {

class AnalysisActions : public QObject {
    Q_OBJECT
public:
    explicit AnalysisActions(PageContext& context, QObject* parent = nullptr);

    // Analyses the current picture and shows on the spectrum view page what the analysis
    // suspects or read; says nothing for a picture it takes for clean or cannot judge, and
    // for one the engine cannot read (the views say why).
    void analyseCurrentPicture();
    // Hides the page's analysis block and forgets the last analysis.
    void clear();
    // "保存内容": the save dialog for the find shown, then its whole content where the
    // user chose.
    void saveShownFind();

    const std::optional<Analysis>& shown() const { return shown_; }

private:
    PageContext& context_;
    QString picture_;
    std::optional<Analysis> shown_;
};

// The page's texts for an analysis: the summary line ("" when there is nothing to say)
// and the preview of the first find of another program ("" when none).
QString AnalysisSummary(const Analysis& analysis);
QString FindPreview(const AnalysisFind& find);

}  // namespace lumivex::windows
