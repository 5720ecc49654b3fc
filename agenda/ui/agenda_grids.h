#pragma once
// What the agenda's grids show alike: dates and stamps as the desk writes them, a row still to do
// painted light red, and the follow-ups grid of an appointment (the item editor) or of the dates
// shown (the tasks panel) with the same columns.
#include "agenda/agenda_item_editing.h"

#include <QDate>
#include <QStyledItemDelegate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <vector>

class QTableWidget;

namespace vd {

QString AgendaDateText(const QDate& date);
QString AgendaStampText(const QDateTime& stamp);

constexpr Qt::ItemFlags kAgendaGridCellFlags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
void SetAgendaGridCell(QTableWidget* grid, int row, int column, const QString& text, Qt::ItemFlags flags = kAgendaGridCellFlags);
// A row still to do (done false or empty) takes the light red of the tasks.
void PaintAgendaGridRow(QTableWidget* grid, int row, const QVariant& done);

// A selected row still to do shows its light red in the text, as the highlight hides the
// background.
class AgendaToDoRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// The follow-ups, one row each: done mark, planned, start, client number, type, client, subject,
// in or out, expiry and the two phones; the current row is the caller's.
void FillAgendaFollowUpGrid(QTableWidget* grid, const std::vector<AgendaFollowUpLine>& rows,
                            Qt::ItemFlags flags = kAgendaGridCellFlags);

}  // namespace vd
