#pragma once
// The batch window's actions: the row actions on the selected row, and the runs over the
// list (detection, the operations menu, engine scripts). The rules of the list and the
// runs are in app/batch; these drive them and show their progress in the window.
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

#include <QObject>
#include <functional>
#include <optional>

class QTreeWidgetItem;
class QWidget;

namespace lumivex::windows {

class BatchWindow;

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
    // "选择要加入列表的图片", several at a time; none = cancelled.
    std::function<QStringList(QWidget* parent)> choosePictures;

    // The real dialogs; loadPicture and openFile are left for the caller.
    static BatchHost WithDialogs();
};

class BatchActions : public QObject {
    Q_OBJECT
public:
    enum class Operation { WriteText, WriteFile, Watermark, ExportRed, ExportGreen, ExportBlue, ExportAll };

    BatchActions(AppModel& model, BatchHost host, Notifier& notifier, BatchWindow& window);
    ~BatchActions() override;

    // --- the row actions, on the selected row (nothing without one) ---------------------
    void openSelectedInLumivex();  // activating a row, "在Lumivex中打开"
    void previewSelected();        // "预览"
    // "添加图片…": the pictures chosen in the open dialog join the list as dropped ones do.
    void addPictures();

    // --- runs ---------------------------------------------------------------------------
    void detectAll();                  // toolbar "检测"
    // The detection analyses what other programs hid too (toolbar "同时分析"), filling the
    // analysis column.
    void setAnalysing(bool analysing) { analysing_ = analysing; }
    bool analysing() const { return analysing_; }
    void runOperation(Operation op);   // the operations menu
    void runScript();                  // toolbar "脚本"
    // Ends the running run after its current row.
    void requestStop();
    bool running() const { return running_; }
    const batch::RunReport& lastReport() const { return report_; }

signals:
    // Before each row's step, once the row shows its state (detection: "[检测中...]").
    void rowStarting(int index, int count);
    // After each row of a run, once the row is drawn.
    void rowFinished(int index, int count);
    void runFinished();

private:
    // Runs step over the rows of the list, with its progress and its summary.
    // starting runs before each row's step, on that row. Two at a time for steps that may
    // run on another thread (the detection); the rows are still reported in list order.
    void run(const batch::RowStep& step, const std::function<void(QTreeWidgetItem*)>& starting,
             const std::function<void(QTreeWidgetItem*, const batch::RowResult&)>& finished,
             bool twoAtATime = false);
    void runLines(const QString& script);
    // The step the operation runs per row, after its choice; none when the user cancelled.
    std::optional<batch::RowStep> chooseStep(Operation op);
    bool startRun();
    // Keeps the run's report and says its failures.
    void endRun(batch::RunReport report);
    // The hooks every run shares: the progress, the signals, the window's events after each
    // row and the stop request; starting and finished (either may be empty) are called
    // for each row before its signal.
    batch::RunHooks hooks(const std::function<void(int index)>& starting,
                          const std::function<void(int index, const batch::RowResult&)>& finished);
    // The selected row's file; "" when no row is selected or, said through the notifier,
    // when its file no longer exists.
    QString selectedFile();

    AppModel& model_;
    BatchHost host_;
    Notifier& notifier_;
    BatchWindow& window_;

    bool running_ = false;
    bool stopRequested_ = false;
    bool analysing_ = false;
    batch::RunReport report_;
};

}  // namespace lumivex::windows
