/*
 * Turns agenda data into grid cells for the grids that list tasks, follow-ups and series. Cells
 * are written first and the row colour is laid over them afterwards, since the painting works on
 * the items already in the row. The delegate then carries that colour into the text of a selected
 * row.
 */
#include "agenda/ui/agenda_grids.h"

#include "core/frame/windows_colors.h"

#include <QBrush>
#include <QTableWidget>

namespace vd {

// An invalid date gives an empty cell.
QString AgendaDateText(const QDate& date) { return date.isValid() ? date.toString(QStringLiteral("dd-MM-yyyy")) : QString(); }

QString AgendaStampText(const QDateTime& stamp) {
    return stamp.isValid() ? stamp.toString(QStringLiteral("dd-MM-yyyy HH:mm")) : QString();
}

void SetAgendaGridCell(QTableWidget* grid, int row, int column, const QString& text, Qt::ItemFlags flags) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(flags);
    // The grid takes ownership and deletes the item that was there, so a refilled cell loses its
    // former colour.
    grid->setItem(row, column, item);
}

void PaintAgendaGridRow(QTableWidget* grid, int row, const QVariant& done) {
    const std::optional<int> color = AgendaTaskRowColor(done);
    if (!color) return;
    // A cell without an item is skipped, so paint a row after filling it.
    for (int c = 0; c < grid->columnCount(); ++c)
        if (QTableWidgetItem* item = grid->item(row, c)) item->setBackground(colorFromWindows(*color));
}

void AgendaToDoRowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant background = index.data(Qt::BackgroundRole);
    // Rows without a painted background keep the normal highlight text.
    if ((option->state & QStyle::State_Selected) && background.isValid())
        option->palette.setColor(QPalette::HighlightedText, background.value<QBrush>().color());
}

void FillAgendaFollowUpGrid(QTableWidget* grid, const std::vector<AgendaFollowUpLine>& rows, Qt::ItemFlags flags) {
    grid->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const AgendaFollowUpLine& f = rows[size_t(i)];
        // The order here must match the titles of the grid being filled.
        const QString cells[] = {AgendaDoneColumnText(f.done.toBool()),
                                 AgendaStampText(f.fields.Sheduled),
                                 AgendaDateText(f.planStart),
                                 f.fields.cliID.toString(),
                                 f.fields.TypeStr,
                                 f.fields.cliname,
                                 f.subject,
                                 f.fields.Flux,
                                 AgendaDateText(f.planExpiry),
                                 f.fields.Phone1,
                                 f.fields.Phone2};
        for (int c = 0; c < int(std::size(cells)); ++c) SetAgendaGridCell(grid, i, c, cells[c], flags);
        PaintAgendaGridRow(grid, i, f.done);
    }
}

}  // namespace vd
