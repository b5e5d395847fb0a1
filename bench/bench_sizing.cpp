// Helper for bench/sizing_bench.py: what the engine check of a picture (EnginePictureSize,
// which every lumivex-cli command runs before its work) adds to a command, measured in one
// process with the same operations the command line runs. Each sample starts a new engine
// session, as a command does.
//
//   bench_sizing RUNS PICTURE...
//
// Prints, per picture, tab-separated: the name, the median milliseconds of "check + detect"
// and of "detect" alone, the median of the check alone in a fresh session, and the ratio
// of the first two.

#include "core/data_folder.h"
#include "core/engine.h"
#include "core/notifier.h"
#include "core/picture_info.h"
#include "workflows/detect.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class Quiet : public lumivex::Notifier {
public:
    void error(const QString&, const QString&) override {}
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename Work>
double TimedMs(Work work)
{
    lumivex::EndEngineSession();  // a command starts its own session
    QElapsedTimer clock;
    clock.start();
    work();
    const double ms = clock.nsecsElapsed() / 1e6;
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_sizing RUNS PICTURE...\n");
        return 1;
    }
    const int runs = std::max(1, args.first().toInt());
    QTemporaryDir run;
    auto folder = lumivex::DataFolder::Prepare(run.path());
    Quiet quiet;
    for (const QString& picture : args.mid(1)) {
        std::vector<double> both, detectOnly, checkOnly;
        for (int i = 0; i < runs; ++i) {
            detectOnly.push_back(TimedMs([&] { lumivex::SearchHidden(picture, quiet); }));
            both.push_back(TimedMs([&] {
                if (lumivex::EnginePictureSize(picture).ok())
                    lumivex::SearchHidden(picture, quiet);
            }));
            checkOnly.push_back(TimedMs([&] { lumivex::EnginePictureSize(picture); }));
        }
        const double a = Median(both), b = Median(detectOnly);
        std::printf("%s\t%.1f\t%.1f\t%.1f\t%.3f\n", qPrintable(QFileInfo(picture).fileName()), a, b, Median(checkOnly),
                    a / b);
    }
    lumivex::EndEngineSession();
    return 0;
}
