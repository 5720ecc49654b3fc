/*
 * Turns a statistics page into a spreadsheet and into the texts of its footer. Both depend on
 * kindOf, which scans a column's values and settles on one kind for the whole column:
 * SalesPageSheet converts every cell to that kind through cellOf, and totalText formats the
 * column's sum by it. Hidden columns are left out of both results, but the footer may still take
 * its sum from one.
 */
#include "statistics/sales_export.h"

#include "core/texts/captions.h"
#include "statistics/sales_pages.h"

namespace vd {

namespace {

// How a column's cells are kept: by the kinds of its cells. Money and numbers together are
// money; any other mixture is written as the grid shows it.
SheetCellKind kindOf(const StatPage& page, size_t c) {
    // Stays empty until a cell with a value is met, so empty cells and rows too short for the
    // column have no say. Whole numbers followed by money give Money; a date after that gives Text
    // at once. A column without values ends as Text.
    std::optional<SheetCellKind> kind;
    for (const auto& row : page.rows) {
        if (c >= row.size()) continue;
        const StatValue& v = row[c];
        std::optional<SheetCellKind> k;
        if (std::holds_alternative<Money>(v)) k = SheetCellKind::Money;
        else if (std::holds_alternative<qint64>(v) || std::holds_alternative<double>(v)) k = SheetCellKind::Number;
        else if (std::holds_alternative<QDate>(v)) k = SheetCellKind::Date;
        else if (!std::holds_alternative<std::monostate>(v)) k = SheetCellKind::Text;
        if (!k) continue;
        if (!kind) kind = k;
        else if (*kind != *k) {
            const bool numeric = (*kind == SheetCellKind::Money || *kind == SheetCellKind::Number) &&
                                 (*k == SheetCellKind::Money || *k == SheetCellKind::Number);
            if (!numeric) return SheetCellKind::Text;
            kind = SheetCellKind::Money;
        }
    }
    return kind.value_or(SheetCellKind::Text);
}

// Expects the kind that kindOf chose for the same column. A Money column may also hold plain
// numbers, hence the fall through to the Number case, which writes them as numbers.
QVariant cellOf(const StatValue& v, SheetCellKind kind) {
    if (std::holds_alternative<std::monostate>(v)) return {};
    switch (kind) {
    case SheetCellKind::Money:
        if (const auto* m = std::get_if<Money>(&v)) return m->toVariant();
        [[fallthrough]];
    case SheetCellKind::Number:
        if (const auto* i = std::get_if<qint64>(&v)) return *i;
        if (const auto* d = std::get_if<double>(&v)) return *d;
        return {};
    case SheetCellKind::Date:
        if (const auto* d = std::get_if<QDate>(&v)) return *d;
        return {};
    case SheetCellKind::Text: break;
    }
    return StatDisplayText(v);
}

// Empty cells do not count against the column; a single double does, even one with a whole value.
bool onlyWholeNumbers(const StatPage& page, size_t c) {
    for (const auto& row : page.rows)
        if (c < row.size() && !std::holds_alternative<qint64>(row[c]) && !std::holds_alternative<std::monostate>(row[c])) return false;
    return true;
}

QString totalText(const StatPage& page, size_t c) {
    const QString& field = page.columns[c].field;
    switch (kindOf(page, c)) {
    case SheetCellKind::Number:
        // The sum of whole numbers is whole, so the cast to qint64 drops no fraction.
        if (onlyWholeNumbers(page, c)) return QString::number(qint64(page.numberTotal(field)));
        return formatDecimalNumber(page.numberTotal(field));
    default: return FormatMoney(page.total(field));
    }
}

}  // namespace

Sheet SalesPageSheet(const StatPage& page, const QString& sheetName) {
    Sheet sheet;
    sheet.name = sheetName;
    std::vector<size_t> shown;
    // Runs parallel to `shown`: kinds[i] belongs to page column shown[i], so both must grow
    // together.
    std::vector<SheetCellKind> kinds;
    for (size_t c = 0; c < page.columns.size(); ++c) {
        if (!page.columns[c].visible) continue;
        shown.push_back(c);
        kinds.push_back(kindOf(page, c));
        sheet.columns.push_back({GetCaption(page.columns[c].caption), kinds.back()});
    }
    sheet.rows.reserve(page.rows.size());
    for (const auto& row : page.rows) {
        std::vector<QVariant> cells;
        cells.reserve(shown.size());
        for (size_t i = 0; i < shown.size(); ++i) cells.push_back(shown[i] < row.size() ? cellOf(row[shown[i]], kinds[i]) : QVariant());
        sheet.rows.push_back(std::move(cells));
    }
    return sheet;
}

QStringList SalesPageFooter(const StatPage& page, std::optional<qint64> distinctClients) {
    // Each pass over a visible column appends exactly one text, an empty one if need be. Without
    // that, the later footers would slide under the wrong columns.
    QStringList out;
    for (size_t c = 0; c < page.columns.size(); ++c) {
        const StatColumn& column = page.columns[c];
        if (!column.visible) continue;
        // Case is ignored because the membership page names this column "Mname" and the
        // inscription page "MName".
        if (distinctClients && column.field.compare(QLatin1String("MName"), Qt::CaseInsensitive) == 0) {
            out << AveragePerClientFooter(page.total(QStringLiteral("Amountpaid")), *distinctClients);
            continue;
        }
        if (column.sum) {
            out << totalText(page, c);
            continue;
        }
        // A count shown rounded ("qtyint") adds up its hidden unrounded numbers ("qty").
        if (column.field.endsWith(QLatin1String("int"), Qt::CaseInsensitive)) {
            // "qtyint" loses its last three letters and finds "qty". Three rows of 1.4 show 1
            // each, yet the footer adds up to 4.2 and not 3. The hidden column must itself be
            // marked as summed, otherwise the footer stays empty.
            const int twin = page.column(column.field.chopped(3));
            if (twin >= 0 && !page.columns[size_t(twin)].visible && page.columns[size_t(twin)].sum) {
                out << formatDecimalNumber(page.numberTotal(page.columns[size_t(twin)].field));
                continue;
            }
        }
        out << QString();
    }
    return out;
}

}  // namespace vd
