#include "mark_actions.h"

#include "intake_actions.h"

#include "core/data_folder.h"
#include "core/output.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/tr.h"
#include "workflows/views.h"

#include <QPixmap>

namespace lumivex::windows {

MarkActions::MarkActions(PageContext& context, QObject* parent) : QObject(parent), context_(context)
{
    connect(context_.panel->encodePage(), &EncodePage::writeMarkClicked, this, &MarkActions::openWritePage);
    MarkWritePage* page = context_.panel->markWritePage();
    connect(page, &MarkWritePage::chooseClicked, this, &MarkActions::chooseWatermark);
    connect(page, &MarkWritePage::writeClicked, this, &MarkActions::writeWatermark);
    connect(page, &MarkWritePage::previewDoubleClicked, this, [this] { open(watermark_); });
    MarkResultPage* result = context_.panel->markResultPage();
    connect(result, &MarkResultPage::openClicked, this, [this] { open(lastResult_); });
    connect(result, &MarkResultPage::loadClicked, this, [this] {
        if (!lastResult_.isEmpty())
            emit loadRequested(lastResult_);
    });
    connect(result, &MarkResultPage::saveAsClicked, this, &MarkActions::saveResultAs);
    connect(result, &MarkResultPage::viewDoubleClicked, this, [this] { open(ViewPath(3)); });
}

void MarkActions::openWritePage()
{
    context_.navigator->openPage(InnerPage::MarkWrite);
}

void MarkActions::chooseWatermark()
{
    if (context_.model.busy() || !context_.operations.chooseOpenPath)
        return;
    QString folder = ReadSetting(QStringLiteral("openmark"));
    if (folder.isEmpty()) {
        if (const DataFolder* data = CurrentDataFolder())
            folder = data->markDir();
    }
    const QString chosen =
        context_.operations.chooseOpenPath(context_.window, Tr("选择一个图片"), folder, PictureFilter());
    if (!chosen.isEmpty())
        useWatermark(chosen);
}

void MarkActions::useWatermark(const QString& chosen)
{
    WriteSetting(QStringLiteral("openmark"), chosen);
    BusyFeedback::Scope busy(*context_.busy);
    const Expected<FittedWatermark> fitted = context_.operations.fitWatermark(chosen, context_.model.currentPicture());
    if (!fitted) {
        context_.fail(fitted.message());
        return;
    }
    watermark_ = fitted->path;
    MarkWritePage* page = context_.panel->markWritePage();
    page->setResizedNoteVisible(fitted->resized);
    page->showWatermark(QPixmap(watermark_));
}

void MarkActions::writeWatermark()
{
    if (context_.model.busy())
        return;
    BusyFeedback::Scope busy(*context_.busy);
    // The operation tells the user about its failures itself; the page then stays.
    const Expected<WrittenWatermark> written = context_.operations.writeWatermark(
        context_.model.currentPicture(), watermark_, context_.panel->markWritePage()->channels(), context_.notifier);
    if (written.ok()) {
        lastResult_ = written->path;
        showResult(lastResult_, written->notice);
    }
}

void MarkActions::showResult(const QString& output, const QString& notice)
{
    // The views of the new picture are made while the panel is closed.
    context_.navigator->openPage(InnerPage::MarkResult, 2, 200, TopSelection::None, [this, output, notice] {
        QPixmap view;
        if (context_.operations.makeViews(output).ok())
            view.load(ViewPath(3));
        context_.panel->markResultPage()->showResult(output, view, notice);
    });
}

void MarkActions::saveResultAs()
{
    context_.saveWrittenPictureAs(lastResult_);
}

void MarkActions::open(const QString& path)
{
    context_.openWithDesktop(path);
}

}  // namespace lumivex::windows
