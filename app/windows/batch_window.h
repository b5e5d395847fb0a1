#pragma once
// The batch window "批量处理": a list of pictures dropped onto it, the detection of what
// each hides, and the operations run over all of them (write a text, a file or a
// watermark, export a hidden-space view, engine scripts). The rules of the list and the
// runs are in app/batch; this window shows the rows and drives the runs.
//
// A run handles the rows that were in the list when it started, in list order. The list
// is redrawn after each row and the window stays usable: the toolbar shows "k / n", "停止"
// ends the run after the current row, and the failures of all rows are shown once, in one
// message, when the run ends. Rows removed while a run goes on are skipped when their turn
// comes (a row removed during its own step keeps nothing of the result); rows dropped in
// meanwhile are added to the list but are not part of the run. While a run goes on the
// application's other operations are refused (the model is busy), as they share the
// scratch folder.

#include "lock_dialogs.h"
#include "model.h"

#include "batch/batch_run.h"
#include "core/notifier.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace lumivex::windows {

// What the batch window needs from the rest of the application, and the dialogs it asks
// the user through (tests put fakes in their place).
struct BatchHost {
    std::function<void(const QString& path)> loadPicture;  // LoadPicture in the main window
    std::function<bool(const QString& path)> openFile;     // the desktop's "open" action
    std::function<QString(QWidget* parent)> askText;       // the text input window; "" = cancelled
    std::function<QString(QWidget* parent)> chooseFile;    // "选择一个文件"; "" = cancelled
    // The same with the tick box "用密码加密" and the password for the run; used over
    // chooseFile when set.
    std::function<FileToHide(QWidget* parent)> chooseFileToHide;
    std::function<QString(QWidget* parent)> choosePicture; // "选择一个图片"; "" = cancelled

    // The real dialogs; loadPicture and openFile are left for the caller.
    static BatchHost WithDialogs();
};

class BatchWindow : public QWidget {
    Q_OBJECT
public:
    BatchWindow(AppModel& model, BatchHost host, Notifier& notifier, QWidget* parent = nullptr);
    ~BatchWindow() override;

    static constexpr int kWidth = 738;
    static constexpr int kHeight = 368;
    static constexpr int kListTop = 32;

    enum Column { kName = 0, kSize = 1, kResolution = 2, kDetection = 3, kPath = 4, kStatus = 5 };

    enum class Operation { WriteText, WriteFile, Watermark, ExportRed, ExportGreen, ExportBlue, ExportAll };

    // --- the list ---------------------------------------------------------------------
    // Adds a row for every dropped path naming an existing file, in drop order.
    void addFiles(const QStringList& paths);
    int rowCount() const;
    QString cell(int row, Column column) const;
    QTreeWidget* list() const { return list_; }
    QLabel* hintLabel() const { return hint_; }
    QToolBar* toolBar() const { return toolbar_; }
    QMenu* operationsMenu() const { return operations_; }
    QMenu* rowMenu() const { return rowMenu_; }

    // --- the row actions, on the selected row (nothing without one) ---------------------
    void openSelectedInLumivex();  // activating a row, "在Lumivex中打开"
    void previewSelected();        // "预览"
    void removeSelected();         // "移除"
    void clearRows();              // "清空"

    // --- runs ---------------------------------------------------------------------------
    void detectAll();                  // toolbar "检测"
    void runOperation(Operation op);   // the operations menu
    void runScript();                  // toolbar "脚本"
    // Ends the running run after its current row.
    void requestStop();
    bool running() const { return running_; }
    // The progress text while a run goes on: "k / n"; "" otherwise.
    QString progressText() const;
    const batch::RunReport& lastReport() const { return report_; }

signals:
    // Before each row's step, once the row shows its state (detection: "[检测中...]").
    void rowStarting(int index, int count);
    // After each row of a run, once the row is drawn.
    void rowFinished(int index, int count);
    void runFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Runs step over the rows of the list, with its progress and its summary.
    // starting runs before each row's step, on that row. Two at a time for steps that may
    // run on another thread (the detection); the rows are still reported in list order.
    void run(const batch::RowStep& step, const std::function<void(QTreeWidgetItem*)>& starting,
             const std::function<void(QTreeWidgetItem*, const batch::RowResult&)>& finished,
             bool twoAtATime = false);
    void runLines(const QString& script);
    bool startRun();
    // Keeps the run's report, says its failures, and closes the window when that was asked
    // for during the run.
    void endRun(batch::RunReport report);
    // The run's commands enabled and the progress shown while a run goes on, and back.
    void showRunning(bool running);
    void showProgress(int index, int count);
    void layoutList();
    QTreeWidgetItem* selectedRow() const;
    // The selected row's file; "" when no row is selected or, said through the notifier,
    // when its file no longer exists.
    QString selectedFile();
    void forget(QTreeWidgetItem* item);

    AppModel& model_;
    BatchHost host_;
    Notifier& notifier_;

    QToolBar* toolbar_;
    QAction* process_;
    QAction* detect_;
    QAction* script_;
    QAction* stop_;
    QProgressBar* progress_;
    QLabel* progressText_;
    QAction* progressAction_;
    QLabel* hint_;
    QTreeWidget* list_;
    QMenu* operations_;
    QMenu* rowMenu_;

    // Rows by their id: a run keeps the ids of its rows, not their indexes.
    QHash<qint64, QTreeWidgetItem*> rows_;
    qint64 nextId_ = 1;

    bool running_ = false;
    bool stopRequested_ = false;
    bool closeAfterRun_ = false;
    batch::RunReport report_;
};

// Shows the application's batch window beside the window `beside`, creating it when none
// is open (a new window starts with an empty list); an open one is raised. The window is
// deleted when it closes. slot keeps the open window between calls.
BatchWindow* ShowBatchWindow(QPointer<BatchWindow>& slot, AppModel& model, const BatchHost& host,
                             Notifier& notifier, QWidget* beside);

}  // namespace lumivex::windows
