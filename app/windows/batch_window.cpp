#include "batch_window.h"

#include "skins.h"
#include "widgets.h"

#include "core/tr.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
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

}  // namespace

BatchWindow::BatchWindow(AppModel& model, BatchHost host, Notifier& notifier, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("批量处理"));
    setWindowTitle(Tr("批量处理"));
    setAcceptDrops(true);
    resize(kWidth, kHeight);

    actions_ = new BatchActions(model, std::move(host), notifier, *this);
    buildToolBar();
    hint_ = new QLabel(Tr("请拖放图片文件到窗口"), this);
    hint_->setObjectName(QStringLiteral("提示"));
    hint_->setFont(skins::UiFont(12));
    hint_->adjustSize();
    rows_ = new BatchRows(this);
    rows_->setGeometry(0, kListTop, 736, 296);
    // The keyboard starts in the list, whose frame shows the focus in the accent colour
    // (as wide as the frame it replaces, so nothing moves).
    rows_->setStyleSheet(QStringLiteral("QTreeWidget { border: 1px solid rgb(206,212,218); }"
                                        "QTreeWidget:focus { border-color: rgb(32,126,196); }"));
    rows_->setFocus();
    buildMenus();

    // The menu acts on the row it was opened for; opened over no row, on none.
    connect(rows_, &BatchRows::menuRequested, this, [this](QTreeWidgetItem* item, const QPoint& at) {
        if (item)
            rows_->setCurrentItem(item);
        else
            rows_->clearSelection();
        rowMenu_->popup(at);
    });
    connect(rows_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        rows_->setCurrentItem(item);
        actions_->openSelectedInLumivex();
    });
    connect(actions_, &BatchActions::runFinished, this, [this] {
        if (closeAfterRun_)
            close();
    });

    layoutList();
}

