/*
 * Lays a member's points history out as one sheet, a row for each entry in the order given.
 */
#include "pos/loyalty_points.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"

namespace vd {

Sheet PointsHistorySheet(const std::vector<PointsHistoryRow>& rows) {
    using K = SheetCellKind;
    Sheet sheet;
    sheet.name = GetCaption(1442);
    // The cells pushed below follow this column order, so both must change together.
    sheet.columns = {{GetCaption(172), K::Date},   {GetCaption(215), K::Text},   {GetCaption(965), K::Number},
                     {GetCaption(967), K::Number}, {GetCaption(966), K::Number}, {GetCaption(217), K::Text}};
    // An invalid date or time becomes a null QVariant, which keeps the later cells in their
    // columns.
    for (const PointsHistoryRow& r : rows)
        sheet.rows.push_back({r.date.isValid() ? QVariant(r.date) : QVariant(),
                              r.time.isValid() ? QVariant(r.time.toString(QStringLiteral("HH:mm:ss"))) : QVariant(), r.before, r.change,
                              r.after, r.reason});
    return sheet;
}

}  // namespace vd
