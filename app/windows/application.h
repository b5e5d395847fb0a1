#pragma once
// The desktop application as the user gets it: Qt set up for it (the user's language, for
// its own texts and Qt's dialogs alike; name, icon, font), the data folder beside the executable, the window set in the
// middle of the screen, and the batch window that the start window's "批量" link opens
// beside it. The program's main and the test harness build the same.

#include "batch_window.h"
#include "gui_notifier.h"
#include "model.h"
#include "window_set.h"

#include "core/data_folder.h"

#include <QPointer>
#include <memory>

namespace lumivex::windows {

class Application {
public:
    // Needs the QApplication made; sets it up before anything is created.
    Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    WindowSet& windowSet() { return *set_; }
    AppModel& model() { return model_; }
    const BatchHost& batchHost() const { return batchHost_; }

private:
    // Destroyed from the last: the windows (the batch window with the set that owns it),
    // then the data folder.
    // Lives until the windows are gone; its end removes the temp folder.
    std::unique_ptr<DataFolder> data_;
    AppModel model_;
    MessageBoxNotifier notifier_;
    MessageBoxNotifier batchNotifier_;
    BatchHost batchHost_;
    std::unique_ptr<WindowSet> set_;
    QPointer<BatchWindow> batch_;
};

}  // namespace lumivex::windows
