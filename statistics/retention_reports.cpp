/*
 * Turns the rows of a result table into a printable report or a workbook sheet, led by the page's
 * column descriptions. Grouped pages pass through RetentionGroupsOf in both, so printout and
 * workbook show the groups in the same order; plain pages pass through plainOrder, which follows
 * the grid's sorting. The report holds finished text, the sheet typed values. Nothing is read from
 * the database here.
 */
#include "statistics/retention_reports.h"

#include "core/letters/rtf_reader.h"

#include <QMarginsF>
#include <cmath>
#include <map>

namespace vd {

namespace {

constexpr int kReportColumns = 9;  // the name and eight figures

// A whole value loses its decimals and any other gets two: 3.0 becomes "3" and 2.5 becomes "2.50".
QString figureText(double v) {
    if (std::floor(v) == v) return QString::number(qint64(v));
    return QString::number(v, 'f', 2);
}

// The shown columns of a grouped page besides the group: the name column and the figures.
std::vector<const RetentionColumn*> shownColumns(const RetentionPageInfo& page) {
    // The pointers lead into page.columns, so the page must outlive the result.
    std::vector<const RetentionColumn*> out;
    for (const RetentionColumn& c : page.columns)
        if (!c.hidden && c.field != page.groupBy) out.push_back(&c);
    return out;
}

// The rows of a plain page as its grid shows them: in `order` (rows it does not hold left out),
// or in their stored order when none is given.
std::vector<size_t> plainOrder(const ScratchRows& rows, const std::vector<size_t>& order) {
    std::vector<size_t> out;
    if (order.empty()) {
        for (size_t r = 0; r < rows.rows.size(); ++r) out.push_back(r);
        return out;
    }
    // Indexes left over from a longer result are skipped. Stored rows that `order` does not name
    // are not added, so a partial order gives a partial page.
    for (size_t r : order)
        if (r < rows.rows.size()) out.push_back(r);
    return out;
}

// Brings a line to exactly nine cells, to match the headers and alignments. A name with seven
// duration classes makes eight cells and gets one blank; cells beyond the ninth are dropped.
QStringList padded(QStringList cells) {
    while (cells.size() < kReportColumns) cells << QString();
    if (cells.size() > kReportColumns) cells = cells.mid(0, kReportColumns);
    return cells;
}

}  // namespace

QString RetentionCellText(const QString& field, const QVariant& value) {
    // An empty value stays blank, while a stored zero prints as "0".
    if (!value.isValid() || value.isNull()) return {};
    const int type = value.metaType().id();
    if (type == QMetaType::Double || type == QMetaType::Float) {
        // A length in days keeps its cents; the averages per type are whole days.
        if (field == QLatin1String("Total")) return QString::number(value.toDouble(), 'f', 2);
        return figureText(value.toDouble());
    }
    return value.toString();
}

// Collects the groups in one pass in the order they first appear, then sorts them. Rows need not
// arrive grouped: values B, A, B give B the rows 0 and 2 and A the row 1, and the sort puts A
// first. A plain page gives no groups.
std::vector<RetentionGroup> RetentionGroupsOf(const RetentionPageInfo& page, const ScratchRows& rows) {
    std::vector<RetentionGroup> out;
    if (!page.grouped()) return out;
    std::map<QString, size_t> byValue;
    for (size_t r = 0; r < rows.rows.size(); ++r) {
        const QString value = rows.value(r, page.groupBy).toString();
        auto it = byValue.find(value);
        // The number of values known before the insertion becomes the new group's position in
        // `out`, so the test below is true just for a value seen for the first time.
        if (it == byValue.end()) it = byValue.emplace(value, byValue.size()).first;
        if (it->second >= out.size()) {
            RetentionGroup g;
            g.value = value;
            for (const RetentionColumn& c : page.columns)
                if (c.summed) g.sums.emplace_back(c.field, 0.0);
            out.push_back(std::move(g));
        }
        // Taken after the push_back, which may move the groups in memory.
        RetentionGroup& g = out[it->second];
        g.rows.push_back(r);
        for (auto& [field, sum] : g.sums) sum += rows.value(r, field).toDouble();
    }
    // Must wait until the rows are all placed, because byValue holds positions in the unsorted
    // list.
    std::sort(out.begin(), out.end(), [](const RetentionGroup& a, const RetentionGroup& b) { return a.value < b.value; });
    return out;
}

std::optional<TableReport> RetentionReportOf(const RetentionPageInfo& page, const ScratchRows& rows, const QString& helpRtf,
                                             const QDate& openedOn, const std::vector<size_t>& order) {
    if (page.page == RetentionSubPage::Periods) return std::nullopt;
    TableReport r;
    r.title = RetentionPageCaption(page);
    r.subtitle = {RetentionSubPageCaption(page)};
    r.subtitleAsTitle = true;
    r.titleCentred = true;
    r.marginsMm = QMarginsF(10, 10, 10, 10);
    if (!helpRtf.isEmpty()) {
        const QString intro = RtfToPlainText(helpRtf);
        // Blank lines of the help text are dropped; the others keep their own indentation.
        for (const QString& line : intro.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty()) r.introduction << line;
    }
    if (page.grouped()) {
        const std::vector<const RetentionColumn*> shown = shownColumns(page);
        QStringList headers;
        for (const RetentionColumn* c : shown) headers << RetentionColumnCaption(*c, openedOn);
        r.headers = padded(headers);
        // One alignment for each of the nine padded cells, with the name alone on the left.
        r.rightAligned.assign(kReportColumns, true);
        r.rightAligned[0] = false;
        for (const RetentionGroup& g : RetentionGroupsOf(page, rows)) {
            QStringList line{g.value};
            // Starts at 1 because the group's value stands in the name column's place. A column
            // that is not summed finds no entry in g.sums and stays blank, which keeps the later
            // sums under their headers.
            for (size_t i = 1; i < shown.size(); ++i) {
                QString sum;
                for (const auto& [field, value] : g.sums)
                    if (field == shown[i]->field) sum = figureText(value);
                line << sum;
            }
            r.rows.push_back(padded(line));
            for (size_t row : g.rows) {
                QStringList cells;
                for (const RetentionColumn* c : shown) cells << RetentionCellText(c->field, rows.value(row, c->field));
                // The rows of a group stand indented under its line.
                if (!cells.isEmpty()) cells[0] = QStringLiteral("    ") + cells[0];
                r.rows.push_back(padded(cells));
            }
        }
        return r;
    }
    for (const RetentionColumn& c : page.columns) {
        if (c.hidden) continue;
        r.headers << RetentionColumnCaption(c, openedOn);
        r.rightAligned.push_back(c.figure);
    }
    for (size_t row : plainOrder(rows, order)) {
        QStringList cells;
        for (const RetentionColumn& c : page.columns)
            if (!c.hidden) cells << RetentionCellText(c.field, rows.value(row, c.field));
        r.rows.push_back(cells);
    }
    return r;
}

// Unlike the printout, the sheet has no group lines or sums: the group's value is repeated on
// every row, so the rows can be sorted and filtered. `order` counts for plain pages only.
Sheet RetentionSheetOf(const RetentionPageInfo& page, const ScratchRows& rows, const QDate& openedOn,
                       const std::vector<size_t>& order) {
    Sheet sheet;
    sheet.name = RetentionSubPageCaption(page);
    std::vector<const RetentionColumn*> shown;
    // The group column is taken whether or not it is hidden; the grouped pages do hide it in the
    // grid.
    if (page.grouped())
        for (const RetentionColumn& c : page.columns)
            if (c.field == page.groupBy) shown.push_back(&c);
    for (const RetentionColumn& c : page.columns)
        if (!c.hidden && c.field != page.groupBy) shown.push_back(&c);
    for (const RetentionColumn* c : shown)
        sheet.columns.push_back({RetentionColumnCaption(*c, openedOn), c->figure ? SheetCellKind::Number : SheetCellKind::Text});
    std::vector<size_t> shownOrder;
    if (page.grouped()) {
        for (const RetentionGroup& g : RetentionGroupsOf(page, rows))
            shownOrder.insert(shownOrder.end(), g.rows.begin(), g.rows.end());
    } else {
        shownOrder = plainOrder(rows, order);
    }
    for (size_t r : shownOrder) {
        std::vector<QVariant> cells;
        for (const RetentionColumn* c : shown) {
            // An empty value becomes an empty cell, not a 0 that would count in an average.
            // Figures go in unrounded, so 2.345 stays 2.345 where the printout shows two decimals.
            const QVariant v = rows.value(r, c->field);
            if (v.isNull() || !v.isValid())
                cells.emplace_back();
            else if (c->figure)
                cells.emplace_back(v.toDouble());
            else
                cells.emplace_back(v.toString());
        }
        sheet.rows.push_back(std::move(cells));
    }
    return sheet;
}

}  // namespace vd
