// lumivex-harness: the desktop application built from the same code as lumivex, with
// switches for scripts/screenshots.sh and bench/windows_load.sh. A test tool, never
// installed:
//   skins <out.png>
//       draws a sheet of every skin picture in its looks (and the loading animation, the
//       busy indicator and the icons) at the screen's pixel ratio and exits.
//   screenshot <view> <out.png> [--picture <path>] [--file <path>] [--text <text>] [--keys <keys>]
//       shows the window set, brings up the named view, waits for the animations to end,
//       presses --keys (names as QKeySequence spells them, separated by commas:
//       "Tab,Tab,Shift+Tab,Space", each on the control that has the focus then, with the
//       window at rest after each), saves a grab of the window set over a plain backdrop
//       to out.png and exits. Views:
//       start, about;
//       encode: drops --picture (with --file: both, which writes the file into the
//         picture) and shows the page the load leads to;
//       encode-scrolled: loads --picture and scrolls the write-buttons strip to its
//         right end (the watermark button);
//       write-text, text-result: loads --picture, types --text on the write-text page and
//         runs the fit test, or writes it (the result page);
//       mark-write, mark-result: loads --picture, takes --file (else the default Mark1.png)
//         as the watermark and turns green off, or writes it (the result page);
//       spectrum, spectrum-green: loads --picture and presses the decode button (with
//         nothing hidden: the spectrum view page), then the green view.
//   batch <out.png> [--analyse] [--keys <keys>] --picture <path> [--picture <path> ...]
//       opens the batch window with the pictures, saves it during a detection run (the
//       third row being detected; with --analyse, one that analyses too) to
//       <out>-running.png, then after the detection and an export of all channels to
//       out.png, the text input window to <out>-input.png, and exits. With --keys: only
//       the keys are pressed in the window with the pictures listed (their first row
//       selected), and the screen where the window stands, with any menu the keys
//       opened, is saved to out.png.
//   dialog <name> <out.png>
//       opens one of the dialogs over the window set and saves it to out.png: lock and
//       unlock (the password dialogs, after a refused password, so their note shows),
//       choose-file (the file dialog with the tick box for a password), lossy (the
//       question before a save under a lossy name), error (a failure message).
//   load-timing <path>
//       loads path as a drop of one file would, prints where the time went (ms) and exits.
// Exit status 0 when the picture was saved (or the load timed), 1 when not, 2 for wrong
// arguments.

#include "skin_sheet.h"

#include "windows/application.h"
#include "windows/gui_notifier.h"
#include "windows/lock_dialogs.h"
#include "windows/operations.h"
#include "windows/page_context.h"
#include "windows/text_input_window.h"

#include "core/data_folder.h"
#include "core/tr.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QScreen>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTextStream>
#include <QTimer>
#include <functional>

using namespace lumivex;
using namespace lumivex::windows;
using lumivex::harness::SkinSheet;
using lumivex::harness::Snapshot;

namespace {

QString Argument(const QStringList& arguments, const QString& name, int offset = 1)
{
    const int at = arguments.indexOf(name);
    return at >= 0 && at + offset < arguments.size() ? arguments[at + offset] : QString();
}

// Makes window the active one, so that the focus and its ring show.
void Activate(QWidget* window)
{
    window->activateWindow();
    for (int i = 0; i < 50 && !window->isActiveWindow(); ++i)
        BusyFeedback::Pause(20);
}

// Presses keys ("Tab,Shift+Tab,Space") on the control of window that has the focus, as the
// keyboard would, letting the window come to rest after each (settle, when given).
void PressKeys(QWidget* window, const QString& keys, const std::function<void()>& settle)
{
    if (keys.isEmpty())
        return;
    Activate(window);
    // An open menu takes the keys first.
    const auto target = [window]() -> QWidget* {
        if (QWidget* popup = QApplication::activePopupWidget())
            return popup;
        return window->focusWidget() ? window->focusWidget() : window;
    };
    for (const QString& name : keys.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QKeySequence sequence = QKeySequence::fromString(name.trimmed());
        for (int i = 0; i < sequence.count(); ++i) {
            const QKeyCombination key = sequence[i];
            const QString text = key.key() == Qt::Key_Space ? QStringLiteral(" ") : QString();
            QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers(), text);
            QApplication::sendEvent(target(), &press);
            QKeyEvent release(QEvent::KeyRelease, key.key(), key.keyboardModifiers(), text);
            QApplication::sendEvent(target(), &release);
        }
        if (settle)
            settle();
        BusyFeedback::Pause(60);
    }
}

