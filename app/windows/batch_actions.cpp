#include "batch_actions.h"

#include "batch_window.h"
#include "intake_actions.h"
#include "operations.h"
#include "text_input_window.h"

#include "batch/analysis_column.h"
#include "batch/batch_list.h"
#include "batch/script.h"
#include "core/settings.h"
#include "core/tr.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>

namespace lumivex::windows {

namespace {

// The watermark's picture dialog.
QString MarkPictureFilter()
{
    return Tr("*.png (*.png);;*.bmp (*.bmp);;*.gif (*.gif);;*.jpg (*.jpg);;*.jpeg (*.jpeg);;所有文件 (*.*)");
}

int ExportCode(BatchActions::Operation op)
{
    switch (op) {
    case BatchActions::Operation::ExportRed:
        return 2;
    case BatchActions::Operation::ExportGreen:
        return 1;
    case BatchActions::Operation::ExportBlue:
        return 0;
    default:
        return 3;
    }
}

}  // namespace

BatchHost BatchHost::WithDialogs()
{
    BatchHost host;
    host.askText = [](QWidget* parent) { return TextInputWindow::Ask(parent); };
    host.chooseFileToHide = [](QWidget* parent) { return ChooseFileToHide(parent, QString()); };
    host.chooseFile = [](QWidget* parent) {
        return QDir::toNativeSeparators(QFileDialog::getOpenFileName(parent, Tr("选择一个文件")));
    };
    host.choosePicture = [](QWidget* parent) {
        return QDir::toNativeSeparators(
            QFileDialog::getOpenFileName(parent, Tr("选择一个图片"), QString(), MarkPictureFilter()));
    };
    // The main window's picture filter: every picture type at once first.
    host.choosePictures = [](QWidget* parent) {
        QStringList paths = QFileDialog::getOpenFileNames(parent, Tr("选择要加入列表的图片"), QString(), PictureFilter());
        for (QString& path : paths)
            path = QDir::toNativeSeparators(path);
        return paths;
    };
    return host;
}

BatchActions::BatchActions(AppModel& model, BatchHost host, Notifier& notifier, BatchWindow& window)
    : QObject(&window), model_(model), host_(std::move(host)), notifier_(notifier), window_(window)
{
}

BatchActions::~BatchActions()
{
    if (running_)
        model_.leaveBusy();
}

// --- the row actions --------------------------------------------------------------------------

QString BatchActions::selectedFile()
{
    QTreeWidgetItem* item = window_.rows()->selectedRow();
    if (!item)
        return QString();
    const QString path = item->text(BatchRows::kPath);
    if (!QFileInfo(path).isFile()) {
        notifier_.error(ErrorTitle(), Tr("文件不存在：") + path);
        return QString();
    }
    return path;
}

void BatchActions::openSelectedInLumivex()
{
    if (running_ || model_.busy() || !window_.rows()->selectedRow())
        return;
    const QString path = selectedFile();
    if (!path.isEmpty() && host_.loadPicture)
        host_.loadPicture(path);
}

void BatchActions::previewSelected()
{
    const QString path = selectedFile();
    if (!path.isEmpty() && host_.openFile && !host_.openFile(path))
        notifier_.error(ErrorTitle(), OpenFailedText(path));
}

void BatchActions::addPictures()
{
    if (running_ || !host_.choosePictures)
        return;
    window_.rows()->addFiles(host_.choosePictures(&window_));
}

// --- runs -------------------------------------------------------------------------------------

bool BatchActions::startRun()
{
    // The main window's operations and a run share the scratch folder: one at a time.
    if (running_ || model_.busy())
        return false;
    stopRequested_ = false;
    running_ = true;
    model_.enterBusy();
    window_.showRunning(true);
    return true;
}

void BatchActions::endRun(batch::RunReport report)
{
    report_ = std::move(report);
    model_.leaveBusy();
    running_ = false;
    window_.showRunning(false);
    if (!report_.failures.empty())
        notifier_.error(ErrorTitle(), batch::FailureSummary(report_));
    emit runFinished();
}

void BatchActions::requestStop()
{
    if (running_)
        stopRequested_ = true;
}

batch::RunHooks BatchActions::hooks(const std::function<void(int index)>& starting,
                                    const std::function<void(int index, const batch::RowResult&)>& finished)
{
    batch::RunHooks hooks;
    hooks.starting = [this, starting](int index, int count) {
        window_.showProgress(index, count);
        if (starting)
            starting(index);
        emit rowStarting(index, count);
        QCoreApplication::processEvents();
    };
    hooks.finished = [this, finished](int index, int count, const batch::RowResult& result) {
        if (finished)
            finished(index, result);
        emit rowFinished(index, count);
        QCoreApplication::processEvents();
    };
    hooks.stopRequested = [this] { return stopRequested_; };
    return hooks;
}

void BatchActions::run(const batch::RowStep& step, const std::function<void(QTreeWidgetItem*)>& starting,
                       const std::function<void(QTreeWidgetItem*, const batch::RowResult&)>& finished, bool twoAtATime)
{
    if (!startRun())
        return;
    // The run's rows, by id: rows removed meanwhile are skipped, rows added are not in it.
    BatchRows* rows = window_.rows();
    const std::vector<BatchRows::Id> ids = rows->ids();
    batch::RunHooks hooks = this->hooks(
        [&](int index) {
            if (QTreeWidgetItem* item = rows->row(ids[size_t(index)]); item && starting)
                starting(item);
        },
        [&](int index, const batch::RowResult& result) {
            if (QTreeWidgetItem* item = rows->row(ids[size_t(index)]))
                finished(item, result);
        });
    // While the helper thread's row is awaited the window paints and holds input, as it
    // does during an engine run of its own.
    hooks.waiting = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    const batch::ItemAt itemAt = [&](int index) -> std::optional<QString> {
        QTreeWidgetItem* item = rows->row(ids[size_t(index)]);
        if (!item)
            return std::nullopt;
        return item->text(BatchRows::kPath);
    };
    const int count = int(ids.size());
    endRun(twoAtATime ? batch::RunRowsTwoAtATime(count, itemAt, step, hooks) : batch::RunRows(count, itemAt, step, hooks));
}

void BatchActions::detectAll()
{
    if (running_ || model_.busy())
        return;
    window_.rows()->fillColumn(BatchRows::kDetection, batch::PendingText());
    window_.rows()->fillColumn(BatchRows::kAnalysis, QString());
    const bool analysing = analysing_;
    run([analysing](int, const QString& picture) {
            return analysing ? batch::DetectAndAnalyseRow(picture) : batch::DetectRow(picture);
        },
        [](QTreeWidgetItem* item) { item->setText(BatchRows::kDetection, batch::DetectingText()); },
        [](QTreeWidgetItem* item, const batch::RowResult& result) {
            item->setText(BatchRows::kDetection, result.shown);
            item->setText(BatchRows::kAnalysis, result.analysis);
        },
        true);
}

std::optional<batch::RowStep> BatchActions::chooseStep(Operation op)
{
    switch (op) {
    case Operation::WriteText: {
        const QString tmpl = host_.askText ? host_.askText(&window_) : QString();
        if (tmpl.isEmpty())
            return std::nullopt;
        // JPEG rows keep their JPEG as the encode page's choice says.
        return batch::WriteTextStep(tmpl, ReadKeepJpeg());
    }
    case Operation::WriteFile: {
        FileToHide chosen;
        if (host_.chooseFileToHide)
            chosen = host_.chooseFileToHide(&window_);
        else if (host_.chooseFile)
            chosen.path = host_.chooseFile(&window_);
        if (chosen.path.isEmpty())
            return std::nullopt;
        // The capacity is checked at the write depth in force (1 before any picture was loaded).
        batch::FileWriteChoice choice{chosen.path, qMax(1, model_.writeDepth())};
        choice.keepJpeg = ReadKeepJpeg();
        if (chosen.password)
            choice.password = std::make_shared<const Secret>(std::move(*chosen.password));
        return batch::WriteFileStep(choice);
    }
    case Operation::Watermark: {
        const QString mark = host_.choosePicture ? host_.choosePicture(&window_) : QString();
        if (mark.isEmpty())
            return std::nullopt;
        return batch::WatermarkStep(mark);
    }
    default:
        return batch::ExportViewStep(ExportCode(op));
    }
}

void BatchActions::runOperation(Operation op)
{
    if (running_ || model_.busy())
        return;
    const std::optional<batch::RowStep> step = chooseStep(op);
    // The dialog let the user start something else meanwhile.
    if (!step || running_ || model_.busy())
        return;
    window_.rows()->fillColumn(BatchRows::kStatus, QString());
    run(*step, nullptr, [](QTreeWidgetItem* item, const batch::RowResult&) { item->setText(BatchRows::kStatus, batch::DoneText()); });
}

void BatchActions::runScript()
{
    if (running_ || model_.busy())
        return;
    const QString script = host_.askText ? host_.askText(&window_) : QString();
    if (script.isEmpty())
        return;
    runLines(script);
}

void BatchActions::runLines(const QString& script)
{
    if (!startRun())
        return;
    endRun(batch::RunScript(script, hooks(nullptr, nullptr)));
}

}  // namespace lumivex::windows
