#include "batch_rows.h"

#include "skins.h"
#include "widgets.h"

#include "batch/analysis_column.h"
#include "batch/batch_list.h"

#include "core/tr.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

namespace lumivex::windows {

BatchRows::BatchRows(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("批量列表"));
    QFont font = skins::UiFont(12);
    font.setFamilies({QStringLiteral("Microsoft YaHei"), QStringLiteral("微软雅黑"), font.family()});  // untranslated: a font
    setFont(font);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHeaderLabels({Tr("文件名"), Tr("大小"), Tr("分辨率"), Tr("检测内容"), Tr("文件路径"), Tr("处理", "the status column"),
                     batch::AnalysisHeader()});
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    const int created[] = {250, 50, 50, 100, 0, 50};
    for (int c = 0; c < 6; ++c)
        setColumnWidth(c, created[c]);
    setColumnHidden(kPath, true);
    setColumnHidden(kAnalysis, true);
    // The analysis stands beside the detection.
    header()->moveSection(kAnalysis, kPath);
}

void BatchRows::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (event->reason() == QContextMenuEvent::Keyboard)
        return requestMenuByKeyboard();
    // The mouse's position is the viewport's.
    emit menuRequested(itemAt(event->pos()), viewport()->mapToGlobal(event->pos()));
}

void BatchRows::keyPressEvent(QKeyEvent* event)
{
    if (!IsMenuShortcut(event))
        return QTreeWidget::keyPressEvent(event);
    event->accept();
    requestMenuByKeyboard();
}

void BatchRows::requestMenuByKeyboard()
{
    QTreeWidgetItem* row = selectedRow();
    if (row)
        scrollToItem(row);
    const QRect at = row ? visualItemRect(row) : QRect();
    emit menuRequested(row, viewport()->mapToGlobal(row ? QPoint(at.left() + 16, at.center().y()) : QPoint(16, 8)));
}

void BatchRows::addFiles(const QStringList& paths)
{
    for (const QString& path : batch::AddablePaths(paths)) {
        const batch::NewRow row = batch::MakeRow(path);
        auto* item = new QTreeWidgetItem(this, {row.name, row.size, row.resolution, batch::PendingText(), row.path, QString()});
        const Id id = nextId_++;
        item->setData(kName, Qt::UserRole, id);
        rows_.insert(id, item);
    }
}

QString BatchRows::cell(int row, Column column) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(column) : QString();
}

void BatchRows::fillColumn(Column column, const QString& text)
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        topLevelItem(i)->setText(column, text);
}

std::vector<BatchRows::Id> BatchRows::ids() const
{
    std::vector<Id> ids;
    ids.reserve(size_t(topLevelItemCount()));
    for (int i = 0; i < topLevelItemCount(); ++i)
        ids.push_back(topLevelItem(i)->data(kName, Qt::UserRole).toLongLong());
    return ids;
}

QTreeWidgetItem* BatchRows::selectedRow() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void BatchRows::removeSelected()
{
    QTreeWidgetItem* item = selectedRow();
    if (!item)
        return;
    rows_.remove(item->data(kName, Qt::UserRole).toLongLong());
    delete item;
}

void BatchRows::clearRows()
{
    rows_.clear();
    clear();
}

void BatchRows::shareColumns()
{
    // The shares are of the list's inside (without its frame and a vertical scroll bar's
    // width), so the columns never need a horizontal scroll bar.
    const int inner = width() - 2 * frameWidth() - verticalScrollBar()->sizeHint().width();
    const int percent[] = {40, 10, 10, 30, 0, 10, 0};
    const int withAnalysis[] = {25, 10, 10, 20, 0, 10, 25};
    for (int c = 0; c < 7; ++c) {
        if (c != kPath)
            setColumnWidth(c, inner * (analysisShown() ? withAnalysis : percent)[c] / 100);
    }
}

void BatchRows::setAnalysisShown(bool shown)
{
    setColumnHidden(kAnalysis, !shown);
    shareColumns();
}

}  // namespace lumivex::windows
