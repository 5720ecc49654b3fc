#pragma once
// The program's spreadsheet writer: one or more sheets of titled columns written as an .xlsx
// file. Each column has a kind that says how its cells are stored: text, a number, money (a
// number shown with two decimals) or a date (a spreadsheet date shown as a date). An empty
// (null) cell stays empty.
#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

namespace vd {

enum class SheetCellKind { Text, Number, Money, Date };

struct SheetColumn {
    QString title;
    SheetCellKind kind = SheetCellKind::Text;
};

struct Sheet {
    QString name;  // the tab's name (at most 31 characters; characters a tab may not hold become spaces)
    std::vector<SheetColumn> columns;
    // One value per column: text for Text, a number for Number, a Money (its variant) or a number
    // for Money, a QDate for Date.
    std::vector<std::vector<QVariant>> rows;
};

// Writes the sheets to `path` (mode 0600, under a temporary name first, so a failed write leaves
// any old file as it was). False with the reason in `error` when it could not be written.
bool WriteXlsx(const QString& path, const std::vector<Sheet>& sheets, QString* error = nullptr);

}  // namespace vd
