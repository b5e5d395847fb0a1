#include "batch_run.h"

#include "batch/batch_list.h"
#include "batch/templates.h"

#include "core/data_folder.h"
#include "core/engine.h"
#include "core/notifier.h"
#include "core/paths.h"
#include "core/picture_info.h"
#include "qrtext/text_write.h"
#include "workflows/detect.h"
#include "workflows/file_write.h"
#include "workflows/jpeg_text.h"
#include "workflows/views.h"
#include "workflows/watermark.h"
#include "core/tr.h"

#include <QDateTime>
#include <QFile>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace lumivex::batch {

namespace {

RowResult Written(const Expected<QString>& written)
{
    if (written.ok())
        return RowResult{true, written.value(), QString()};
    return RowResult{false, QString(), written.message()};
}

RowResult Written(const Expected<WrittenWatermark>& written)
{
    if (written.ok())
        return RowResult{true, written->path, QString()};
    return RowResult{false, QString(), written.message()};
}

// The rows in order, as every run reports them: result(i, item) gives a row's result, and
// passed(i), when given, is told of each row once it is reported or skipped.
RunReport ReportRows(int count, const ItemAt& itemAt, const RowStep& result, const RunHooks& hooks,
                     const std::function<void(int index)>& passed = {})
{
    RunReport report;
    report.count = qMax(0, count);
    for (int i = 0; i < report.count; ++i) {
        if (i > 0 && hooks.stopRequested && hooks.stopRequested()) {
            report.stopped = true;
            break;
        }
        const std::optional<QString> item = itemAt(i);
        if (!item) {
            ++report.skipped;
        } else {
            if (hooks.starting)
                hooks.starting(i, report.count);
            const RowResult row = result(i, *item);
            ++report.handled;
            if (!row.ok)
                report.failures.push_back(RowFailure{i, *item, NameOf(*item), row.message});
            if (hooks.finished)
                hooks.finished(i, report.count, row);
        }
        if (passed)
            passed(i);
    }
    return report;
}

}  // namespace

RunReport RunRows(int count, const ItemAt& itemAt, const RowStep& step, const RunHooks& hooks)
{
    return ReportRows(count, itemAt, step, hooks);
}

RunReport RunRows(const QStringList& items, const RowStep& step, const RunHooks& hooks)
{
    return RunRows(int(items.size()), [&items](int i) { return std::optional<QString>(items.at(i)); }, step, hooks);
}

namespace {

// The rows of a run that goes two at a time: their paths, which row is next to take, which
// results are in, and how far the report has got.
struct SharedRows {
    explicit SharedRows(std::vector<std::optional<QString>> taken)
        : paths(std::move(taken)), results(paths.size()) {}
    // The helper works at most this many rows beyond the last one reported, so that results
    // waiting for their turn stay few.
    static constexpr int kAhead = 4;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::optional<QString>> paths;  // none for a row that left the list before it was taken
    int next = 0;      // the first row nobody has taken
    int reported = 0;  // rows reported so far
    bool stop = false;
    std::vector<std::optional<RowResult>> results;

    int count() const { return int(paths.size()); }
    // The next row to work on and its path, passing rows without one; -1 when none is left.
    // Called with the lock held.
    int take(QString* path)
    {
        while (next < count() && !paths[size_t(next)])
            ++next;
        if (next >= count())
            return -1;
        *path = *paths[size_t(next)];
        return next++;
    }
};

void Store(SharedRows& rows, int index, RowResult result)
{
    {
        const std::lock_guard<std::mutex> hold(rows.lock);
        rows.results[size_t(index)] = std::move(result);
    }
    rows.changed.notify_all();
}

// How often the calling thread calls the waiting hook while it waits for the helper.
constexpr int kWaitingMs = 20;

}  // namespace

RunReport RunRowsTwoAtATime(const QStringList& items, const RowStep& step, const RunHooks& hooks)
{
    return RunRowsTwoAtATime(
        int(items.size()), [&items](int i) { return std::optional<QString>(items.at(i)); }, step, hooks);
}

