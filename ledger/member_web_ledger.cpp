/*
 * Runs one SELECT per call and copies its columns by position into plain row structs, so a column
 * list and the q.value indexes below it must change together. The two member readers return their
 * whole result as a vector, while the club reader passes lines to a callback as they arrive.
 * Nothing here writes to the ledger.
 */
#include "ledger/member_web_ledger.h"

#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/sql.h"

namespace vd {

std::vector<PointsHistoryRow> ListPointsHistory(const TData& data, int memberNumber) {
    std::vector<PointsHistoryRow> out;
    const Dialect& d = data.dialect();
    // ID comes last in the sort so that rows with the same date and time keep one fixed order.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT %1, %2, before, Change, after, Reason, days FROM Points WHERE ClientID = ? "
                                         "ORDER BY %1, %2, ID")
                              .arg(d.ident(QStringLiteral("Date")), d.ident(QStringLiteral("Time"))),
                          {memberNumber});
    while (q.next()) {
        PointsHistoryRow r;
        r.date = q.value(0).toDate();
        r.time = q.value(1).toTime();
        r.before = q.value(2);
        r.change = q.value(3);
        r.after = q.value(4);
        r.reason = q.value(5).toString();
        r.days = q.value(6).toInt();
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<MemberInstalment> ListMemberInstalments(const TData& data, int clientId) {
    std::vector<MemberInstalment> out;
    // PostgreSQL sorts NULL after the dates by default and SQLite before them; the CASE key
    // settles it for both.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT OrderNoSubscrID, Name, ActDate, AmountExclvat, AmountVAT, AmountInclVAT, AmountPaid "
                                         "FROM MonthlyPayments WHERE ClientID = ? "
                                         "ORDER BY CASE WHEN ActDate IS NULL THEN 0 ELSE 1 END, ActDate, ID"),
                          {clientId});
    while (q.next()) {
        MemberInstalment m;
        m.orderNoSubscrId = q.value(0);
        m.name = q.value(1).toString();
        m.actDate = q.value(2).toDate();
        m.amountExclVat = Money::fromVariant(q.value(3));
        m.amountVat = Money::fromVariant(q.value(4));
        m.amountInclVat = Money::fromVariant(q.value(5));
        m.amountPaid = Money::fromVariant(q.value(6));
        out.push_back(std::move(m));
    }
    return out;
}

// The inner join also leaves out order lines whose PersNo matches no stored member.
int ForEachClubOrderLine(const TData& data, int clubTs, const std::function<bool(const ClubOrderLine&)>& take) {
    // execSql reads forward only: the rows come as they are read, none is kept.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT O.OrderNo, O.PersNo, O.ProductName, O.Amount, O.PriceExclVAT, O.VAT, "
                                         "O.PriceInclVAT, O.Price FROM OrdersList O JOIN Members M ON M.Number = O.PersNo "
                                         "WHERE M.Number > 0 AND M.ClubTS = ? ORDER BY O.OrderNo, O.IDN"),
                          {clubTs});
    int n = 0;
    // One object is refilled for each row, so `take` must copy what it wants to keep beyond its
    // call.
    ClubOrderLine l;
    while (q.next()) {
        l.orderNo = q.value(0);
        l.persNo = q.value(1);
        l.productName = q.value(2).toString();
        l.amount = q.value(3);
        l.priceExclVat = Money::fromVariant(q.value(4));
        l.vat = Money::fromVariant(q.value(5));
        l.priceInclVat = Money::fromVariant(q.value(6));
        l.price = Money::fromVariant(q.value(7));
        // Counted before the call: when `take` returns false on the third line, the result is 3.
        ++n;
        if (!take(l)) break;
    }
    return n;
}

}  // namespace vd
