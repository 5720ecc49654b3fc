#include "pos/loyalty_points.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"

namespace vd {

namespace p = tbl::Points;

std::vector<PointsHistoryRow> ReadPointsHistory(const TData& data, int clientId) {
    std::vector<PointsHistoryRow> out;
    const Dialect& d = data.dialect();
    for (const QVariantMap& r : selectRows(data, p::TABLE, d.ident(p::ClientID) + QStringLiteral(" = ?"), {clientId}, d.ident(p::ID))) {
        PointsHistoryRow h;
        h.id = valueOf(r, p::ID).toInt();
        h.date = valueOf(r, p::Date).toDate();
        h.time = valueOf(r, p::Time).toTime();
        h.type = valueOf(r, p::Type).toInt();
        h.number = valueOf(r, p::Number).toInt();
        h.reason = valueOf(r, p::Reason).toString();
        h.before = valueOf(r, p::before).toInt();
        h.change = valueOf(r, p::Change).toInt();
        h.after = valueOf(r, p::after).toInt();
        h.days = valueOf(r, p::days).toInt();
        out.push_back(std::move(h));
    }
    return out;
}

Sheet PointsHistorySheet(const std::vector<PointsHistoryRow>& rows) {
    using K = SheetCellKind;
    Sheet sheet;
    sheet.name = GetCaption(1442);
    sheet.columns = {{GetCaption(172), K::Date},   {GetCaption(215), K::Text},   {GetCaption(965), K::Number},
                     {GetCaption(967), K::Number}, {GetCaption(966), K::Number}, {GetCaption(217), K::Text}};
    for (const PointsHistoryRow& r : rows)
        sheet.rows.push_back({r.date.isValid() ? QVariant(r.date) : QVariant(),
                              r.time.isValid() ? QVariant(r.time.toString(QStringLiteral("HH:mm:ss"))) : QVariant(), r.before, r.change,
                              r.after, r.reason});
    return sheet;
}

}  // namespace vd