// Loads picture as a drop of one file would and waits until its page is open.
bool LoadForScreenshot(WindowSet& set, const QString& picture)
{
    if (picture.isEmpty())
        return false;
    set.intake()->dropFiles({picture});
    set.settle(10000);
    return true;
}

int Screenshot(WindowSet& set, const QString& view, const QString& out, const QStringList& arguments)
{
    const QString picture = Argument(arguments, QStringLiteral("--picture"));
    const QString file = Argument(arguments, QStringLiteral("--file"));
    const QString text = Argument(arguments, QStringLiteral("--text"));
    set.show();
    BusyFeedback::Pause(300);
    if (view == QStringLiteral("start")) {
        set.startControl()->bringIn();
    } else if (view == QStringLiteral("encode")) {
        if (picture.isEmpty())
            return 2;
        set.intake()->dropFiles(file.isEmpty() ? QStringList{picture} : QStringList{picture, file});
    } else if (view == QStringLiteral("encode-scrolled")) {
        if (!LoadForScreenshot(set, picture))
            return 2;
        set.panel()->encodePage()->scrollStripLeft();
    } else if (view == QStringLiteral("about")) {
        set.openHelp();
    } else if (view == QStringLiteral("write-text") || view == QStringLiteral("text-result")) {
        if (!LoadForScreenshot(set, picture))
            return 2;
        set.panel()->writeTextPage()->setText(text);
        set.textActions()->openWriteTextPage();
        set.settle(10000);
        if (view == QStringLiteral("write-text"))
            set.textActions()->checkFit();
        else
            set.textActions()->writeText();
    } else if (view == QStringLiteral("mark-write") || view == QStringLiteral("mark-result")) {
        if (!LoadForScreenshot(set, picture))
            return 2;
        set.markActions()->openWritePage();
        set.settle(10000);
        const DataFolder* data = CurrentDataFolder();
        set.markActions()->useWatermark(file.isEmpty() && data ? data->markDir() + QStringLiteral("/Mark1.png") : file);
        if (view == QStringLiteral("mark-write"))
            set.panel()->markWritePage()->greenButton()->click();
        else
            set.markActions()->writeWatermark();
    } else if (view == QStringLiteral("spectrum") || view == QStringLiteral("spectrum-green")) {
        if (!LoadForScreenshot(set, picture))
            return 2;
        set.intake()->decode();
        if (view == QStringLiteral("spectrum-green")) {
            set.settle(10000);
            set.panel()->spectrumPage()->greenButton()->click();
        }
    } else {
        return 2;
    }
    set.settle(10000);
    PressKeys(&set, Argument(arguments, QStringLiteral("--keys")), [&set] { set.settle(10000); });
    BusyFeedback::Pause(100);
    return Snapshot(set).save(out) ? 0 : 1;
}

QStringList AllArguments(const QStringList& arguments, const QString& name)
{
    QStringList values;
    for (int i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == name)
            values.push_back(arguments[i + 1]);
    }
    return values;
}

