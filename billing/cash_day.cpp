/*
 * Reads one day's rows from BookedPayments into a list with a total, and lays that list out as a
 * sheet. ListDayBookings works in two passes, the rows first and the method names and total
 * second, because the name lookup may run statements of its own. CashDaySheet takes the finished
 * list and reads no bookings itself. The message mapping for a changed payment method stands apart
 * from both, and nothing is kept between calls.
 */
#include "billing/cash_day.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/texts/lookups.h"
#include "ledger/client_numbers.h"

#include <map>

namespace vd {

namespace {
constexpr int kMsgSessionClosed = 5722;
constexpr int kMsgNoCashSession = 5723;
constexpr int kMsgChangedMeanwhile = 5724;
constexpr int kMsgBookingGone = 5725;
constexpr int kMsgTakenBack = 5726;
constexpr int kMsgMethodKeepsOwnBooks = 5727;
}  // namespace

CashDayList ListDayBookings(const TData& data, const QDate& day, int paymentMethod, CashDayShow show) {
    // A member's identification number comes with the row; the company range never matches one.
    QString sql = QStringLiteral(
        "SELECT bp.ID, bp.Name, bp.PersNo, bp.\"date\", bp.AmountPaid, bp.PaymentStatus, bp.PaymentMethod, bp.Salesday, bp.Type, "
        "bp.SubsOrderNo, bp.TakeAway, m.IDMethod "
        "FROM BookedPayments bp "
        "LEFT JOIN Members m ON m.Number = bp.PersNo AND bp.PersNo > 0 AND (bp.PersNo < ? OR bp.PersNo > ?) "
        "WHERE bp.\"date\" = ?");
    // Placeholders are bound by position: the two in the join come before the date, and the
    // optional method is appended last, just as its condition is.
    QVariantList params{kCompanyClientBase, kCompanyClientLast, day};
    if (paymentMethod > 0) {
        sql += QStringLiteral(" AND bp.PaymentMethod = ?");
        params << paymentMethod;
    }
    // A NULL TakeAway counts as not taken away: COALESCE turns it into 0, where a plain <> 1 would
    // drop the row.
    if (show == CashDayShow::TakeAwayOnly) sql += QStringLiteral(" AND bp.TakeAway = 1");
    else if (show == CashDayShow::WithoutTakeAway) sql += QStringLiteral(" AND COALESCE(bp.TakeAway, 0) <> 1");
    sql += QStringLiteral(" ORDER BY bp.ID");
    CashDayList out;
    QSqlQuery q = execSql(data.database(), sql, params);
    while (q.next()) {
        CashDayBooking b;
        b.id = q.value(0).toInt();
        b.name = q.value(1).toString();
        b.persNo = q.value(2).toInt();
        b.date = q.value(3).toDate();
        b.amountPaid = Money::fromVariant(q.value(4));
        b.paymentStatus = q.value(5).toInt();
        b.paymentMethod = q.value(6).toInt();
        b.salesDay = q.value(7).toInt();
        b.type = q.value(8).toInt();
        b.subsOrderNo = q.value(9).toInt();
        b.takeAway = q.value(10).toInt() == 1;
        // Stays empty when the left join found no member; the booking is listed all the same.
        if (!q.value(11).isNull()) b.number = q.value(11).toString();
        out.rows.push_back(std::move(b));
    }
    q.finish();
    // The names are read after the rows (a statement run while a result is read would end it).
    std::map<int, QString> names;
    // Each distinct method is looked up once, so 200 bookings over 3 methods cost 3 lookups.
    for (CashDayBooking& b : out.rows) {
        auto it = names.find(b.paymentMethod);
        if (it == names.end()) it = names.emplace(b.paymentMethod, GetPayMethodName(data, b.paymentMethod)).first;
        b.paymentStr = it->second;
        // Rounding follows every addition: two amounts of 0.004 total 0.00, not 0.01.
        out.total = RoundToCents(out.total + b.amountPaid);
    }
    return out;
}

Sheet CashDaySheet(const CashDayList& list) {
    using K = SheetCellKind;
    Sheet s;
    s.name = GetCaption(1276);
    s.columns = {{GetCaption(217), K::Text}, {GetCaption(83), K::Text}, {GetCaption(406), K::Money}, {GetCaption(1032), K::Text}};
    // Cells are matched to columns by position, so both orders must change together.
    for (const CashDayBooking& b : list.rows) s.rows.push_back({b.name, b.number, b.amountPaid.toVariant(), b.paymentStr});
    return s;
}

int CashDayMethodChangeMessage(BookedMethodChange outcome) {
    switch (outcome) {
    case BookedMethodChange::Changed:
    case BookedMethodChange::SameMethod: return 0;
    case BookedMethodChange::Gone: return kMsgBookingGone;
    case BookedMethodChange::ChangedMeanwhile: return kMsgChangedMeanwhile;
    case BookedMethodChange::NoCashSession: return kMsgNoCashSession;
    case BookedMethodChange::SessionClosed: return kMsgSessionClosed;
    case BookedMethodChange::TakenBack: return kMsgTakenBack;
    case BookedMethodChange::OwnBooks: return kMsgMethodKeepsOwnBooks;
    }
    return 0;
}

}  // namespace vd
