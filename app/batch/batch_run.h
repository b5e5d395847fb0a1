#pragma once
// A batch run: one step per row, rows in list order, with progress, a stop request
// honoured between rows and one result per row. The batch window and lumivex-cli's batch
// commands drive the same runs; the steps call the single-picture operations.

#include "workflows/file_lock.h"
#include "workflows/secret.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumivex::batch {

// What one row's step came to.
struct RowResult {
    bool ok = true;
    QString shown;    // what the row shows afterwards: the detection text, or the path written
    QString message;  // why the row failed, one line for the user; "" when ok
    QString analysis; // the analysis column's text, for a detection that analyses too
};

// One row's work. index counts the run's rows from 0 (the row number n is index + 1);
// item is the row's picture path (a script line for engine scripts).
using RowStep = std::function<RowResult(int index, const QString& item)>;

struct RowFailure {
    int index;
    QString item;
    QString label;  // how the summary names the row: the picture's file name, or the script line
    QString message;
};

struct RunReport {
    int count = 0;         // rows in the run, fixed when it started
    int handled = 0;       // rows whose step ran
    int skipped = 0;       // rows that had left the list before their turn
    bool stopped = false;  // a stop request ended the run before its last row
    std::vector<RowFailure> failures;

    bool allSucceeded() const { return failures.empty() && !stopped && handled + skipped == count; }
};

struct RunHooks {
    // Just before row index's step; the windows draw the row's state and the progress.
    std::function<void(int index, int count)> starting;
    // Right after row index's step, with its result.
    std::function<void(int index, int count, const RowResult& result)> finished;
    // Asked after each row but the last: true ends the run there.
    std::function<bool()> stopRequested;
    // Two at a time only: called on the calling thread every few milliseconds while it
    // waits for a row the helper thread has, so that a window can keep painting.
    std::function<void()> waiting;
};

// Where a run takes its rows from. The count is taken once, when the run starts; itemAt
// is asked at each row's turn and gives nothing for a row that has left the list since,
// whose step is then skipped. Rows added meanwhile are not part of the run.
using ItemAt = std::function<std::optional<QString>(int index)>;

RunReport RunRows(int count, const ItemAt& itemAt, const RowStep& step, const RunHooks& hooks = {});
RunReport RunRows(const QStringList& items, const RowStep& step, const RunHooks& hooks = {});

// The same over a fixed list, two rows going on at a time on a machine with two cores or
// more: a helper thread with its own engine session and scratch folder takes rows beside
// the calling thread. For steps that may run on another thread and whose rows do not
// depend on one another, such as the detection. Hooks are called on the calling thread and
// in row order, as RunRows calls them; a stop request ends the run after the row just
// reported, and a row the helper was working on then is finished and dropped.
RunReport RunRowsTwoAtATime(const QStringList& items, const RowStep& step, const RunHooks& hooks = {});
// The same over rows that may leave the list during the run, as RunRows(count, itemAt, ...):
// itemAt is asked on the calling thread only, once per row when the run starts (the paths
// the steps get) and again at each row's turn; a row that gives nothing then is skipped,
// and a result the helper already had for it is dropped.
RunReport RunRowsTwoAtATime(int count, const ItemAt& itemAt, const RowStep& step, const RunHooks& hooks = {});

// The failures of a run as one message: a lead line with their number, then one line per
// failed row ("label：reason"), at most maxLines of them and a closing line for the rest.
// "" when no row failed.
QString FailureSummary(const RunReport& report, int maxLines = 20);

// --- the steps of the operations ---------------------------------------------------------

// Detection: shown is the detection column's text. A picture the engine cannot read shows
// "[无]" and fails with the engine's reason; a scratch-file failure of the file search
// fails the row too, with the detection it came to.
RowResult DetectRow(const QString& picture);

// Text write: the template expanded for the picture and n = index + 1 at the current time,
// then the single-picture text write (no fit test). shown is the output path. keepJpeg: a
// row whose picture is a JPEG keeps it a JPEG (WriteTextIntoJpeg, with its fit test: a
// text the JPEG cannot take fails the row); the other rows write as without.
RowStep WriteTextStep(const QString& tmpl, bool keepJpeg = false);

// What a file write takes from the user once per run.
struct FileWriteChoice {
    QString file;   // the file to hide
    int depth = 1;  // write depth (1..8) the capacity is checked at; the write itself is always adaptive
    // One password for the whole run, shared by its rows: each row's file is locked with
    // it (a fresh salt per picture). None writes the file plainly.
    std::shared_ptr<const Secret> password;
    LockCost cost = DefaultLockCost();
    // A row whose picture is a JPEG keeps it a JPEG (WriteFileIntoJpeg, checked against the
    // JPEG mode's capacity); the other rows write as without.
    bool keepJpeg = false;
};
// File write, always the adaptive writer; a picture too small fails the row with the
// too-large text (counting the lock's container when locked). shown is the output path.
RowStep WriteFileStep(const FileWriteChoice& choice);

// Watermark write over the rows of one run. Each row fits the run's watermark to its
// picture's side limit first; once a row had to shrink it, the shrunk copy is the run's
// watermark for every later row, so a later row never gets a larger mark than an earlier
// one. Then the three-channel write. The panel's current watermark is not involved.
class WatermarkRun {
public:
    explicit WatermarkRun(QString chosen);
    RowResult step(const QString& picture);
    // The run's watermark now: the chosen file until a row had to shrink it, then the run's
    // own copy of the shrunk mark in the temp folder ("batch_mark.png").
    const QString& mark() const { return mark_; }

private:
    QString mark_;
};
RowStep WatermarkStep(const QString& chosen);

// Hidden-space export of view code 0 (blue), 1 (green), 2 (red) or 3 (all three).
RowStep ExportViewStep(int code);

}  // namespace lumivex::batch
