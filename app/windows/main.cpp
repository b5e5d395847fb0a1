// lumivex: the desktop application. It takes no command-line arguments in normal use.
//
// Test-only switches (for scripts/screenshots.sh and bench/windows_load.sh; not part of
// the user interface):
//   --screenshot <start|encode|about> <out.png> [--picture <path>]
//       shows the window set, brings up the named view (encode needs --picture, which is
//       loaded as a drop would), waits for the animations to end, saves a grab of the
//       window set over a plain backdrop to out.png and exits.
//   --load-timing <path>
//       loads path as a drop of one file would, prints where the time went (ms) and exits.

#include "core/data_folder.h"
#include "gui_notifier.h"
#include "model.h"
#include "operations.h"
#include "skins.h"
#include "window_set.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

using namespace lumivex;
using namespace lumivex::windows;

namespace {

QString Argument(const QStringList& arguments, const QString& name, int offset = 1)
{
    const int at = arguments.indexOf(name);
    return at >= 0 && at + offset < arguments.size() ? arguments[at + offset] : QString();
}

// The window set over a soft backdrop with a margin, so its shadow shows.
QImage Snapshot(WindowSet& set)
{
    const QPixmap grab = set.grab();
    const qreal dpr = grab.devicePixelRatio();
    const QSize logical = (QSizeF(grab.size()) / dpr).toSize();
    const int margin = 28;
    QImage image((logical + QSize(2 * margin, 2 * margin)) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    QPainter painter(&image);
    QLinearGradient backdrop(0, 0, 0, logical.height() + 2 * margin);
    backdrop.setColorAt(0, QColor(214, 220, 228));
    backdrop.setColorAt(1, QColor(190, 199, 210));
    painter.fillRect(QRect(QPoint(0, 0), logical + QSize(2 * margin, 2 * margin)), backdrop);
    painter.drawPixmap(margin, margin, grab);
    painter.end();
    return image;
}

int Screenshot(WindowSet& set, const QString& view, const QString& out, const QString& picture)
{
    set.show();
    BusyFeedback::Pause(300);
    if (view == QStringLiteral("start")) {
        set.bringStartWindow();
    } else if (view == QStringLiteral("encode")) {
        if (picture.isEmpty())
            return 2;
        set.dropFiles({picture});
    } else if (view == QStringLiteral("about")) {
        set.openHelp();
    } else {
        return 2;
    }
    set.settle(10000);
    BusyFeedback::Pause(100);
    return Snapshot(set).save(out) ? 0 : 1;
}

int LoadTimingRun(WindowSet& set, const QString& picture)
{
    set.show();
    BusyFeedback::Pause(300);
    QElapsedTimer clock;
    clock.start();
    set.dropFiles({picture});
    set.settle(60000);
    const qint64 total = clock.elapsed();
    const LoadTiming& t = set.lastLoadTiming();
    QTextStream out(stdout);
    out << "read " << t.read << "\n"
        << "effect_done " << t.effectDone << "\n"
        << "detect_start " << t.detectStart << "\n"
        << "detect_done " << t.detectDone << "\n"
        << "detect_engine_ms " << t.detectEngineMs << "\n"
        << "decode_done " << t.decodeDone << "\n"
        << "page_switched " << t.pageSwitched << "\n"
        << "panel_open " << t.panelOpen << "\n"
        << "total " << total << "\n";
    return t.panelOpen >= 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumivex"));
    QApplication::setApplicationDisplayName(QStringLiteral("Lumivex 岚纹"));
    QApplication::setWindowIcon(skins::AppIcon());
    QApplication::setFont(skins::UiFont(12));

    // The data folder lives until the windows are gone; its end removes the temp folder.
    std::unique_ptr<DataFolder> data = DataFolder::Prepare(QCoreApplication::applicationDirPath());

    AppModel model;
    MessageBoxNotifier notifier;
    WindowSet set(model, Operations::Real(), notifier);
    notifier.setParentWidget(&set);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        set.move(area.center() - QPoint(set.width() / 2, set.height() / 2));
    }

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.contains(QStringLiteral("--screenshot"))) {
        return Screenshot(set, Argument(arguments, QStringLiteral("--screenshot")),
                          Argument(arguments, QStringLiteral("--screenshot"), 2),
                          Argument(arguments, QStringLiteral("--picture")));
    }
    if (arguments.contains(QStringLiteral("--load-timing")))
        return LoadTimingRun(set, Argument(arguments, QStringLiteral("--load-timing")));

    set.show();
    return app.exec();
}
