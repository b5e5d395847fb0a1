#include "batch_window.h"
#include "operations.h"

#include "skins.h"
#include "text_input_window.h"

#include "batch/batch_list.h"
#include "batch/script.h"
#include "core/paths.h"
#include "core/tr.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>

namespace lumivex::windows {

namespace {

QStringList DroppedPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.push_back(QDir::toNativeSeparators(url.toLocalFile()));
    }
    return paths;
}

QString PictureFilter()
{
    return QStringLiteral("*.png (*.png);;*.bmp (*.bmp);;*.gif (*.gif);;*.jpg (*.jpg);;*.jpeg (*.jpeg);;所有文件 (*.*)");
}

int ExportCode(BatchWindow::Operation op)
{
    switch (op) {
    case BatchWindow::Operation::ExportRed:
        return 2;
    case BatchWindow::Operation::ExportGreen:
        return 1;
    case BatchWindow::Operation::ExportBlue:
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
        return QDir::toNativeSeparators(QFileDialog::getOpenFileName(parent, QStringLiteral("选择一个文件")));
    };
    host.choosePicture = [](QWidget* parent) {
        return QDir::toNativeSeparators(
            QFileDialog::getOpenFileName(parent, QStringLiteral("选择一个图片"), QString(), PictureFilter()));
    };
    return host;
}

BatchWindow::BatchWindow(AppModel& model, BatchHost host, Notifier& notifier, QWidget* parent)
    : QWidget(parent, Qt::Window), model_(model), host_(std::move(host)), notifier_(notifier)
{
    setObjectName(QStringLiteral("批量处理"));
    setWindowTitle(QStringLiteral("批量处理"));
    setAcceptDrops(true);
    resize(kWidth, kHeight);

    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("工具条"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    process_ = toolbar_->addAction(QStringLiteral("处理"));
    detect_ = toolbar_->addAction(QStringLiteral("检测"));
    script_ = toolbar_->addAction(QStringLiteral("脚本"));
    toolbar_->addSeparator();
    stop_ = toolbar_->addAction(QStringLiteral("停止"));
    stop_->setEnabled(false);
    // While a run goes on: a bar and "k / n" beside it.
    auto* progressBox = new QWidget(toolbar_);
    auto* progressLayout = new QHBoxLayout(progressBox);
    progressLayout->setContentsMargins(6, 0, 0, 0);
    progressLayout->setSpacing(8);
    progress_ = new QProgressBar(progressBox);
    progress_->setObjectName(QStringLiteral("进度"));
    progress_->setFixedSize(110, 12);
    progress_->setTextVisible(false);
    progressText_ = new QLabel(progressBox);
    progressText_->setObjectName(QStringLiteral("进度文字"));
    progressLayout->addWidget(progress_);
    progressLayout->addWidget(progressText_);
    progressAction_ = toolbar_->addWidget(progressBox);
    progressAction_->setVisible(false);
    toolbar_->setGeometry(0, 0, 400, kListTop);

    hint_ = new QLabel(QStringLiteral("请拖放图片文件到窗口"), this);
    hint_->setObjectName(QStringLiteral("提示"));
    hint_->setFont(skins::UiFont(12));
    hint_->adjustSize();

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("批量列表"));
    QFont font = skins::UiFont(12);
    font.setFamilies({QStringLiteral("Microsoft YaHei"), QStringLiteral("微软雅黑"), font.family()});
    list_->setFont(font);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setHeaderLabels({QStringLiteral("文件名"), QStringLiteral("大小"), QStringLiteral("分辨率"),
                            QStringLiteral("检测内容"), QStringLiteral("文件路径"), QStringLiteral("处理")});
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionsMovable(false);
    const int created[] = {250, 50, 50, 100, 0, 50};
    for (int c = 0; c < 6; ++c)
        list_->setColumnWidth(c, created[c]);
    list_->setColumnHidden(kPath, true);
    list_->setGeometry(0, kListTop, 736, 296);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);

    operations_ = new QMenu(QStringLiteral("操作菜单"), this);
    operations_->setObjectName(QStringLiteral("操作菜单"));
    auto addOperation = [this](QMenu* menu, const QString& text, Operation op) {
        QAction* action = menu->addAction(text);
        connect(action, &QAction::triggered, this, [this, op] { runOperation(op); });
    };
    addOperation(operations_, QStringLiteral("写入文本"), Operation::WriteText);
    addOperation(operations_, QStringLiteral("写入文件"), Operation::WriteFile);
    addOperation(operations_, QStringLiteral("写入隐藏水印"), Operation::Watermark);
    operations_->addSeparator();
    QMenu* exports = operations_->addMenu(QStringLiteral("导出图片隐藏空间图像"));
    addOperation(exports, QStringLiteral("R（红色通道）"), Operation::ExportRed);
    addOperation(exports, QStringLiteral("G（绿色通道）"), Operation::ExportGreen);
    addOperation(exports, QStringLiteral("B（蓝色通道）"), Operation::ExportBlue);
    addOperation(exports, QStringLiteral("RGB（混合通道）"), Operation::ExportAll);

    rowMenu_ = new QMenu(QStringLiteral("表项菜单"), this);
    rowMenu_->setObjectName(QStringLiteral("表项菜单"));
    connect(rowMenu_->addAction(QStringLiteral("预览")), &QAction::triggered, this, &BatchWindow::previewSelected);
    connect(rowMenu_->addAction(QStringLiteral("移除")), &QAction::triggered, this, &BatchWindow::removeSelected);
    rowMenu_->addSeparator();
    connect(rowMenu_->addAction(QStringLiteral("清空")), &QAction::triggered, this, &BatchWindow::clearRows);
    rowMenu_->addSeparator();
    QAction* open = rowMenu_->addAction(QStringLiteral("在Lumivex中打开"));
    connect(open, &QAction::triggered, this, &BatchWindow::openSelectedInLumivex);
    // A run owns the main window's operations until it ends; a row cannot be loaded then.
    connect(rowMenu_, &QMenu::aboutToShow, this, [this, open] { open->setEnabled(!running_); });

    connect(process_, &QAction::triggered, this, [this] { operations_->popup(QCursor::pos()); });
    connect(detect_, &QAction::triggered, this, &BatchWindow::detectAll);
    connect(script_, &QAction::triggered, this, &BatchWindow::runScript);
    connect(stop_, &QAction::triggered, this, &BatchWindow::requestStop);
    connect(list_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QTreeWidgetItem* item = list_->itemAt(pos);
        if (!item)
            return;
        list_->setCurrentItem(item);
        rowMenu_->popup(list_->viewport()->mapToGlobal(pos));
    });
    connect(list_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        list_->setCurrentItem(item);
        openSelectedInLumivex();
    });

    layoutList();
}