int BatchScreenshot(WindowSet& set, const BatchHost& host, AppModel& model, const QString& out, const QStringList& pictures,
                    bool analyse, const QString& keys)
{
    if (pictures.isEmpty())
        return 2;
    RecordingNotifier notifier;  // a failure summary would wait for a click
    set.show();
    QPointer<BatchWindow> slot;
    BatchWindow* batch = ShowBatchWindow(slot, model, host, notifier, &set);
    batch->move(20, 20);
    batch->rows()->addFiles(pictures);
    batch->analyseOption()->setChecked(analyse);
    BusyFeedback::Pause(300);
    if (!keys.isEmpty()) {
        batch->rows()->setCurrentItem(batch->rows()->topLevelItem(0));
        batch->rows()->setFocus();
        PressKeys(batch, keys, {});
        BusyFeedback::Pause(200);
        // The screen, so that a menu the keys opened shows too.
        const QRect area = batch->frameGeometry().adjusted(0, 0, 160, 120);
        QScreen* screen = batch->screen();
        return screen && screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(out) ? 0 : 1;
    }
    QString running = out;
    running.replace(QRegularExpression(QStringLiteral("\\.png$")), QStringLiteral("-running.png"));
    bool saved = false;
    QObject::connect(batch->actions(), &BatchActions::rowStarting, batch, [&](int index) {
        if (!saved && index == qMin(2, int(pictures.size()) - 1)) {
            QCoreApplication::processEvents();
            saved = batch->grab().save(running);
        }
    });
    {
        TextInputWindow input(batch);
        input.textBox()->setPlainText(QStringLiteral("第%次数%张：%纯文件名% (%分辨率%)"));
        input.show();
        BusyFeedback::Pause(200);
        QString inputOut = out;
        inputOut.replace(QRegularExpression(QStringLiteral("\\.png$")), QStringLiteral("-input.png"));
        if (!input.grab().save(inputOut))
            return 1;
    }
    batch->actions()->detectAll();
    batch->actions()->runOperation(BatchActions::Operation::ExportAll);
    BusyFeedback::Pause(200);
    return saved && batch->grab().save(out) ? 0 : 1;
}

// Runs open, which shows a modal dialog and waits for it; once the dialog shows, prepare
// runs on it, and a moment later the dialog is saved to out and cancelled.
bool GrabModal(const QString& out, const std::function<void()>& open, const std::function<void(QDialog*)>& prepare = {})
{
    bool saved = false;
    QTimer::singleShot(500, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (prepare)
            prepare(dialog);
        BusyFeedback::Pause(200);
        saved = dialog->grab().save(out);
        dialog->reject();
    });
    open();
    return saved;
}

// Types password (and again, for a lock) into a password dialog and presses OK.
void TypeAndConfirm(QDialog* dialog, const QString& password, const QString& again)
{
    auto* asked = qobject_cast<PasswordDialog*>(dialog);
    if (!asked)
        return;
    asked->passwordField()->setText(password);
    if (asked->confirmField())
        asked->confirmField()->setText(again);
    if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
        buttons->button(QDialogButtonBox::Ok)->click();
}

int DialogScreenshot(WindowSet& set, const QString& name, const QString& out)
{
    set.show();
    BusyFeedback::Pause(300);
    bool saved = false;
    if (name == QStringLiteral("lock")) {
        saved = GrabModal(
            out, [&] { PasswordDialog(PasswordDialog::Purpose::Lock, &set).exec(); },
            [](QDialog* dialog) { TypeAndConfirm(dialog, QStringLiteral("one"), QStringLiteral("other")); });
    } else if (name == QStringLiteral("unlock")) {
        const auto wrong = [](const PasswordForms&) -> Status {
            return Failure{FailKind::WrongPassword, Tr("密码错误，无法解开加密的文件")};
        };
        saved = GrabModal(
            out, [&] { PasswordDialog(PasswordDialog::Purpose::Unlock, &set, wrong).exec(); },
            [](QDialog* dialog) { TypeAndConfirm(dialog, QStringLiteral("guess"), QString()); });
    } else if (name == QStringLiteral("choose-file")) {
        saved = GrabModal(out, [&] { ChooseFileToHide(&set, QDir::homePath(), 123456); });
    } else if (name == QStringLiteral("lossy")) {
        saved = GrabModal(out, [&] {
            Operations::Real().confirm(&set, Tr("有损格式"), LossySaveWarning(QStringLiteral("/home/photo_LXfile1.jpg")));
        });
    } else if (name == QStringLiteral("error")) {
        MessageBoxNotifier notifier;
        notifier.setParentWidget(&set);
        saved = GrabModal(out, [&] { notifier.error(ErrorTitle(), Tr("写出文件失败：") + QStringLiteral("/home/photo_LXfile1.png")); });
    } else {
        return 2;
    }
    return saved ? 0 : 1;
}

