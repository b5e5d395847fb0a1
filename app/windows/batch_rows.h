#pragma once
// The batch list "批量列表": a report-style list with one row per picture in six columns
// (name, size, picture size, detection, the hidden full path, status), and a seventh, the
// analysis, shown while the detection analyses too. Each row keeps an id
// for as long as it is in the list, so a run holds on to its rows by id: an index moves
// when an earlier row is removed, an id does not.

#include <QHash>
#include <QTreeWidget>
#include <vector>

namespace lumivex::windows {

class BatchRows : public QTreeWidget {
    Q_OBJECT
public:
    enum Column { kName = 0, kSize = 1, kResolution = 2, kDetection = 3, kPath = 4, kStatus = 5, kAnalysis = 6 };
    using Id = qint64;

    explicit BatchRows(QWidget* parent = nullptr);

    // Adds a row for every path naming an existing file, in the given order; column 3
    // "[待检测]", column 5 empty.
    void addFiles(const QStringList& paths);
    int rowCount() const { return topLevelItemCount(); }
    QString cell(int row, Column column) const;
    // Sets one column of every row.
    void fillColumn(Column column, const QString& text);

    // The ids of the rows in the list now, in list order.
    std::vector<Id> ids() const;
    // The row with this id; nullptr once it has left the list.
    QTreeWidgetItem* row(Id id) const { return rows_.value(id); }

    // The selected row; nullptr when none is.
    QTreeWidgetItem* selectedRow() const;
    void removeSelected();  // "移除"; nothing without a selected row
    void clearRows();       // "清空"

    // Column widths on a resize: 40, 10, 10, 30 and 10 % of the list's inside for columns
    // 0, 1, 2, 3 and 5; the path column keeps its width. With the analysis column shown
    // (beside the detection): 25, 10, 10, 20, 10 and 25 % for columns 0, 1, 2, 3, 5 and 6.
    void shareColumns();
    // Shows or hides the analysis column (hidden at first), sharing the widths anew.
    void setAnalysisShown(bool shown);
    bool analysisShown() const { return !isColumnHidden(kAnalysis); }

signals:
    // The row menu asked for at globalPos: by the mouse's right button over row (nullptr
    // over no row), or by the keyboard (the context-menu key, Shift+F10) for the selected
    // row, beside it.
    void menuRequested(QTreeWidgetItem* row, const QPoint& globalPos);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void requestMenuByKeyboard();

    QHash<Id, QTreeWidgetItem*> rows_;
    Id nextId_ = 1;
};

}  // namespace lumivex::windows
