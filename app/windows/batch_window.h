#pragma once
// The batch window "批量处理": a list of pictures dropped onto it or chosen in an open
// dialog ("添加图片…" in the row menu, Ctrl+O), a toolbar ("处理", "检测", the option
// "同时分析", "脚本", "停止" and a run's progress), the operations menu and the row menu.
// The keyboard reaches the toolbar's buttons and the list by Tab; the context-menu key or
// Shift+F10 opens the row menu for the selected row. This class builds the widgets and
// keeps their layout; what the commands do is BatchActions'.

#include "batch_actions.h"
#include "batch_rows.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QToolBar;

namespace lumivex::windows {

class BatchWindow : public QWidget {
    Q_OBJECT
public:
    BatchWindow(AppModel& model, BatchHost host, Notifier& notifier, QWidget* parent = nullptr);

    static constexpr int kWidth = 738;
    static constexpr int kHeight = 368;
    static constexpr int kListTop = 32;

    BatchRows* rows() const { return rows_; }
    BatchActions* actions() const { return actions_; }
    QLabel* hintLabel() const { return hint_; }
    QToolBar* toolBar() const { return toolbar_; }
    QMenu* operationsMenu() const { return operations_; }
    QMenu* rowMenu() const { return rowMenu_; }
    // "添加图片…" (Ctrl+O): pictures chosen in an open dialog, added as a drop adds them.
    QAction* addPicturesAction() const { return add_; }
    // "同时分析": the detection analyses what other programs hid too, in its own column.
    QAction* analyseOption() const { return analyse_; }

    // While a run goes on: its commands disabled, "停止" enabled, the progress shown.
    void showRunning(bool running);
    // Row index of count is being handled: the bar and "k / n" (k = index + 1).
    void showProgress(int index, int count);
    // The progress text while a run goes on: "k / n"; "" otherwise.
    QString progressText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // A run on the stack ends after its current row; the window closes then.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolBar();
    void buildMenus();
    void layoutList();

    QToolBar* toolbar_ = nullptr;
    QAction* process_ = nullptr;
    QAction* detect_ = nullptr;
    QAction* analyse_ = nullptr;
    QAction* script_ = nullptr;
    QAction* stop_ = nullptr;
    QAction* add_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* progressText_ = nullptr;
    QAction* progressAction_ = nullptr;
    QLabel* hint_ = nullptr;
    BatchRows* rows_ = nullptr;
    QMenu* operations_ = nullptr;
    QMenu* rowMenu_ = nullptr;
    BatchActions* actions_ = nullptr;
    bool closeAfterRun_ = false;
};

// Shows the application's batch window beside the window `beside`, creating it when none
// is open (a new window starts with an empty list); an open one is raised. The window is
// deleted when it closes. slot keeps the open window between calls.
BatchWindow* ShowBatchWindow(QPointer<BatchWindow>& slot, AppModel& model, const BatchHost& host,
                             Notifier& notifier, QWidget* beside);

}  // namespace lumivex::windows