// Where the time of a load went, in ms from the drop (-1 for a step that did not happen),
// told by the window set's own signals and by the detection operation, timed where the
// pages call it.
int LoadTimingRun(WindowSet& set, const QString& picture)
{
    set.show();
    BusyFeedback::Pause(300);
    QElapsedTimer clock;
    qint64 detectStart = -1, detectDone = -1, detectEngineMs = 0, decodeDone = -1, pageSwitched = -1, panelOpen = -1;
    Operations& operations = set.operations();
    const auto detect = operations.detect;
    operations.detect = [&, detect](const QString& path, Notifier& notifier) {
        detectStart = clock.elapsed();
        const qint64 engineBefore = set.busy().engineMs();
        const Detection found = detect(path, notifier);
        detectEngineMs = set.busy().engineMs() - engineBefore;
        detectDone = clock.elapsed();
        return found;
    };
    QObject::connect(set.pictureLoad(), &PictureLoad::decodeEnded, &set, [&] {
        if (decodeDone < 0)
            decodeDone = clock.elapsed();
    });
    // The page the load opens once the detection is over, and its slide.
    QObject::connect(set.navigator(), &PanelNavigator::pageSwitched, &set, [&] {
        if (detectDone >= 0 && pageSwitched < 0)
            pageSwitched = clock.elapsed();
    });
    QObject::connect(set.navigator(), &PanelNavigator::panelSettled, &set, [&] {
        if (pageSwitched >= 0 && panelOpen < 0)
            panelOpen = clock.elapsed();
    });
    clock.start();
    set.intake()->dropFiles({picture});
    set.settle(60000);
    const qint64 total = clock.elapsed();
    QTextStream out(stdout);
    out << "detect_start " << detectStart << "\n"
        << "detect_done " << detectDone << "\n"
        << "detect_engine_ms " << detectEngineMs << "\n"
        << "decode_done " << decodeDone << "\n"
        << "page_switched " << pageSwitched << "\n"
        << "panel_open " << panelOpen << "\n"
        << "total " << total << "\n";
    return panelOpen >= 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Application lumivex;
    WindowSet& set = lumivex.windowSet();
    const QStringList arguments = QCoreApplication::arguments();
    const QString command = arguments.value(1);
    if (command == QStringLiteral("skins"))
        return SkinSheet(set.devicePixelRatioF()).save(arguments.value(2)) ? 0 : 1;
    if (command == QStringLiteral("screenshot"))
        return Screenshot(set, arguments.value(2), arguments.value(3), arguments);
    if (command == QStringLiteral("batch")) {
        return BatchScreenshot(set, lumivex.batchHost(), lumivex.model(), arguments.value(2),
                               AllArguments(arguments, QStringLiteral("--picture")),
                               arguments.contains(QStringLiteral("--analyse")), Argument(arguments, QStringLiteral("--keys")));
    }
    if (command == QStringLiteral("dialog"))
        return DialogScreenshot(set, arguments.value(2), arguments.value(3));
    if (command == QStringLiteral("load-timing"))
        return LoadTimingRun(set, arguments.value(2));
    QTextStream(stderr) << "usage: lumivex-harness skins|screenshot|batch|dialog|load-timing ... (see harness_main.cpp)\n";
    return 2;
}