void BatchWindow::buildToolBar()
{
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("工具条"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    process_ = toolbar_->addAction(Tr("处理"));
    detect_ = toolbar_->addAction(Tr("检测"));
    analyse_ = toolbar_->addAction(Tr("同时分析"));
    analyse_->setCheckable(true);
    analyse_->setToolTip(Tr("检测时也分析其他程序可能藏的内容"));
    script_ = toolbar_->addAction(Tr("脚本"));
    toolbar_->addSeparator();
    stop_ = toolbar_->addAction(Tr("停止"));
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
    toolbar_->setGeometry(0, 0, 480, kListTop);
    // The toolbar's buttons are on the keyboard's way too (Tab, then Space or Enter), the
    // one with the focus tinted in the accent colour (its size as it was).
    toolbar_->setStyleSheet(QStringLiteral("QToolButton:focus { background: rgba(32,126,196,56); border-radius: 3px; }"));
    for (QAction* action : {process_, detect_, analyse_, script_, stop_}) {
        if (auto* button = qobject_cast<QToolButton*>(toolbar_->widgetForAction(action))) {
            button->setFocusPolicy(Qt::TabFocus);
            ClickOnEnter(button);
        }
    }

    connect(detect_, &QAction::triggered, actions_, &BatchActions::detectAll);
    connect(analyse_, &QAction::toggled, this, [this](bool on) {
        actions_->setAnalysing(on);
        rows_->setAnalysisShown(on);
    });
    connect(script_, &QAction::triggered, actions_, &BatchActions::runScript);
    connect(stop_, &QAction::triggered, actions_, &BatchActions::requestStop);
}

void BatchWindow::buildMenus()
{
    using Operation = BatchActions::Operation;
    operations_ = new QMenu(Tr("操作菜单"), this);
    operations_->setObjectName(QStringLiteral("操作菜单"));
    auto addOperation = [this](QMenu* menu, const QString& text, Operation op) {
        QAction* action = menu->addAction(text);
        connect(action, &QAction::triggered, actions_, [this, op] { actions_->runOperation(op); });
    };
    addOperation(operations_, Tr("写入文本"), Operation::WriteText);
    addOperation(operations_, Tr("写入文件"), Operation::WriteFile);
    addOperation(operations_, Tr("写入隐藏水印"), Operation::Watermark);
    operations_->addSeparator();
    QMenu* exports = operations_->addMenu(Tr("导出图片隐藏空间图像"));
    addOperation(exports, Tr("R（红色通道）"), Operation::ExportRed);
    addOperation(exports, Tr("G（绿色通道）"), Operation::ExportGreen);
    addOperation(exports, Tr("B（蓝色通道）"), Operation::ExportBlue);
    addOperation(exports, Tr("RGB（混合通道）"), Operation::ExportAll);
    // At the pointer when the mouse pressed "处理"; under the button when the keyboard did.
    connect(process_, &QAction::triggered, this, [this] {
        QWidget* button = toolbar_->widgetForAction(process_);
        const bool pointer = !button || button->rect().contains(button->mapFromGlobal(QCursor::pos()));
        operations_->popup(pointer ? QCursor::pos() : button->mapToGlobal(QPoint(0, button->height())));
    });

    rowMenu_ = new QMenu(Tr("表项菜单"), this);
    rowMenu_->setObjectName(QStringLiteral("表项菜单"));
    // Pictures come in through an open dialog as well as by a drop, also by Ctrl+O
    // anywhere in the window.
    add_ = rowMenu_->addAction(Tr("添加图片…"));
    add_->setShortcut(QKeySequence::Open);
    addAction(add_);
    connect(add_, &QAction::triggered, actions_, &BatchActions::addPictures);
    rowMenu_->addSeparator();
    QAction* preview = rowMenu_->addAction(Tr("预览"));
    connect(preview, &QAction::triggered, actions_, &BatchActions::previewSelected);
    QAction* remove = rowMenu_->addAction(Tr("移除"));
    connect(remove, &QAction::triggered, rows_, &BatchRows::removeSelected);
    rowMenu_->addSeparator();
    QAction* clear = rowMenu_->addAction(Tr("清空"));
    connect(clear, &QAction::triggered, rows_, &BatchRows::clearRows);
    rowMenu_->addSeparator();
    QAction* open = rowMenu_->addAction(Tr("在Lumivex中打开"));
    connect(open, &QAction::triggered, actions_, &BatchActions::openSelectedInLumivex);
    // The row's entries need a row; a run owns the main window's operations until it ends,
    // so a row cannot be loaded then.
    connect(rowMenu_, &QMenu::aboutToShow, this, [this, preview, remove, clear, open] {
        const bool row = rows_->selectedRow();
        preview->setEnabled(row);
        remove->setEnabled(row);
        clear->setEnabled(rows_->rowCount() > 0);
        open->setEnabled(row && !actions_->running());
    });
}

void BatchWindow::showRunning(bool running)
{
    if (running) {
        progress_->setRange(0, 1);
        progress_->setValue(0);
        progressText_->clear();
    }
    // "停止" is enabled before the others are disabled, so that the keyboard's focus moves
    // from the command that started the run on to it.
    if (running)
        stop_->setEnabled(true);
    process_->setEnabled(!running);
    detect_->setEnabled(!running);
    analyse_->setEnabled(!running);
    script_->setEnabled(!running);
    // A dialog would hold the run until it closes; a drop adds rows meanwhile.
    add_->setEnabled(!running);
    stop_->setEnabled(running);
    progressAction_->setVisible(running);
}

void BatchWindow::showProgress(int index, int count)
{
    progress_->setRange(0, count);
    progress_->setValue(index + 1);
    progressText_->setText(QStringLiteral("%1 / %2").arg(index + 1).arg(count));
}

QString BatchWindow::progressText() const
{
    return actions_->running() ? progressText_->text() : QString();
}

void BatchWindow::layoutList()
{
    rows_->setGeometry(0, kListTop, width(), qMax(0, height() - kListTop));
    rows_->shareColumns();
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
    rows_->addFiles(paths);
}

void BatchWindow::closeEvent(QCloseEvent* event)
{
    if (actions_->running()) {
        actions_->requestStop();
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
