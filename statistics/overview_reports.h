#pragma once
// The management overview's output: each theme's table as a page report (title, chapter,
// column headers, a line per row), the reports of one build joined into one composite in the
// themes' order, and each table as a workbook of its own.
#include "core/base/spreadsheet.h"
#include "core/letters/ticket_layout.h"
#include "statistics/management_overview.h"

#include <QString>
#include <functional>
#include <vector>

namespace vd {

// The name of a month (1 to 12).
QString OverviewMonthName(int month);
// The title of a theme's report: the overview's own caption for the members, none for the others.
QString OverviewReportTitle(OverviewTheme theme);
// The three column headers: the chosen year and month when the chosen month is compared (else
// empty), then the same month last year and the previous month.
std::array<QString, 3> OverviewColumnHeaders(const OverviewMonths& months);

// A theme's report on an A4 page: the title band (only with a title), the chapter, the column
// headers and a line per row with the name and the figure and side figure of each column.
TicketLayout BuildOverviewReport(OverviewTheme theme, const OverviewTable& table, const OverviewMonths& months);
// The reports of the tables built, in the order given (the themes' order), as one layout.
TicketLayout ComposeOverviewReports(const OverviewResults& tables, const OverviewMonths& months);

// The workbook name proposed for a theme: the title (members) or the chapter, "_", the year,
// "_", the month name and ".xlsx".
QString OverviewExportName(OverviewTheme theme, const OverviewMonths& months);
// The theme's table as one sheet: the seven columns under the report's column headers.
Sheet OverviewSheet(OverviewTheme theme, const OverviewTable& table, const OverviewMonths& months);

// Writes a workbook per table, in the order given. `askPath` gets the proposed name and gives the
// path (empty: that theme is skipped); `failed` is told of a workbook that could not be written
// (its path and why) and the others still go. The number of workbooks written.
int ExportOverviewTables(const OverviewResults& tables, const OverviewMonths& months,
                         const std::function<QString(const QString& proposed)>& askPath,
                         const std::function<void(const QString& path, const QString& why)>& failed);

}  // namespace vd
