#pragma once
// The read-only row grids of the Companies and member pages: one row selected at a time, each
// row's key in its first cell. The follow-up grids of both pages show the same columns.
#include <QStringList>
#include <QVariantMap>
#include <vector>

class QTableWidget;
class QWidget;

namespace vd {

QTableWidget* MakeRowGrid(QWidget* parent, const char* name, const QStringList& headers);
// Fills the grid with the rows' columns, the row's `key` kept in the first cell; the first row
// is selected.
void FillRowGrid(QTableWidget* grid, const std::vector<QVariantMap>& rows, const QStringList& columns, const QString& key);
// The key of the selected row; 0 when none is.
int RowGridCurrentKey(const QTableWidget* grid);

// A client's follow-ups: kind, subject and planned start, keyed by their ID.
QTableWidget* MakeFollowUpGrid(QWidget* parent, const char* name);
void FillFollowUpGrid(QTableWidget* grid, const std::vector<QVariantMap>& followUps);

}  // namespace vd
