#include "view_actions.h"

#include "core/output.h"
#include "core/paths.h"
#include "workflows/views.h"

#include <QFile>
#include <QPixmap>

namespace lumivex::windows {

ViewActions::ViewActions(PageContext& context, QObject* parent)
    : QObject(parent), context_(context), analysis_(new AnalysisActions(context, this))
{
    connect(context_.panel->foundTextPage(), &FoundTextPage::hiddenSpaceClicked, this, [this] { openSpectrumPage(false); });
    connect(context_.panel->foundFilePage(), &FoundFilePage::hiddenSpaceClicked, this, [this] { openSpectrumPage(false); });
    SpectrumPage* page = context_.panel->spectrumPage();
    connect(page, &SpectrumPage::viewChosen, this, &ViewActions::showView);
    connect(page, &SpectrumPage::saveClicked, this, &ViewActions::saveShownView);
    connect(page, &SpectrumPage::viewDoubleClicked, this, [this] { context_.openWithDesktop(shownPath_); });
}

void ViewActions::openSpectrumPage(bool withNote)
{
    BusyFeedback::Scope busy(*context_.busy);
    SpectrumPage* page = context_.panel->spectrumPage();
    Status made = Success();
    context_.navigator->openPage(InnerPage::Spectrum, 2, 300, TopSelection::Decode, [&] {
        made = context_.operations.makeViews(context_.model.currentPicture());
        page->setNoteVisible(withNote);
        // Right after the detection, whose runs left the picture decoded in the session.
        if (withNote)
            analysis_->analyseCurrentPicture();
        else
            analysis_->clear();
        if (made) {
            showView(3);
        } else {
            // A picture the engine cannot read leaves no views: the box stays empty.
            page->setChannelsOn(true, true, true);
            present(QString());
        }
    });
    if (!made)
        context_.fail(made.message());
}

void ViewActions::showView(int code)
{
    SpectrumPage* page = context_.panel->spectrumPage();
    page->setChannelsOn(code == 2 || code == 3, code == 1 || code == 3, code == 0 || code == 3);
    BusyFeedback::Scope busy(*context_.busy);
    const Expected<QString> path = ShowViewPath(code, context_.model.currentPicture());
    present(path.ok() ? path.value() : QString());
    if (!path)
        context_.fail(path.message());
}

void ViewActions::present(const QString& path)
{
    shownPath_ = path;
    shownBytes_.clear();
    QFile file(shownPath_);
    if (!shownPath_.isEmpty() && file.open(QIODevice::ReadOnly))
        shownBytes_ = file.readAll();
    QPixmap view;
    view.loadFromData(shownBytes_);
    context_.panel->spectrumPage()->showView(view);
}

void ViewActions::saveShownView()
{
    if (shownBytes_.isEmpty())
        return;
    SaveRequest request;
    request.proposedPath = DirOf(context_.model.currentPicture());
    request.defaultSuffix = QStringLiteral("png");
    request.filter = QStringLiteral("PNG (*.png);;所有文件 (*)");
    // A view hides nothing: any name will do.
    if (!context_.operations.chooseSavePath)
        return;
    const QString chosen = context_.operations.chooseSavePath(context_.window, request);
    if (chosen.isEmpty())
        return;
    // The view's bytes as loaded, whatever extension the user typed.
    if (!WriteFileReplacing(chosen, shownBytes_).ok())
        context_.fail(QStringLiteral("写出文件失败：") + chosen);
}

}  // namespace lumivex::windows
