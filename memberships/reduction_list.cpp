#include "memberships/reduction_list.h"

#include "core/db/columns.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"

namespace vd {

std::vector<GrantedReduction> GrantedReductions(const TData& data, int memberNumber) {
    namespace r = tbl::Reductions;
    std::vector<GrantedReduction> out;
    if (memberNumber == 0) return out;
    // The CLIENTID index (ClientID, ID) gives the order.
    for (const QVariantMap& row : selectRows(data, r::TABLE, QStringLiteral("ClientID = ?"), {memberNumber}, QStringLiteral("ID"))) {
        GrantedReduction g;
        g.Date = storedDate(valueOf(row, QString(r::Date)));
        g.Name = valueOf(row, QString(r::Name)).toString();
        g.OrigPrice = Money::fromVariant(valueOf(row, QString(r::OrigPrice)));
        g.Reduction = valueOf(row, QString(r::Reduction)).toDouble();
        g.price = Money::fromVariant(valueOf(row, QString(r::price)));
        out.push_back(std::move(g));
    }
    return out;
}

QString ReductionListCaption(const TData& data, int memberNumber) {
    namespace m = tbl::Members;
    const std::vector<QVariantMap> rows = selectRows(data, m::TABLE, QStringLiteral("Number = ?"), {memberNumber});
    return rows.empty() ? QString() : valueOf(rows.front(), QString(m::Lastname)).toString();
}

QStringList ReductionListTitles() {
    return {GetCaption(172), GetCaption(217), GetCaption(148), GetCaption(461) + QStringLiteral("%"), GetCaption(144)};
}

Sheet ReductionListSheet(const QString& sheetName, const std::vector<GrantedReduction>& rows) {
    const QStringList titles = ReductionListTitles();
    Sheet sheet;
    sheet.name = sheetName;
    sheet.columns = {{titles[0], SheetCellKind::Date}, {titles[1], SheetCellKind::Text}, {titles[2], SheetCellKind::Money},
                     {titles[3], SheetCellKind::Number}, {titles[4], SheetCellKind::Money}};
    for (const GrantedReduction& g : rows)
        sheet.rows.push_back({g.Date.isValid() ? QVariant(g.Date) : QVariant(), g.Name, g.OrigPrice.toVariant(),
                              g.Reduction, g.price.toVariant()});
    return sheet;
}

}  // namespace vd
