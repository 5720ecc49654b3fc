#include "pos/points_of_sale.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/table_rows.h"

namespace vd {

namespace ps = tbl::PointsOfSales;

namespace {

PointOfSale fromRow(const QVariantMap& row) {
    PointOfSale p;
    p.Pos = valueOf(row, ps::Pos).toInt();
    p.Name = valueOf(row, ps::Name).toString();
    p.Comments = valueOf(row, ps::Comments).toString();
    p.Maingate = valueOf(row, ps::Maingate).toBool();
    p.MemberIDForPDA = valueOf(row, ps::MemberIDForPDA).toBool();
    return p;
}

}  // namespace

std::vector<PointOfSale> ReadPointsOfSale(const TData& data) {
    std::vector<PointOfSale> out;
    for (const QVariantMap& row : selectRows(data, ps::TABLE, QString(), {}, data.dialect().ident(ps::Pos)))
        out.push_back(fromRow(row));
    return out;
}

std::optional<PointOfSale> ReadPointOfSale(const TData& data, int pos) {
    const auto rows = selectRows(data, ps::TABLE, data.dialect().ident(ps::Pos) + QStringLiteral(" = ?"), {pos});
    if (rows.empty()) return std::nullopt;
    return fromRow(rows.front());
}

bool SavePointOfSale(TData& data, PointOfSale& pos) {
    const QVariantMap values{{QString(ps::Name), pos.Name.left(32)},
                             {QString(ps::Comments), pos.Comments},
                             {QString(ps::Maingate), pos.Maingate},
                             {QString(ps::MemberIDForPDA), pos.MemberIDForPDA}};
    if (pos.Pos == 0) {
        pos.Pos = insertRow(data, ps::TABLE, values).toInt();
    } else if (updateRows(data, ps::TABLE, values, data.dialect().ident(ps::Pos) + QStringLiteral(" = ?"), {pos.Pos}) == 0) {
        return false;
    }
    data.notifyChanged(QString(ps::TABLE));
    return true;
}

}  // namespace vd
