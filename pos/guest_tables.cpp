#include "pos/guest_tables.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "ledger/vat_split.h"

namespace vd {

int SetReservationGuestTableAmount(TData& data, int bookingLineId, Money unitPrice, int places) {
    const Money amount = unitPrice * places;
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    // Each line keeps its parts adding up (the one VAT split, at the line's own rate), and the
    // table's running bill moves by what the line moved, so the bill shown and paid later is the
    // sum of its lines.
    struct Line {
        int id = 0, table = 0;
        double vatPercent = 0;
        Money before;
    };
    std::vector<Line> lines;
    QSqlQuery q = execSql(db, QStringLiteral("SELECT ID, TableNo, VATproc, PriceInclVAT FROM TableList WHERE ProductsNo = ? AND PType = ?"),
                          {bookingLineId, ptRESERVATION});
    while (q.next())
        lines.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDouble(), Money::fromVariant(q.value(3))});
    for (const Line& l : lines) {
        const InclVatSplit split = SplitInclVat(amount, l.vatPercent);
        execSql(db, QStringLiteral("UPDATE TableList SET Price = ?, PriceInclVAT = ?, PriceExclVAT = ?, VAT = ? WHERE ID = ?"),
                {unitPrice.toVariant(), split.incl.toVariant(), split.excl.toVariant(), split.vat.toVariant(), l.id});
        const Money change = split.incl - l.before;
        if (l.table > 0 && change != Money())
            execSql(db, QStringLiteral("UPDATE tables SET OpenedAmount = COALESCE(OpenedAmount, 0) + ? WHERE ID = ? AND OpenedAmount IS NOT NULL"),
                    {change.toVariant(), l.table});
    }
    tx.commit();
    if (!lines.empty()) {
        data.notifyChanged(QStringLiteral("TableList"));
        data.notifyChanged(QStringLiteral("tables"));
    }
    return int(lines.size());
}

int RemoveReservationGuestTableLines(TData& data, int bookingLineId) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    struct Line {
        int id = 0, table = 0;
        Money total;
    };
    std::vector<Line> lines;
    QSqlQuery q = execSql(db, QStringLiteral("SELECT ID, TableNo, PriceInclVAT FROM TableList WHERE ProductsNo = ? AND PType = ?"),
                          {bookingLineId, ptRESERVATION});
    while (q.next()) lines.push_back({q.value(0).toInt(), q.value(1).toInt(), Money::fromVariant(q.value(2))});
    // The open bill is the sum of its lines: it loses what the removed line stood for.
    for (const Line& l : lines) {
        execSql(db, QStringLiteral("DELETE FROM TableList WHERE ID = ?"), {l.id});
        if (l.table > 0 && l.total != Money())
            execSql(db, QStringLiteral("UPDATE tables SET OpenedAmount = COALESCE(OpenedAmount, 0) - ? WHERE ID = ? AND OpenedAmount IS NOT NULL"),
                    {l.total.toVariant(), l.table});
    }
    tx.commit();
    if (!lines.empty()) {
        data.notifyChanged(QStringLiteral("TableList"));
        data.notifyChanged(QStringLiteral("tables"));
    }
    return int(lines.size());
}

}  // namespace vd