BatchWindow::~BatchWindow()
{
    if (running_)
        model_.leaveBusy();
}

// --- the list ---------------------------------------------------------------------------------

void BatchWindow::addFiles(const QStringList& paths)
{
    for (const QString& path : batch::AddablePaths(paths)) {
        const batch::NewRow row = batch::MakeRow(path);
        auto* item = new QTreeWidgetItem(list_, {row.name, row.size, row.resolution, batch::PendingText(), row.path, QString()});
        const qint64 id = nextId_++;
        item->setData(kName, Qt::UserRole, id);
        rows_.insert(id, item);
    }
}

int BatchWindow::rowCount() const
{
    return list_->topLevelItemCount();
}

QString BatchWindow::cell(int row, Column column) const
{
    const QTreeWidgetItem* item = list_->topLevelItem(row);
    return item ? item->text(column) : QString();
}

QTreeWidgetItem* BatchWindow::selectedRow() const
{
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void BatchWindow::forget(QTreeWidgetItem* item)
{
    rows_.remove(item->data(kName, Qt::UserRole).toLongLong());
}

QString BatchWindow::selectedFile()
{
    QTreeWidgetItem* item = selectedRow();
    if (!item)
        return QString();
    const QString path = item->text(kPath);
    if (!QFileInfo(path).isFile()) {
        notifier_.error(ErrorTitle(), QStringLiteral("文件不存在：") + path);
        return QString();
    }
    return path;
}

void BatchWindow::openSelectedInLumivex()
{
    if (running_ || model_.busy() || !selectedRow())
        return;
    const QString path = selectedFile();
    if (!path.isEmpty() && host_.loadPicture)
        host_.loadPicture(path);
}

void BatchWindow::previewSelected()
{
    const QString path = selectedFile();
    if (!path.isEmpty() && host_.openFile && !host_.openFile(path))
        notifier_.error(ErrorTitle(), OpenFailedText(path));
}

void BatchWindow::removeSelected()
{
    QTreeWidgetItem* item = selectedRow();
    if (!item)
        return;
    forget(item);
    delete item;
}

void BatchWindow::clearRows()
{
    rows_.clear();
    list_->clear();
}

// --- runs -------------------------------------------------------------------------------------

bool BatchWindow::startRun()
{
    // The main window's operations and a run share the scratch folder: one at a time.
    if (running_ || model_.busy())
        return false;
    stopRequested_ = false;
    model_.enterBusy();
    progress_->setRange(0, 1);
    progress_->setValue(0);
    progressText_->clear();
    showRunning(true);
    return true;
}

void BatchWindow::endRun(batch::RunReport report)
{
    report_ = std::move(report);
    model_.leaveBusy();
    showRunning(false);
    if (!report_.failures.empty())
        notifier_.error(ErrorTitle(), batch::FailureSummary(report_));
    emit runFinished();
    if (closeAfterRun_)
        close();
}

void BatchWindow::showRunning(bool running)
{
    running_ = running;
    process_->setEnabled(!running);
    detect_->setEnabled(!running);
    script_->setEnabled(!running);
    stop_->setEnabled(running);
    progressAction_->setVisible(running);
}

void BatchWindow::requestStop()
{
    if (running_)
        stopRequested_ = true;
}

QString BatchWindow::progressText() const
{
    if (!running_)
        return QString();
    return progressText_->text();
}

void BatchWindow::showProgress(int index, int count)
{
    progress_->setRange(0, count);
    progress_->setValue(index + 1);
    progressText_->setText(QStringLiteral("%1 / %2").arg(index + 1).arg(count));
}

void BatchWindow::run(const batch::RowStep& step, const std::function<void(QTreeWidgetItem*)>& starting,
                      const std::function<void(QTreeWidgetItem*, const batch::RowResult&)>& finished,
                      bool twoAtATime)
{
    if (!startRun())
        return;
    // The run's rows, by id: rows removed meanwhile are skipped, rows added are not in it.
    std::vector<qint64> ids;
    ids.reserve(list_->topLevelItemCount());
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        ids.push_back(list_->topLevelItem(i)->data(kName, Qt::UserRole).toLongLong());

    batch::RunHooks hooks;
    hooks.starting = [&](int index, int count) {
        showProgress(index, count);
        if (QTreeWidgetItem* item = rows_.value(ids[index]); item && starting)
            starting(item);
        emit rowStarting(index, count);
        QCoreApplication::processEvents();
    };
    hooks.finished = [&](int index, int count, const batch::RowResult& result) {
        if (QTreeWidgetItem* item = rows_.value(ids[index]))
            finished(item, result);
        emit rowFinished(index, count);
        QCoreApplication::processEvents();
    };
    hooks.stopRequested = [this] { return stopRequested_; };
    // While the helper thread's row is awaited the window paints and holds input, as it
    // does during an engine run of its own.
    hooks.waiting = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    const batch::ItemAt itemAt = [&](int index) -> std::optional<QString> {
        QTreeWidgetItem* item = rows_.value(ids[index]);
        if (!item)
            return std::nullopt;
        return item->text(kPath);
    };
    const int count = int(ids.size());
    endRun(twoAtATime ? batch::RunRowsTwoAtATime(count, itemAt, step, hooks) : batch::RunRows(count, itemAt, step, hooks));
}

void BatchWindow::detectAll()
{
    if (running_ || model_.busy())
        return;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        list_->topLevelItem(i)->setText(kDetection, batch::PendingText());
    run([](int, const QString& picture) { return batch::DetectRow(picture); },
        [](QTreeWidgetItem* item) { item->setText(kDetection, batch::DetectingText()); },
        [](QTreeWidgetItem* item, const batch::RowResult& result) { item->setText(kDetection, result.shown); }, true);
}

void BatchWindow::runOperation(Operation op)
{
    if (running_ || model_.busy())
        return;
    batch::RowStep step;
    switch (op) {
    case Operation::WriteText: {
        const QString tmpl = host_.askText ? host_.askText(this) : QString();
        if (tmpl.isEmpty())
            return;
        step = batch::WriteTextStep(tmpl);
        break;
    }
    case Operation::WriteFile: {
        FileToHide chosen;
        if (host_.chooseFileToHide)
            chosen = host_.chooseFileToHide(this);
        else if (host_.chooseFile)
            chosen.path = host_.chooseFile(this);
        if (chosen.path.isEmpty())
            return;
        // The capacity is checked at the write depth in force (1 before any picture was loaded).
        batch::FileWriteChoice choice{chosen.path, qMax(1, model_.writeDepth())};
        if (chosen.password)
            choice.password = std::make_shared<const Secret>(std::move(*chosen.password));
        step = batch::WriteFileStep(choice);
        break;
    }
    case Operation::Watermark: {
        const QString mark = host_.choosePicture ? host_.choosePicture(this) : QString();
        if (mark.isEmpty())
            return;
        step = batch::WatermarkStep(mark);
        break;
    }
    default:
        step = batch::ExportViewStep(ExportCode(op));
        break;
    }
    if (running_ || model_.busy())
        return;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        list_->topLevelItem(i)->setText(kStatus, QString());
    run(step, nullptr, [](QTreeWidgetItem* item, const batch::RowResult&) { item->setText(kStatus, batch::DoneText()); });
}

void BatchWindow::runScript()
{
    if (running_ || model_.busy())
        return;
    const QString script = host_.askText ? host_.askText(this) : QString();
    if (script.isEmpty())
        return;
    runLines(script);
}

void BatchWindow::runLines(const QString& script)
{
    if (!startRun())
        return;
    batch::RunHooks hooks;
    hooks.starting = [this](int index, int count) {
        showProgress(index, count);
        emit rowStarting(index, count);
        QCoreApplication::processEvents();
    };
    hooks.finished = [this](int index, int count, const batch::RowResult&) {
        emit rowFinished(index, count);
        QCoreApplication::processEvents();
    };
    hooks.stopRequested = [this] { return stopRequested_; };
    endRun(batch::RunScript(script, hooks));
}

// --- layout and events ------------------------------------------------------------------------

void BatchWindow::layoutList()
{
    list_->setGeometry(0, kListTop, width(), qMax(0, height() - kListTop));
    // The shares are of the list's inside (without its frame and a vertical scroll bar's
    // width), so the columns never need a horizontal scroll bar.
    const int inner = list_->width() - 2 * list_->frameWidth() - list_->verticalScrollBar()->sizeHint().width();
    const int percent[] = {40, 10, 10, 30, 0, 10};
    for (int c = 0; c < 6; ++c) {
        if (c != kPath)
            list_->setColumnWidth(c, inner * percent[c] / 100);
    }
    hint_->move(width() - 10 - hint_->width(), (kListTop - hint_->height()) / 2);
}

void BatchWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutList();
}

void BatchWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void BatchWindow::dragMoveEvent(QDragMoveEvent* event)
{
    if (!DroppedPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void BatchWindow::dropEvent(QDropEvent* event)
{
    const QStringList paths = DroppedPaths(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    addFiles(paths);
}

void BatchWindow::closeEvent(QCloseEvent* event)
{
    // A run on the stack ends after its current row; the window closes then.
    if (running_) {
        stopRequested_ = true;
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    event->accept();
}

BatchWindow* ShowBatchWindow(QPointer<BatchWindow>& slot, AppModel& model, const BatchHost& host, Notifier& notifier,
                             QWidget* beside)
{
    if (!slot) {
        slot = new BatchWindow(model, host, notifier, beside);
        slot->setAttribute(Qt::WA_DeleteOnClose);
        // To the right of the main window where the screen has room, else to its left.
        if (beside) {
            const QRect frame = beside->frameGeometry();
            QPoint at(frame.right() + 8, frame.top());
            if (const QScreen* screen = beside->screen()) {
                const QRect area = screen->availableGeometry();
                if (at.x() + BatchWindow::kWidth > area.right())
                    at.setX(qMax(area.left(), frame.left() - 8 - BatchWindow::kWidth));
                at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - BatchWindow::kHeight)));
            }
            slot->move(at);
        }
    }
    slot->show();
    slot->raise();
    slot->activateWindow();
    return slot;
}

}  // namespace lumivex::windows
