#pragma once
// What a page of the sales statistics shows besides its grid: the spreadsheet of its shown
// columns and rows, and the footer under each column.
#include "core/base/spreadsheet.h"
#include "statistics/sales_stat.h"

#include <QStringList>
#include <optional>

namespace vd {

// The page's shown columns and rows as one sheet: the column captions as titles, money as
// money, numbers as numbers, dates as dates; a moment and a text as the grid shows them.
Sheet SalesPageSheet(const StatPage& page, const QString& sheetName);

// The footer of each shown column, in the grid's order: the sum of a column that has one (money
// with two decimals, numbers as they are; a rounded count adds up the unrounded numbers), empty
// elsewhere. With `distinctClients` (the inscriptions and memberships pages) the client's name
// column shows the average paid per client (AveragePerClientFooter).
QStringList SalesPageFooter(const StatPage& page, std::optional<qint64> distinctClients = std::nullopt);

}  // namespace vd
