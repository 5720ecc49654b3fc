#pragma once
// The printout and the workbook of a retention sub-page, made from the rows the window holds
// (never from a file the grid writes): two title lines (the page's caption and the sub-page's),
// the page's help text as the introduction, then the rows. A grouped page prints a line per
// group (its value and its sums) followed by a line per row, in nine columns: the name first,
// eight figures right-aligned. A plain page prints its grid's shown columns. The absence
// periods print nothing.
#include "core/base/spreadsheet.h"
#include "core/ui/table_report.h"
#include "statistics/retention_pages.h"

#include <optional>
#include <vector>

namespace vd {

// A group of a grouped page: its value, the rows in it (in their order) and the sums of the
// page's summed columns (by field).
struct RetentionGroup {
    QString value;
    std::vector<size_t> rows;
    std::vector<std::pair<QString, double>> sums;
};

// The groups of a grouped page, by their value in text order (a month's text sorts as time).
std::vector<RetentionGroup> RetentionGroupsOf(const RetentionPageInfo& page, const ScratchRows& rows);

// A cell as the grid shows it: a whole number, a length in days with two decimals, a text;
// empty for an empty value.
QString RetentionCellText(const QString& field, const QVariant& value);

// The report of the sub-page; nothing for the absence periods. `helpRtf` is the help text
// (RTF, or plain text; empty when the page has none). `order` is the order a plain page's grid
// shows its rows in (indexes into `rows`, as a header's click sorted them); empty: the stored
// order. A grouped page keeps the order of its groups.
std::optional<TableReport> RetentionReportOf(const RetentionPageInfo& page, const ScratchRows& rows,
                                             const QString& helpRtf, const QDate& openedOn,
                                             const std::vector<size_t>& order = {});

// The grid's rows as a workbook sheet: its shown columns (a grouped page's group column first),
// figures as numbers; a plain page's rows in `order` as above.
Sheet RetentionSheetOf(const RetentionPageInfo& page, const ScratchRows& rows, const QDate& openedOn,
                       const std::vector<size_t>& order = {});

}  // namespace vd