RunReport RunRowsTwoAtATime(int count, const ItemAt& itemAt, const RowStep& step, const RunHooks& hooks)
{
    if (count < 2 || QThread::idealThreadCount() < 2)
        return RunRows(count, itemAt, step, hooks);
    // The helper never asks itemAt: the list may live on the calling thread.
    std::vector<std::optional<QString>> paths;
    paths.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        paths.push_back(itemAt(i));
    SharedRows rows(std::move(paths));
    std::unique_ptr<QThread> helper(QThread::create([&] {
        const OwnScratchFolder scratch(QStringLiteral("rows"));
        const OwnEngineSession session;
        for (;;) {
            int index = -1;
            QString path;
            {
                std::unique_lock<std::mutex> hold(rows.lock);
                rows.changed.wait(hold, [&] {
                    return rows.stop || rows.next >= count || rows.next < rows.reported + SharedRows::kAhead;
                });
                if (rows.stop || (index = rows.take(&path)) < 0)
                    return;
            }
            Store(rows, index, step(index, path));
        }
    }));
    helper->start();

    const auto waitFor = [&](std::unique_lock<std::mutex>& hold, int i) {
        const auto in = [&] { return rows.results[size_t(i)].has_value(); };
        if (!hooks.waiting) {
            rows.changed.wait(hold, in);
            return;
        }
        while (!rows.changed.wait_for(hold, std::chrono::milliseconds(kWaitingMs), in)) {
            hold.unlock();
            hooks.waiting();
            hold.lock();
        }
    };
    const auto reported = [&](int i) {
        {
            const std::lock_guard<std::mutex> hold(rows.lock);
            rows.reported = i + 1;
        }
        rows.changed.notify_all();
    };

    const auto stillListed = [&](int i) {
        std::optional<QString> path;
        {
            const std::lock_guard<std::mutex> hold(rows.lock);
            path = rows.paths[size_t(i)];
        }
        if (!path || !itemAt(i)) {
            // Gone from the list: nobody takes the row any more, and a result the helper
            // has or will have for it is not looked at.
            const std::lock_guard<std::mutex> hold(rows.lock);
            rows.paths[size_t(i)].reset();
            return std::optional<QString>();
        }
        return path;
    };
    // Until row i is in: take the next free row here, or wait for the helper's.
    const auto resultOf = [&](int i, const QString&) {
        for (;;) {
            int index = -1;
            QString taken;
            {
                std::unique_lock<std::mutex> hold(rows.lock);
                if (rows.results[size_t(i)]) {
                    RowResult result = std::move(*rows.results[size_t(i)]);
                    rows.results[size_t(i)].reset();
                    return result;
                }
                // Row i is the helper's once taken: work on a later row meanwhile, unless
                // far enough ahead already or none is left.
                if (rows.next < i + SharedRows::kAhead)
                    index = rows.take(&taken);
                if (index < 0) {
                    waitFor(hold, i);
                    continue;
                }
            }
            Store(rows, index, step(index, taken));
        }
    };
    const RunReport report = ReportRows(count, stillListed, resultOf, hooks, reported);
    {
        const std::lock_guard<std::mutex> hold(rows.lock);
        rows.stop = true;
    }
    rows.changed.notify_all();
    helper->wait();
    return report;
}

QString FailureSummary(const RunReport& report, int maxLines)
{
    if (report.failures.empty())
        return QString();
    QString text = Tr("%1 个项目处理失败：").arg(report.failures.size());
    int shown = 0;
    for (const RowFailure& failure : report.failures) {
        if (shown == maxLines)
            break;
        text += QLatin1Char('\n') + Tr("%1：%2").arg(failure.label, failure.message);
        ++shown;
    }
    if (int rest = int(report.failures.size()) - shown; rest > 0)
        text += QLatin1Char('\n') + Tr("……另有 %1 个").arg(rest);
    return text;
}

RowResult DetectRow(const QString& picture)
{
    RecordingNotifier notes;
    const Expected<Detection> found = SearchHidden(picture, notes);
    if (!found.ok())
        return RowResult{false, NothingText(), found.message()};
    RowResult result{true, DetectionText(found.value()), QString()};
    for (const RecordingNotifier::Message& note : notes.messages) {
        result.ok = false;
        result.message = result.message.isEmpty() ? note.text : Tr("%1；%2").arg(result.message, note.text);
    }
    return result;
}

RowStep WriteTextStep(const QString& tmpl, bool keepJpeg)
{
    return [tmpl, keepJpeg](int index, const QString& picture) {
        const QString text = ExpandTemplate(tmpl, picture, index + 1, QDateTime::currentDateTime());
        if (keepJpeg && IsJpegFile(picture))
            return Written(WriteTextIntoJpeg(picture, text));
        return Written(WriteText(picture, text));
    };
}

RowStep WriteFileStep(const FileWriteChoice& choice)
{
    return [choice](int, const QString& picture) {
        std::optional<FileLock> lock;
        if (choice.password)
            lock.emplace(FileLock{*choice.password, choice.cost});
        const FileLock* locked = lock ? &*lock : nullptr;
        if (choice.keepJpeg && IsJpegFile(picture))
            return Written(WriteFileIntoJpeg(picture, choice.file, locked));
        return Written(WriteFile(picture, choice.file, qBound(1, choice.depth, 8), true, locked));
    };
}

WatermarkRun::WatermarkRun(QString chosen) : mark_(std::move(chosen)) {}

RowResult WatermarkRun::step(const QString& picture)
{
    const Expected<FittedWatermark> fitted = FitWatermark(mark_, picture);
    if (!fitted.ok())
        return RowResult{false, QString(), fitted.message()};
    QString mark = fitted->path;
    if (fitted->resized) {
        // "resize.png" is the fitting's scratch file, rewritten by the next fit: the run
        // keeps its own copy as its watermark from now on.
        const DataFolder* data = CurrentDataFolder();
        const QString own = data ? data->temp(QStringLiteral("batch_mark.png")) : QString();
        QFile::remove(own);
        if (own.isEmpty() || !QFile::copy(fitted->path, own))
            return RowResult{false, QString(), Tr("临时文件写入失败：") + own};
        mark_ = own;
        mark = own;
    }
    SilentNotifier quiet;  // the failure comes back as the row's result
    return Written(WriteWatermark(picture, mark, Channels{}, quiet));
}

RowStep WatermarkStep(const QString& chosen)
{
    auto run = std::make_shared<WatermarkRun>(chosen);
    return [run](int, const QString& picture) { return run->step(picture); };
}

RowStep ExportViewStep(int code)
{
    return [code](int, const QString& picture) { return Written(ExportView(picture, code)); };
}

}  // namespace lumivex::batch
